#pragma once

// Windows only: writing a file in place (write_in_place.h) through a handle. The system calls
// are passed in so that tests can inject failures such as a full disk.

#include "platform/result.h"
#include "platform/windows_api.h"

#include <string_view>

namespace vantory::platform {

// Sets the end of the file at `length`: it is given room up to there, or cut there.
BOOL set_end_of_file(HANDLE file, LONGLONG length);

// Gives the file room for `length` bytes without moving its end, so that until written it keeps
// its old length. TRUE without room where the system cannot reserve it (FAT, some shares).
BOOL reserve_room(HANDLE file, LONGLONG length);

// Writes `size` bytes at `offset`, as WriteFile does.
BOOL write_at(HANDLE file, const void* bytes, DWORD size, DWORD* written, LONGLONG offset);

BOOL flush_to_disk(HANDLE file);

// The system calls of a write in place.
struct InPlaceCalls {
    BOOL (*reserve)(HANDLE file, LONGLONG length) = reserve_room;
    BOOL(*write)
    (HANDLE file, const void* bytes, DWORD size, DWORD* written, LONGLONG offset) = write_at;
    BOOL (*flush)(HANDLE file) = flush_to_disk;
    BOOL (*cut)(HANDLE file, LONGLONG length) = set_end_of_file;
};

// Gives the file behind `file` (opened for reading and writing) exactly `content`, keeping its
// identity, attributes, ACLs, links and streams. The old text is read first and written back on
// any failure; a file that cannot be read is left alone.
Result<void> write_in_place(HANDLE file, std::string_view content, const InPlaceCalls& calls = {});

} // namespace vantory::platform
