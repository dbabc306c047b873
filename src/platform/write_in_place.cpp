#include "platform/write_in_place.h"

#include <algorithm>
#include <string>

namespace vantory::platform {

namespace {

// Writes `bytes` over the file from its start, leaving whatever lies beyond them; `reached`
// grows to the end of what was written.
Result<void> write_from_start(InPlaceSteps& file, std::string_view bytes, std::size_t& reached) {
    std::size_t offset = 0;
    while (!bytes.empty()) {
        const Result<std::size_t> written = file.write_at(bytes, offset);
        if (!written.ok()) {
            return Error{written.error()};
        }
        bytes.remove_prefix(written.value());
        offset += written.value();
        reached = std::max(reached, offset);
    }
    return {};
}

// `text` followed by blanks up to `length`. JSON allows blanks after the top-level value, so a
// file cut short of its old length by an ended process still reads as `text`.
std::string padded(std::string_view text, std::size_t length) {
    std::string bytes(text);
    if (bytes.size() < length) {
        bytes.append(length - bytes.size(), ' ');
    }
    return bytes;
}

// Gives the file its old text back over the `reached` bytes it may hold: one write covering
// them all, then the cut. Only bytes the file has are written, so this works on a full disk too.
Result<void> put_back(InPlaceSteps& file, std::string_view old_text, std::size_t reached) {
    Result<void> restored = write_from_start(file, padded(old_text, reached), reached);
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
    const std::size_t longer = std::max(old_text.size(), content.size());
    // One write covers the whole old text, so between it and the cut the file holds the new
    // text and blanks, never the new text and the old one's tail.
    std::size_t reached = old_text.size();
    Result<void> written = file.reserve(longer);
    if (written.ok()) {
        written = write_from_start(file, padded(content, longer), reached);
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
    const Result<void> restored = put_back(file, old_text, reached);
    if (!restored.ok()) {
        return Error{written.error() +
                     "; the old text could not be written back: " + restored.error()};
    }
    return written;
}

} // namespace vantory::platform
