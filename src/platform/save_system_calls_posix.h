#pragma once

// POSIX only.

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vantory::platform {

// Gives the file room up to `offset` + `length` without changing its length, as
// posix_fallocate answers: 0, or the error number. EOPNOTSUPP where the system has no such call.
int reserve_keeping_length(int descriptor, off_t offset, off_t length);

// The system calls of a save, replaceable so that tests can inject failures a working disk does
// not give (a failed fsync, a rename refused on a bind mount, a disk full half way).
struct SaveSystemCalls {
    int (*flush)(int descriptor) = ::fsync;
    int (*rename)(const char* from, const char* to) = ::rename;
    // posix_fallocate's answer: 0, or the error number itself (errno is left alone).
    int (*reserve)(int descriptor, off_t offset, off_t length) = reserve_keeping_length;
    ssize_t (*write_at)(int descriptor, const void* bytes, size_t size, off_t offset) = ::pwrite;
    int (*resize)(int descriptor, off_t length) = ::ftruncate;
};

SaveSystemCalls& save_system_calls();

} // namespace vantory::platform
