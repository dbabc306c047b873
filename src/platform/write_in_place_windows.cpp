/*
 * Runs the platform-independent write in place on a Windows handle. An adapter reads with ReadFile
 * directly but sends reserving, writing, flushing and cutting through the InPlaceCalls table,
 * whose defaults are the free functions below. These report failure as FALSE plus the thread's
 * last error, which the adapter turns into an Error at once, before another API call can overwrite
 * it.
 */
#include "platform/write_in_place_windows.h"

#include "platform/platform.h"
#include "platform/write_in_place.h"

#include <algorithm>
#include <string>

namespace vantory::platform {

namespace {

Error last_error() {
    return Error{error_text(static_cast<int>(GetLastError()))};
}

// The steps of a write in place on a handle, through `calls`.
class HandleInPlace final : public InPlaceSteps {
public:
    HandleInPlace(HANDLE file, const InPlaceCalls& calls) : file_(file), calls_(calls) {}

    Result<std::string> read_from_start() override {
        // ReadFile without an OVERLAPPED goes on from the file pointer, which may stand anywhere.
        LARGE_INTEGER start{};
        if (SetFilePointerEx(file_, start, nullptr, FILE_BEGIN) == FALSE) {
            return last_error();
        }
        std::string bytes;
        char block[16 * 1024];
        for (;;) {
            DWORD got = 0;
            if (ReadFile(file_, block, sizeof block, &got, nullptr) == FALSE) {
                return last_error();
            }
            // A successful read of zero bytes marks the end of the file.
            if (got == 0) {
                return bytes;
            }
            bytes.append(block, got);
        }
    }

    Result<void> reserve(std::size_t length) override {
        return result_of(calls_.reserve(file_, static_cast<LONGLONG>(length)));
    }

    Result<std::size_t> write_at(std::string_view bytes, std::size_t offset) override {
        // WriteFile takes a 32-bit size, so one call writes at most 1 GiB; of 3 GiB, the caller's
        // loop brings the rest back at later offsets.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (calls_.write(file_, bytes.data(), chunk, &written, static_cast<LONGLONG>(offset)) ==
            FALSE) {
            return last_error();
        }
        return std::size_t{written};
    }

    Result<void> flush() override { return result_of(calls_.flush(file_)); }

    Result<void> cut_to(std::size_t length) override {
        return result_of(calls_.cut(file_, static_cast<LONGLONG>(length)));
    }

private:
    static Result<void> result_of(BOOL done) {
        if (done == FALSE) {
            return last_error();
        }
        return {};
    }

    HANDLE file_;
    // A reference, so the table must outlive the adapter; a defaulted argument lives until the
    // call to write_in_place ends.
    const InPlaceCalls& calls_;
};

} // namespace

BOOL set_end_of_file(HANDLE file, LONGLONG length) {
    LARGE_INTEGER end{};
    end.QuadPart = length;
    // SetEndOfFile cuts at the file pointer, so the pointer has to move first.
    return SetFilePointerEx(file, end, nullptr, FILE_BEGIN) != FALSE && SetEndOfFile(file) != FALSE
               ? TRUE
               : FALSE;
}

BOOL reserve_room(HANDLE file, LONGLONG length) {
    FILE_ALLOCATION_INFO room{};
    room.AllocationSize.QuadPart = length;
    if (SetFileInformationByHandle(file, FileAllocationInfo, &room, sizeof room) != FALSE) {
        return TRUE;
    }
    // These codes count as "cannot reserve here"; any other, such as a full disk, stays a failure.
    const DWORD error = GetLastError();
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
                   error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED
               ? TRUE
               : FALSE;
}

BOOL write_at(HANDLE file, const void* bytes, DWORD size, DWORD* written, LONGLONG offset) {
    OVERLAPPED at{};
    // The offset travels in two halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return WriteFile(file, bytes, size, written, &at);
}

BOOL flush_to_disk(HANDLE file) {
    return FlushFileBuffers(file);
}

Result<void> write_in_place(HANDLE file, std::string_view content, const InPlaceCalls& calls) {
    HandleInPlace steps(file, calls);
    return write_in_place(steps, content);
}

} // namespace vantory::platform
