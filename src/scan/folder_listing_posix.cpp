#include "platform/utf8_text.h"
#include "scan/folder_listing.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::scan_detail {

bool needs_separator(std::string_view folder) {
    return !folder.ends_with('/');
}

namespace {

// O_DIRECTORY makes opening anything but a folder (after following links) fail here already.
constexpr int open_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

DIR* listing_of(int fd) {
    if (fd < 0) {
        return nullptr;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
    }
    return dir;
}

} // namespace

FolderListing::FolderListing(const std::string& path)
    : dir_(path.empty() ? nullptr : listing_of(::open(path.c_str(), open_flags))) {}

FolderListing::FolderListing(int fd) : dir_(listing_of(fd)) {}

FolderListing::FolderListing(FolderListing&& other) noexcept
    : dir_(other.dir_), name_(other.name_), name_length_(other.name_length_) {
    other.dir_ = nullptr;
    other.name_ = nullptr;
}

FolderListing::~FolderListing() {
    if (dir_ != nullptr) {
        ::closedir(dir_);
    }
}

bool FolderListing::is_open() const {
    return dir_ != nullptr;
}

bool FolderListing::next() {
    if (dir_ == nullptr) {
        return false;
    }
    for (;;) {
        // readdir gives null both at the end and on an error; either way this listing is over.
        const dirent* entry = ::readdir(dir_);
        if (entry == nullptr) {
            name_ = nullptr;
            return false;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        name_ = name;
        name_length_ = std::strlen(name);
        return true;
    }
}

std::string_view FolderListing::native_name() const {
    return {name_, name_length_};
}

void FolderListing::append_name_text(std::string& out) const {
    platform::append_repaired_utf8(out, native_name());
}

void FolderListing::append_system_name(platform::SystemPath& out) const {
    out.append(name_, name_length_);
}

bool FolderListing::read_metadata(EntryMetadata& metadata) const {
    struct stat st;
    // Flags 0: follow links. Relative to the open folder, so the path is not resolved again.
    if (::fstatat(::dirfd(dir_), name_, &st, 0) != 0) {
        return false;
    }
    metadata.is_dir = S_ISDIR(st.st_mode);
    metadata.size = metadata.is_dir ? 0 : static_cast<std::uint64_t>(st.st_size);
    // tv_sec is the floor of the time, so any time before the epoch has tv_sec < 0.
    metadata.modified = st.st_mtim.tv_sec < 0 ? 0 : static_cast<std::uint64_t>(st.st_mtim.tv_sec);
    return true;
}

FolderListing FolderListing::open_entry() const {
    return FolderListing(::openat(::dirfd(dir_), name_, open_flags));
}

} // namespace vantory::scan_detail
