#include "platform/write_in_place.h"

#include <algorithm>

namespace vantory::platform {

namespace {

// Writes `bytes` over the file from its start, leaving whatever lies beyond them.
Result<void> write_from_start(InPlaceSteps& file, std::string_view bytes) {
    std::size_t offset = 0;
    while (!bytes.empty()) {
        const Result<std::size_t> written = file.write_at(bytes, offset);
        if (!written.ok()) {
            return Error{written.error()};
        }
        bytes.remove_prefix(written.value());
        offset += written.value();
    }
    return {};
}

// The old text fits in the room it had, so this works on a full disk too.
Result<void> put_back(InPlaceSteps& file, std::string_view old_text) {
    Result<void> restored = write_from_start(file, old_text);
    if (restored.ok()) {
        restored = file.cut_to(old_text.size());
    }
    // Whoever reads the file now reads the old text; a flush that fails again adds nothing to
    // the failure already reported.
    if (restored.ok()) {
        file.flush();
    }
    return restored;
}

} // namespace

Result<void> write_in_place(InPlaceSteps& file, std::string_view content) {
    const Result<std::string> old_bytes = file.read_from_start();
    if (!old_bytes.ok()) {
        return Error{"Cannot read the file to keep its old text while writing it in place: " +
                     old_bytes.error()};
    }
    const std::string_view old_text = old_bytes.value();
    // The new text is flushed before the file is cut to its length.
    Result<void> written = file.reserve(std::max(old_text.size(), content.size()));
    if (written.ok()) {
        written = write_from_start(file, content);
    }
    if (written.ok()) {
        written = file.flush();
    }
    if (written.ok()) {
        written = file.cut_to(content.size());
    }
    if (written.ok()) {
        written = file.flush(); // the new length
    }
    if (written.ok()) {
        return {};
    }
    const Result<void> restored = put_back(file, old_text);
    if (!restored.ok()) {
        return Error{written.error() +
                     "; the old text could not be written back: " + restored.error()};
    }
    return written;
}

} // namespace vantory::platform
