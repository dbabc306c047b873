#include "platform/utf8_text.h"
#include "scan/folder_listing.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::scan_detail {

namespace {

// O_DIRECTORY makes opening anything but a folder (after following links) fail here already.
constexpr int open_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

} // namespace

#ifdef __linux__

// On Linux the folder's descriptor is read with getdents64 into a buffer of this listing's own:
// opendir's DIR would ask the system three more times per folder (fstat, two fcntl) to learn
// what O_DIRECTORY has already made sure of.
struct FolderListing::State {
    explicit State(int folder) : fd(folder) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { ::close(fd); }

    // One more record of the listing; null at the end of the listing or on an error.
    const dirent64* read_next() {
        if (next == end) {
            if (ended) {
                return nullptr;
            }
            if (!buffer) {
                buffer = std::make_unique_for_overwrite<char[]>(buffer_size);
            }
            const ssize_t got = ::getdents64(fd, buffer.get(), buffer_size);
            if (got <= 0) {
                ended = true; // 0 at the end; -1 on an error, which ends the listing too
                return nullptr;
            }
            next = 0;
            end = static_cast<std::size_t>(got);
        }
        // The system aligns every record for dirent64 and gives its length in d_reclen.
        const auto* record = reinterpret_cast<const dirent64*>(buffer.get() + next);
        next += record->d_reclen;
        return record;
    }

    // As large as glibc's own for readdir, so a big folder takes as few calls.
    static constexpr std::size_t buffer_size = std::size_t{32} * 1024;
    int fd;
    std::unique_ptr<char[]> buffer; // made at the first read, so an empty listing costs nothing
    std::size_t next = 0;
    std::size_t end = 0;
    bool ended = false;
    const char* name = nullptr; // d_name of the current entry
    std::size_t name_length = 0;
};

FolderListing::FolderListing(const platform::SystemPath& path)
    : FolderListing(path.empty() ? -1 : ::open(path.c_str(), open_flags)) {}

FolderListing::FolderListing(int fd) {
    if (fd >= 0) {
        state_ = std::make_unique<State>(fd);
    }
}

#else

struct FolderListing::State {
    explicit State(DIR* listing) : dir(listing), fd(::dirfd(listing)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { ::closedir(dir); }

    // One more record of the listing; null at the end of the listing or on an error.
    const dirent* read_next() { return ::readdir(dir); }

    DIR* dir;
    int fd;                     // the folder's own descriptor, for reading entries by name
    const char* name = nullptr; // d_name of the current entry
    std::size_t name_length = 0;
};

FolderListing::FolderListing(const platform::SystemPath& path)
    : FolderListing(path.empty() ? -1 : ::open(path.c_str(), open_flags)) {}

FolderListing::FolderListing(int fd) {
    if (fd < 0) {
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    state_ = std::make_unique<State>(dir);
}

#endif

FolderListing::FolderListing(FolderListing&& other) noexcept = default;

FolderListing::~FolderListing() = default;

bool FolderListing::is_open() const {
    return state_ != nullptr;
}

bool FolderListing::next() {
    if (!state_) {
        return false;
    }
    for (;;) {
        // Null both at the end and on an error; either way this listing is over.
        const auto* entry = state_->read_next();
        if (entry == nullptr) {
            state_->name = nullptr;
            return false;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        state_->name = name;
        state_->name_length = std::strlen(name);
        return true;
    }
}

std::string_view FolderListing::native_name() const {
    return {state_->name, state_->name_length};
}

bool FolderListing::append_name_text(std::string& out) const {
    if (platform::is_valid_utf8(native_name())) {
        out.append(native_name());
        return true;
    }
    platform::append_repaired_utf8(out, native_name());
    return false;
}

void FolderListing::append_system_name(platform::SystemPath& out) const {
    out.append(state_->name, state_->name_length);
}

namespace {

bool read_metadata_at(int folder, const char* name, EntryMetadata& metadata) {
    struct stat st;
    // Flags 0: follow links. Relative to the open folder, so the path is not resolved again.
    if (::fstatat(folder, name, &st, 0) != 0) {
        return false;
    }
    metadata.is_dir = S_ISDIR(st.st_mode);
    metadata.size = metadata.is_dir ? 0 : static_cast<std::uint64_t>(st.st_size);
    // tv_sec is the floor of the time, so any time before the epoch has tv_sec < 0.
    metadata.modified = st.st_mtim.tv_sec < 0 ? 0 : static_cast<std::uint64_t>(st.st_mtim.tv_sec);
    return true;
}

} // namespace

bool FolderListing::read_metadata(EntryMetadata& metadata) const {
    return read_metadata_at(state_->fd, state_->name, metadata);
}

bool FolderListing::listed_metadata(EntryMetadata& /*metadata*/) const {
    return false; // the listing gives names only
}

bool FolderListing::read_metadata_of(const platform::SystemPath& name,
                                     EntryMetadata& metadata) const {
    return read_metadata_at(state_->fd, name.c_str(), metadata);
}

FolderListing FolderListing::open_entry() const {
    return FolderListing(::openat(state_->fd, state_->name, open_flags));
}

} // namespace vantory::scan_detail
