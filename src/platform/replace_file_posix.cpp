#include "platform/leftovers.h"
#include "platform/link_target.h"
#include "platform/platform.h"
#include "platform/replace_file.h"
#include "platform/save_system_calls_posix.h"
#include "platform/temporary_name.h"
#include "platform/write_in_place.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::platform {

namespace {

namespace fs = std::filesystem;

Result<void> result_of(int code) {
    if (code != 0) {
        return Error{error_text(code)};
    }
    return {};
}

// Closes the descriptor it holds, whichever way a step ends.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return descriptor_; }
    bool is_open() const { return descriptor_ >= 0; }

    // Closes now; close can report a delayed write error (for instance on network file systems):
    // 0, or its errno.
    int close_giving_code() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return close(descriptor) != 0 ? errno : 0;
    }

    Result<void> close_reporting() { return result_of(close_giving_code()); }

private:
    int descriptor_;
};

fs::path folder_of(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

fs::path temporary_path_beside(const fs::path& target) {
    return folder_of(target) / temporary_name(target.filename().native());
}

// 0, or the errno of a failed write.
int write_all(int descriptor, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = write(descriptor, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Makes the rename durable; a failure is not reported, since the file is replaced already.
void sync_folder(const fs::path& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    fsync(descriptor);
    close(descriptor);
}

// The steps of a write in place on a descriptor, through save_system_calls().
class DescriptorInPlace final : public InPlaceSteps {
public:
    // `read_refused` is the errno that kept the file from being opened for reading, or 0.
    DescriptorInPlace(int descriptor, int read_refused)
        : descriptor_(descriptor), read_refused_(read_refused) {}

    Result<std::string> read_from_start() override {
        const int flags = fcntl(descriptor_, F_GETFL);
        if (read_refused_ != 0 || flags < 0 || (flags & O_ACCMODE) != O_RDWR) {
            return Error{error_text(read_refused_ != 0 ? read_refused_ : EACCES)};
        }
        std::string bytes;
        char block[16 * 1024];
        for (;;) {
            const ssize_t got =
                pread(descriptor_, block, sizeof block, static_cast<off_t>(bytes.size()));
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return Error{error_text(errno)};
            }
            if (got == 0) {
                return bytes;
            }
            bytes.append(block, static_cast<std::size_t>(got));
        }
    }

    // Skipped where the file system cannot reserve: the text is then written without it.
    Result<void> reserve(std::size_t length) override {
        if (length == 0) {
            return {};
        }
        const int code = save_system_calls().reserve(descriptor_, 0, static_cast<off_t>(length));
        if (code == 0 || code == EOPNOTSUPP || code == ENOTSUP || code == EINVAL ||
            code == ENOSYS) {
            return {};
        }
        return Error{error_text(code)};
    }

    Result<std::size_t> write_at(std::string_view bytes, std::size_t offset) override {
        for (;;) {
            const ssize_t written = save_system_calls().write_at(
                descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
            if (written >= 0) {
                return static_cast<std::size_t>(written);
            }
            if (errno != EINTR) {
                return Error{error_text(errno)};
            }
        }
    }

    Result<void> flush() override {
        if (save_system_calls().flush(descriptor_) != 0) {
            return Error{error_text(errno)};
        }
        return {};
    }

    Result<void> cut_to(std::size_t length) override {
        if (save_system_calls().resize(descriptor_, static_cast<off_t>(length)) != 0) {
            return Error{error_text(errno)};
        }
        return {};
    }

private:
    int descriptor_;
    int read_refused_;
};

// Writes over the file, keeping its inode and so its owner, mode, ACLs, extended attributes and
// links.
Result<void> write_regular_in_place(Descriptor& file, int read_refused, std::string_view content) {
    DescriptorInPlace steps(file.get(), read_refused);
    const Result<void> written = write_in_place(steps, content);
    Result<void> closed = file.close_reporting();
    return written.ok() ? closed : written;
}

// A device or pipe gets a plain write.
Result<void> write_to_device(Descriptor& file, std::string_view content) {
    // Opened with O_NONBLOCK so that a FIFO without a reader fails at once; writing blocks.
    const int flags = fcntl(file.get(), F_GETFL);
    if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return Error{error_text(errno)};
    }
    Result<void> written = result_of(write_all(file.get(), content));
    Result<void> closed = file.close_reporting();
    return written.ok() ? closed : written;
}

Result<void> write_in_place(Descriptor& file, bool regular, int read_refused,
                            std::string_view content) {
    return regular ? write_regular_in_place(file, read_refused, content)
                   : write_to_device(file, content);
}

// Whether the file system has no room for a new file, while the old file's own room may still
// hold the new text.
bool is_out_of_room(int code) {
    return code == ENOSPC || code == EDQUOT;
}

// An unnamed file in `folder` (O_TMPFILE), which a crash cannot leave behind; -1 with errno set
// where unsupported.
int open_unnamed(const fs::path& folder, mode_t mode) {
#ifdef O_TMPFILE
    return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
    (void)folder;
    (void)mode;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// Gives an unnamed file a temporary name beside the target through /proc (AT_EMPTY_PATH needs
// CAP_DAC_READ_SEARCH); nothing on failure.
std::optional<fs::path> name_unnamed(int descriptor, const fs::path& target) {
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(descriptor);
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temporary = temporary_path_beside(target);
        if (linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, temporary.c_str(),
                   AT_SYMLINK_FOLLOW) == 0) {
            return temporary;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

enum class Naming { Unnamed, Named };

// Gives the new file the old one's owner, group and mode. Owner first: changing it clears the
// set-user-id and set-group-id bits; and after the text, since a write by a process without
// CAP_FSETID clears them too.
bool give_old_identity(int descriptor, const struct stat& existing) {
    struct stat fresh {};
    const bool owner_kept = fstat(descriptor, &fresh) == 0 &&
                            ((fresh.st_uid == existing.st_uid && fresh.st_gid == existing.st_gid) ||
                             fchown(descriptor, existing.st_uid, existing.st_gid) == 0);
    return owner_kept && fchmod(descriptor, existing.st_mode & 07777) == 0;
}

// Creates a file beside the target with the old file's owner, group and mode, writes and flushes
// `content`, and gives its temporary name. Nothing when no such file can be created or filled
// here (no permission, an owner that cannot be given, no room left on the file system), so the
// caller tries a named file or writes in place; an error ends the save.
std::optional<Result<fs::path>> write_fresh_file(const fs::path& target,
                                                 const struct stat* existing,
                                                 std::string_view content, Naming naming) {
    // Readable by nobody else until it has the old file's permissions.
    const mode_t mode = existing != nullptr ? 0600 : 0666;
    fs::path temporary; // empty while the file has no name
    int descriptor = -1;
    int code = 0; // why no file was made
    if (naming == Naming::Unnamed) {
        descriptor = open_unnamed(folder_of(target), mode);
        code = errno;
    } else {
        // O_EXCL never reuses a name that is taken; another random one is tried instead.
        for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
            temporary = temporary_path_beside(target);
            descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            code = errno;
            if (descriptor < 0 && code != EEXIST) {
                break;
            }
        }
    }
    // Without an old file there is no room of its own to write the text in.
    const bool out_of_room_ends_the_save = existing == nullptr;
    if (descriptor < 0) {
        if ((naming == Naming::Named && code == EEXIST) ||
            (is_out_of_room(code) && out_of_room_ends_the_save)) {
            return Result<fs::path>(Error{error_text(code)});
        }
        return std::nullopt;
    }
    Descriptor file(descriptor);
    const auto discard = [&temporary] {
        if (!temporary.empty()) {
            unlink(temporary.c_str());
        }
    };

    int failure = write_all(file.get(), content);
    if (failure == 0 && existing != nullptr && !give_old_identity(file.get(), *existing)) {
        discard();
        return std::nullopt;
    }
    if (failure == 0 && save_system_calls().flush(file.get()) != 0) {
        failure = errno;
    }
    if (failure == 0 && temporary.empty()) {
        std::optional<fs::path> named = name_unnamed(file.get(), target);
        if (!named) {
            return std::nullopt;
        }
        temporary = std::move(*named);
    }
    const int closed = file.close_giving_code();
    if (failure == 0) {
        failure = closed;
    }
    if (failure != 0) {
        discard();
        if (is_out_of_room(failure) && !out_of_room_ends_the_save) {
            return std::nullopt;
        }
        return Result<fs::path>(Error{error_text(failure)});
    }
    return Result<fs::path>(temporary);
}

// Whether a refused rename still allows a write in place: a bind-mounted file (EBUSY), a rename
// across mounts (EXDEV), a folder with no room for the new name.
bool rename_refused_where_a_write_works(int code) {
    return code == EBUSY || code == EXDEV || is_out_of_room(code);
}

// Renames a new file over the target; nothing when that cannot be done here, so the caller
// writes in place.
std::optional<Result<void>> replace_by_rename(const fs::path& target, const struct stat* existing,
                                              std::string_view content) {
    std::optional<Result<fs::path>> fresh =
        write_fresh_file(target, existing, content, Naming::Unnamed);
    if (!fresh) {
        fresh = write_fresh_file(target, existing, content, Naming::Named);
    }
    if (!fresh) {
        return std::nullopt;
    }
    if (!fresh->ok()) {
        return Result<void>(Error{fresh->error()});
    }
    const fs::path& temporary = fresh->value();
    if (save_system_calls().rename(temporary.c_str(), target.c_str()) != 0) {
        const int code = errno;
        unlink(temporary.c_str());
        if (rename_refused_where_a_write_works(code)) {
            return std::nullopt;
        }
        return Result<void>(Error{error_text(code)});
    }
    sync_folder(folder_of(target));
    return Result<void>();
}

// Opens the file for writing, and a regular file also for reading where allowed, so that a write
// in place can keep the old text; `read_refused` gets the errno when reading is refused.
int open_for_writing(const fs::path& path, bool regular, int& read_refused) {
    if (regular) {
        const int both = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (both >= 0 || errno != EACCES) {
            return both;
        }
        read_refused = errno;
    }
    return open(path.c_str(), O_WRONLY | (regular ? 0 : O_NONBLOCK) | O_CLOEXEC | O_NOCTTY);
}

} // namespace

int reserve_keeping_length(int descriptor, off_t offset, off_t length) {
#ifdef FALLOC_FL_KEEP_SIZE
    return fallocate(descriptor, FALLOC_FL_KEEP_SIZE, offset, length) == 0 ? 0 : errno;
#else
    (void)descriptor;
    (void)offset;
    (void)length;
    return EOPNOTSUPP;
#endif
}

SaveSystemCalls& save_system_calls() {
    static SaveSystemCalls calls;
    return calls;
}

Result<void> replace_file(const fs::path& link_or_target, std::string_view content) {
    const fs::path target = link_target(link_or_target).value();
    remove_leftovers(target);

    // Opening for writing fails as a plain write would (no permission, a folder, a link loop)
    // before anything changes. Only non-regular files get O_NONBLOCK: a FIFO without a reader
    // then fails at once, while a regular file under a lease waits for it as a write would.
    struct stat seen {};
    const bool seen_regular = stat(link_or_target.c_str(), &seen) == 0 && S_ISREG(seen.st_mode);
    int read_refused = 0;
    Descriptor file(open_for_writing(link_or_target, seen_regular, read_refused));
    if (!file.is_open()) {
        if (errno != ENOENT) {
            return Error{error_text(errno)};
        }
        if (std::optional<Result<void>> created = replace_by_rename(target, nullptr, content)) {
            return *created;
        }
        // Not truncated on opening, in case a file appeared meanwhile.
        Descriptor fresh(open(target.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
        struct stat made {};
        if (!fresh.is_open() || fstat(fresh.get(), &made) != 0) {
            return Error{error_text(errno)};
        }
        return write_in_place(fresh, S_ISREG(made.st_mode), 0, content);
    }

    struct stat existing {};
    if (fstat(file.get(), &existing) != 0) {
        return Error{error_text(errno)};
    }
    // A rename would leave other hard links with the old text, and must not replace a device.
    const bool regular = S_ISREG(existing.st_mode);
    if (!regular || existing.st_nlink > 1) {
        return write_in_place(file, regular, read_refused, content);
    }
    if (std::optional<Result<void>> replaced = replace_by_rename(target, &existing, content)) {
        return *replaced;
    }
    return write_in_place(file, regular, read_refused, content);
}

} // namespace vantory::platform
