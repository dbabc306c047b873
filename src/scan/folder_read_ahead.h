#pragma once

// Folders read on several threads ahead of the walk that takes their entries in its own order.
// Helper threads list folders in batches of entries, read the entries' metadata, and queue the
// subfolders they find; the walk asks for each folder's batches in listing order and, when what
// it needs is not read yet, reads it itself rather than wait for a helper that has not begun.
// Read-ahead is bounded, so work the walk never uses stays small.

#include "platform/system_path.h"
#include "scan/folder_listing.h"

#include <cstddef>
#include <cstdint>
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

class FolderReadAhead {
public:
    // Starts `helpers` threads reading below `root`; folders deeper than `max_depth` below it
    // are never listed. Files are matched against `filter`.
    // The helpers keep off processor `walk_core` (-1: none), the one the walk is held on.
    FolderReadAhead(const platform::SystemPath& root, std::string filter, unsigned max_depth,
                    unsigned helpers, int walk_core);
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
