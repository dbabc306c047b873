#pragma once

// The platform's side of the scanner: one open folder listing, read entry by entry, with the
// metadata of each entry read following links. scanner.cpp holds the walk itself; one
// implementation file per platform (folder_listing_posix.cpp, folder_listing_windows.cpp).

#include "platform/system_path.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vantory::scan_detail {

// What the scanner needs of an entry's metadata, read after following links.
struct EntryMetadata {
    bool is_dir = false;
    std::uint64_t size = 0;     // bytes
    std::uint64_t modified = 0; // whole seconds since the Unix epoch; 0 before 1970
    std::uint64_t device = 0;   // the file system it lies on, where the system says (else 0)
};

// Why a folder could not be opened for listing.
enum class OpenFailure {
    None,
    Unreadable,  // missing, access denied, not a folder, a name too long: nothing to list
    ProcessLimit // out of descriptors or memory: the folder may open once others are closed
};

// How many files the process may hold open at once, as far as the system sets a limit.
std::size_t open_file_limit();

// A folder opened for listing. Movable, not copyable; closes the listing on destruction.
class FolderListing {
public:
    // Opens the folder named by `path`, in the system's form (on Windows the verbatim path that
    // system_path_from_text makes of the root). Check is_open().
    explicit FolderListing(const platform::SystemPath& path);
    FolderListing(FolderListing&& other) noexcept;
    FolderListing& operator=(FolderListing&&) = delete;
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;
    ~FolderListing();

    bool is_open() const;
    // Why the listing is not open; None when it is.
    OpenFailure failure() const { return failure_; }

    // Whether the open folder lies on a file system that describes processes or the kernel
    // (proc, sysfs, devtmpfs and their kind) rather than holding files.
    bool on_kernel_file_system() const;
    // The file system the open folder lies on, as EntryMetadata::device gives it.
    std::uint64_t device() const;

    // Moves to the next entry, skipping "." and "..". False at the end of the listing, and also
    // when the listing reports an error: that ends the folder's listing, so the walk never loops.
    bool next();

    // The current entry's name as the system gave it: the bytes on POSIX; on Windows the UTF-16
    // name as generalised UTF-8 (WTF-8), an unpaired surrogate kept as its own 3-byte sequence,
    // so that the name filter sees the name is not valid Unicode.
    std::string_view native_name() const;

    // Appends the current entry's name as valid UTF-8, each invalid sequence (or unpaired
    // surrogate) replaced by U+FFFD. False when something was replaced: the text then does not
    // lead back to the name.
    bool append_name_text(std::string& out) const;

    // Appends the current entry's name exactly as the system gave it.
    void append_system_name(platform::SystemPath& out) const;

    // Reads the current entry's metadata by its path, following links (on Windows the listing's
    // own data serves every entry that is not a link). False when that fails (a broken link,
    // access denied, the entry vanished).
    bool read_metadata(EntryMetadata& metadata) const;

    // Opens the current entry (a folder, following links) for listing.
    FolderListing open_entry() const;

    // Opens the folder `name` (as append_system_name gives it) of this folder for listing,
    // relative to this one, so the length of the whole path never matters on POSIX. Safe to call
    // from several threads at once, and while one other thread moves through the listing.
    FolderListing open_child(const platform::SystemPath& name) const;

    // The current entry's metadata when the listing itself already holds it (on Windows the find
    // data of an entry that is not a link); false when it has to be read by name.
    bool listed_metadata(EntryMetadata& metadata) const;

    // Reads the metadata of the entry `name` (as append_system_name gives it) in this folder,
    // following links, as read_metadata does. Safe to call from several threads at once, and
    // while one other thread moves through the listing.
    bool read_metadata_of(const platform::SystemPath& name, EntryMetadata& metadata) const;

private:
    // The system's handle of the open listing and its current entry, in each platform's .cpp
    // file; none once the listing is closed or could not be opened.
    struct State;
    std::unique_ptr<State> state_;
    OpenFailure failure_ = OpenFailure::None;
#ifndef _WIN32
    explicit FolderListing(int fd);
#endif
};

} // namespace vantory::scan_detail
