#include "platform/small_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::platform {

namespace {

// Reads up to `count` bytes, fewer only at the end of the file; nothing on a read error. The
// buffer starts at `expected` bytes and grows only for a file that has grown since.
std::optional<std::string> read_up_to(int descriptor, std::size_t count, std::size_t expected) {
    std::string bytes(std::min(count, expected), '\0');
    std::size_t filled = 0;
    while (filled < count) {
        if (filled == bytes.size()) {
            bytes.resize(std::min(count, 2 * bytes.size()));
        }
        const ssize_t got = read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace

std::optional<std::string> read_small_file(const std::filesystem::path& path,
                                           std::size_t most_bytes) {
    // stat first, since opening a FIFO blocks until a writer comes; no O_NONBLOCK, which would
    // fail on a file under a lease instead of waiting for it.
    struct stat seen {};
    if (stat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) ||
        static_cast<std::uintmax_t>(seen.st_size) > most_bytes) {
        return std::nullopt;
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return std::nullopt;
    }
    // The name may have been given to another file meanwhile.
    struct stat opened {};
    std::optional<std::string> bytes;
    if (fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
        opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino) {
        // One byte more than allowed tells a file that grew past the limit since.
        bytes = read_up_to(descriptor, most_bytes + 1, static_cast<std::size_t>(seen.st_size) + 1);
    }
    close(descriptor);
    if (bytes && bytes->size() > most_bytes) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace vantory::platform
