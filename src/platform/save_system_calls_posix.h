#pragma once

// POSIX only.

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vantory::platform {

// The calls through which a save flushes its file to the disk, renames it over the old one, and,
// when it writes the old file in place, reserves the room, writes and cuts it to its length. The
// program always uses the system's own. A test puts in answers that it cannot make a working
// disk give (a flush that fails, a rename refused for a bind-mounted file, a disk that fills up
// half way), and puts the system's own back when it is done.
struct SaveSystemCalls {
    int (*flush)(int descriptor) = ::fsync;
    int (*rename)(const char* from, const char* to) = ::rename;
    // posix_fallocate's answer: 0, or the error number itself (errno is left alone).
    int (*reserve)(int descriptor, off_t offset, off_t length) = ::posix_fallocate;
    ssize_t (*write_at)(int descriptor, const void* bytes, size_t size, off_t offset) = ::pwrite;
    int (*resize)(int descriptor, off_t length) = ::ftruncate;
};

SaveSystemCalls& save_system_calls();

} // namespace vantory::platform
