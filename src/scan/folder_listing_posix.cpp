#include "platform/utf8_text.h"
#include "scan/folder_listing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace vantory::scan_detail {

namespace {

// O_DIRECTORY makes opening anything but a folder (after following links) fail here already.
constexpr int open_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

// Whether an open that failed with `error` may succeed once the process holds less.
OpenFailure failure_of(int error) {
    switch (error) {
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case EAGAIN:
        return OpenFailure::ProcessLimit;
    default:
        return OpenFailure::Unreadable;
    }
}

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
    if (fd < 0) {
        failure_ = failure_of(errno);
        return;
    }
    state_ = std::make_unique<State>(fd);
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
        failure_ = failure_of(errno);
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        failure_ = failure_of(errno);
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
    metadata.device = static_cast<std::uint64_t>(st.st_dev);
    return true;
}

#ifdef __linux__
// The type of file system mounted from `device`, as /proc/self/mountinfo names it; empty when
// it does not say.
std::string mounted_type(dev_t device) {
    std::FILE* mounts = std::fopen("/proc/self/mountinfo", "re");
    if (mounts == nullptr) {
        return {};
    }
    std::string type;
    char line[4096];
    while (type.empty() && std::fgets(line, sizeof line, mounts) != nullptr) {
        unsigned major_number = 0;
        unsigned minor_number = 0;
        // "id parent major:minor root mount-point options [optional fields] - type source ..."
        if (std::sscanf(line, "%*u %*u %u:%u", &major_number, &minor_number) != 2 ||
            makedev(major_number, minor_number) != device) {
            continue;
        }
        const char* separator = std::strstr(line, " - ");
        char found[64];
        if (separator != nullptr && std::sscanf(separator + 3, "%63s", found) == 1) {
            type = found;
        }
    }
    std::fclose(mounts);
    return type;
}

// File systems whose folders describe processes, devices or the kernel, by their statfs type.
bool is_kernel_file_system_type(long type) {
    switch (static_cast<unsigned long>(type)) {
    case 0x9fa0:     // proc
    case 0x62656572: // sysfs
    case 0x1cd1:     // devpts
    case 0x27e0eb:   // cgroup
    case 0x63677270: // cgroup2
    case 0x64626720: // debugfs
    case 0x74726163: // tracefs
    case 0x73636673: // securityfs
    case 0xcafe4a11: // bpf
    case 0x6165676c: // pstore
    case 0x62656570: // configfs
    case 0x19800202: // mqueue
    case 0x958458f6: // hugetlbfs
        return true;
    default:
        return false;
    }
}
#endif

} // namespace

std::size_t open_file_limit() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::size_t{1} << 20;
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

bool FolderListing::on_kernel_file_system() const {
#ifdef __linux__
    struct statfs about;
    if (::fstatfs(state_->fd, &about) != 0) {
        return false;
    }
    if (is_kernel_file_system_type(about.f_type)) {
        return true;
    }
    // devtmpfs reports itself as tmpfs; only the mount table tells them apart.
    constexpr long tmpfs_type = 0x01021994;
    struct stat st;
    return about.f_type == tmpfs_type && ::fstat(state_->fd, &st) == 0 &&
           mounted_type(st.st_dev) == "devtmpfs";
#else
    return false;
#endif
}

std::uint64_t FolderListing::device() const {
    struct stat st;
    return ::fstat(state_->fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_dev) : 0;
}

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

FolderListing FolderListing::open_child(const platform::SystemPath& name) const {
    return FolderListing(::openat(state_->fd, name.c_str(), open_flags));
}

} // namespace vantory::scan_detail
