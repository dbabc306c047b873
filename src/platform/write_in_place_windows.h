#pragma once

// Windows only: writing a file over in place, for when a move would lose what the file is (a
// file with other hard links). A file of its own so that tests can hand each step a failure, such
// as a disk that fills up half way, which a test cannot make the file system give at will.

#include "platform/result.h"
#include "platform/windows_api.h"

#include <string_view>

namespace vantory::platform {

// Sets the end of the file at `length`: it is given room up to there, or cut there.
BOOL set_end_of_file(HANDLE file, LONGLONG length);

// Writes `size` bytes at `offset`, as WriteFile does.
BOOL write_at(HANDLE file, const void* bytes, DWORD size, DWORD* written, LONGLONG offset);

BOOL flush_to_disk(HANDLE file);

// The system calls of a write in place. The program always uses the system's own.
struct InPlaceCalls {
    BOOL (*reserve)(HANDLE file, LONGLONG length) = set_end_of_file;
    BOOL(*write)
    (HANDLE file, const void* bytes, DWORD size, DWORD* written, LONGLONG offset) = write_at;
    BOOL (*flush)(HANDLE file) = flush_to_disk;
    BOOL (*cut)(HANDLE file, LONGLONG length) = set_end_of_file;
};

// Gives the disk file behind `file` (opened for reading and writing) exactly `content`, keeping
// its identity, and with it its attributes, security, links and streams. It is never emptied
// first: the old text is read, the file's end is set far enough for the old text and the new
// one, the new text is written from the start and flushed, and only then is the file cut to the
// new length. Any failure writes the old text back before it is reported, so the file ends
// holding its old text or the new one whole. A file that cannot be read is left alone.
Result<void> write_in_place(HANDLE file, std::string_view content, const InPlaceCalls& calls = {});

} // namespace vantory::platform
