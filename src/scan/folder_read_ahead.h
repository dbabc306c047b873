#pragma once

// Folders read on several threads ahead of the walk that takes their entries in its own order.
// Helper threads list folders in batches of entries, read the entries' metadata, and queue the
// subfolders they find; the walk asks for each folder's batches in listing order and, when what
// it needs is not read yet, reads it itself rather than wait for a helper that has not begun.
// Read-ahead is bounded, so work the walk never uses stays small. Helpers are started only while
// there is work waiting that nobody has begun, and end when there is none for a while.

#include "platform/system_path.h"
#include "scan/folder_listing.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vantory::scan_detail {

// A folder to read, shared between the walk and the helpers.
struct ReadAheadFolder;

// One entry of a folder as read ahead of the walk.
struct ReadEntry {
    std::uint32_t text_end = 0;   // where its name's text ends in the batch's `texts`
    std::uint32_t system_end = 0; // where its system name ends in the batch's `system_names`
    bool name_is_text = true;     // the text leads back to the name: nothing was repaired
    bool matches_filter = false;  // its name passes the scan's filter
    bool has_metadata = false;    // the metadata was read (else the entry is skipped)
    EntryMetadata metadata;
    // For a folder within the depth limit: the folder to read if the walk enters it.
    std::shared_ptr<ReadAheadFolder> folder;
};

// Consecutive entries of one folder, in the listing's order.
struct ReadBatch {
    std::string texts;
    platform::SystemPath system_names;
    std::vector<ReadEntry> entries;

    std::string_view text(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : entries[i - 1].text_end;
        return std::string_view(texts).substr(begin, entries[i].text_end - begin);
    }
    auto system_name(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : entries[i - 1].system_end;
        using View = std::basic_string_view<platform::SystemPath::value_type>;
        return View(system_names).substr(begin, entries[i].system_end - begin);
    }
};

// Starts `body` on a thread of its own that is not waited for; false when no thread could be
// started (the system's limit on threads or processes, or no memory for its stack).
using HelperStarter = std::function<bool(std::function<void()> body)>;
bool start_detached_thread(std::function<void()> body);

struct ReadAheadOptions {
    std::string filter;                // files are matched against it
    unsigned max_depth = 0;            // folders deeper than this below the root are never listed
    unsigned most_helpers = 0;         // helper threads running at once, at most, while reads keep
                                       // processors busy
    unsigned most_helpers_waiting = 0; // the same once reads have waited on the storage
    int walk_core = -1;                // the processor the walk is held on, which helpers keep off
    // Folders on another file system than their parent's that turns out to describe processes
    // or the kernel are not listed.
    bool skip_kernel_file_systems = true;
    HelperStarter start_helper = start_detached_thread;
};

class FolderReadAhead {
public:
    // Reads below `root`, opened as `opened_root` (not open: nothing to list), with as many
    // helpers as the work wants, up to the options' limits.
    FolderReadAhead(const platform::SystemPath& root, FolderListing opened_root,
                    ReadAheadOptions options);
    // Tells the helpers to end and does not wait for them: one blocked in a system call on a
    // hung mount ends when the call returns, and owns everything it touches until then.
    ~FolderReadAhead();
    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    std::shared_ptr<ReadAheadFolder> root() const { return root_; }

    // The next batch of `folder`'s entries, in listing order; nothing at the end of the folder
    // (and for a folder that cannot be opened) and once `stop` is requested. Marks the folder
    // as entered. Never waits for work that no other thread has begun.
    std::unique_ptr<ReadBatch> next_batch(const std::shared_ptr<ReadAheadFolder>& folder,
                                          const std::stop_token& stop);

    // The walk is done with `folder`, which next_batch has ended: its listing may be closed.
    void leave(const std::shared_ptr<ReadAheadFolder>& folder);

    // Whether `folder`, which next_batch has ended, was left unlisted for lying on a file
    // system that describes processes or the kernel.
    bool on_kernel_file_system(const ReadAheadFolder& folder);

    // The walk enters no folder from now on: what is read ahead of folders not yet entered is
    // dropped, and only entered folders are read further.
    void stop_entering_folders();

    // What the walk and the helpers share; only folder_read_ahead.cpp knows it.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<ReadAheadFolder> root_;
};

} // namespace vantory::scan_detail
