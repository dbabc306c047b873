#include "platform/utf8_text.h"
#include "scan/folder_listing.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::scan_detail {

namespace {

// O_DIRECTORY makes opening anything but a folder (after following links) fail here already.
constexpr int open_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

} // namespace

struct FolderListing::State {
    explicit State(DIR* listing) : dir(listing), fd(::dirfd(listing)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { ::closedir(dir); }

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
        // readdir gives null both at the end and on an error; either way this listing is over.
        const dirent* entry = ::readdir(state_->dir);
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
