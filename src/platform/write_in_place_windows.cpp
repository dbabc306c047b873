/*
 * Replaces a file's content through its open handle, holding the whole old content in memory so
 * that a failure can be undone. write_in_place reads the old bytes, reserves room, writes,
 * flushes, cuts to the new length and flushes again. Each step runs only if the ones before it
 * succeeded, and the first failure leads to put_back. Everything that changes the file goes
 * through InPlaceCalls; reading calls the system directly.
 */
#include "platform/write_in_place_windows.h"

#include "platform/platform.h"

#include <algorithm>
#include <string>

namespace vantory::platform {

namespace {

// Call this right after the failing call, since another API call may overwrite the thread's last
// error.
Result<void> last_error() {
    return Error{error_text(static_cast<int>(GetLastError()))};
}

Result<std::string> read_from_start(HANDLE file) {
    LARGE_INTEGER start{};
    if (SetFilePointerEx(file, start, nullptr, FILE_BEGIN) == FALSE) {
        return Error{last_error().error()};
    }
    std::string bytes;
    char block[16 * 1024];
    for (;;) {
        DWORD got = 0;
        if (ReadFile(file, block, sizeof block, &got, nullptr) == FALSE) {
            return Error{last_error().error()};
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(block, got);
    }
}

Result<void> write_from_start(HANDLE file, std::string_view bytes, const InPlaceCalls& calls) {
    LONGLONG offset = 0;
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so a piece is at most 1 GiB. The loop then advances by
        // what was written, not by what was asked, so a short write continues where it stopped.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (calls.write(file, bytes.data(), chunk, &written, offset) == FALSE) {
            return last_error();
        }
        bytes.remove_prefix(written);
        offset += written;
    }
    return {};
}

// The old text fits in the room it had, so this works on a full disk too.
Result<void> put_back(HANDLE file, std::string_view old_text, const InPlaceCalls& calls) {
    Result<void> restored = write_from_start(file, old_text, calls);
    // The file may be longer than the old text by now: with 100 old and 300 new bytes it was
    // extended to 300, and this cut brings it back to 100.
    if (restored.ok() && calls.cut(file, static_cast<LONGLONG>(old_text.size())) == FALSE) {
        restored = last_error();
    }
    // Whoever reads the file now reads the old text; a flush that fails again adds nothing to
    // the failure already reported.
    if (restored.ok()) {
        calls.flush(file);
    }
    return restored;
}

} // namespace

BOOL set_end_of_file(HANDLE file, LONGLONG length) {
    LARGE_INTEGER end{};
    end.QuadPart = length;
    return SetFilePointerEx(file, end, nullptr, FILE_BEGIN) != FALSE && SetEndOfFile(file) != FALSE
               ? TRUE
               : FALSE;
}

BOOL write_at(HANDLE file, const void* bytes, DWORD size, DWORD* written, LONGLONG offset) {
    OVERLAPPED at{};
    // The 64-bit offset is split into two halves: 5 GiB, 0x140000000, gives Offset 0x40000000 and
    // OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return WriteFile(file, bytes, size, written, &at);
}

BOOL flush_to_disk(HANDLE file) {
    return FlushFileBuffers(file);
}

Result<void> write_in_place(HANDLE file, std::string_view content, const InPlaceCalls& calls) {
    const Result<std::string> old_bytes = read_from_start(file);
    if (!old_bytes.ok()) {
        return Error{"Cannot read the file to keep its old text while writing it in place: " +
                     old_bytes.error()};
    }
    const std::string_view old_text = old_bytes.value();
    // Room for the longer of the two texts first, so that a full disk shows up while the old
    // text is still whole.
    const auto room = static_cast<LONGLONG>(std::max(old_text.size(), content.size()));
    Result<void> written;
    // Because room is the larger size, this never shortens the file: 300 old and 100 new bytes
    // leave it at 300 until the cut below.
    if (calls.reserve(file, room) == FALSE) {
        written = last_error();
    }
    if (written.ok()) {
        written = write_from_start(file, content, calls);
    }
    // Flushed before the cut, so that a write error reported only now is found while the file
    // still has its full room.
    if (written.ok() && calls.flush(file) == FALSE) {
        written = last_error();
    }
    if (written.ok() && calls.cut(file, static_cast<LONGLONG>(content.size())) == FALSE) {
        written = last_error();
    }
    if (written.ok() && calls.flush(file) == FALSE) { // the new length
        written = last_error();
    }
    if (written.ok()) {
        return {};
    }
    // Even a failed reserve comes here, since it may already have changed the length.
    const Result<void> restored = put_back(file, old_text, calls);
    if (!restored.ok()) {
        return Error{written.error() +
                     "; the old text could not be written back: " + restored.error()};
    }
    // The old text is back, but the caller still gets the first error, because the new content was
    // not saved.
    return written;
}

} // namespace vantory::platform
