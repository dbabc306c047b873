#pragma once

#include "platform/system_path.h"
#include "scan/file_info.h"
#include "scan/folder_totals.h"
#include "scan/unlisted_folders.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantory {

// One entry of a FileList as it is read: its path text points into the list's own storage and
// stays valid while any list sharing that storage lives.
struct FileEntry {
    std::string_view path;
    std::uint64_t size = 0;
    bool is_dir = false;
    std::uint64_t modified = 0;
};

// Counts over the entries of a list, for its summary.
struct ListTotals {
    std::uint64_t files = 0;
    std::uint64_t dirs = 0;
    std::uint64_t bytes = 0; // of the files; saturates at the largest 64-bit value

    friend bool operator==(const ListTotals&, const ListTotals&) = default;
};

namespace scan_detail {
class FileRecords;
} // namespace scan_detail

// The entries of one scan, in the order the list shows them. A scan can find millions, so the
// records are packed (about 32 bytes each beside the path text) and kept once: copies of a list
// share them, and each copy has only its own order of them (4 bytes an entry), so a copy can be
// sorted on a worker thread while the window keeps showing and changing the original.
// An entry's system path is not stored where it follows from its text (see system_path()).
class FileList {
public:
    FileList();
    // The entries in the given order; an entry without a system path is named by its text.
    explicit FileList(const std::vector<FileInfo>& entries);

    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    FileEntry operator[](std::size_t position) const;

    // The path as the system names the entry: the stored one below a name that is not valid
    // UTF-8 (or UTF-16), otherwise the root's system path joined with the rest of the text.
    platform::SystemPath system_path(std::size_t position) const;
    FileInfo info(std::size_t position) const; // the whole entry as a value
    std::vector<FileInfo> infos() const;

    ListTotals totals() const { return totals_; }
    // The folders the scan recorded but did not list; deleting files leaves them as they are.
    const UnlistedFolders& unlisted_folders() const { return unlisted_; }

    // What the list holds below the folder at `position`, deletions from this list taken off;
    // none for a file.
    std::optional<FolderContents> contents_below(std::size_t position) const;
    // Why the scan recorded the folder at `position` without listing it; none for a folder it
    // listed and for a file.
    std::optional<UnlistedReason> unlisted_reason(std::size_t position) const;

    // The first entry with this text and system path.
    std::optional<std::size_t> find(std::string_view text,
                                    const platform::SystemPath& system) const;
    void erase(std::size_t position);

    // The records in list order, by their index in the shared storage; for sorting.
    const std::vector<std::uint32_t>& record_order() const { return order_; }
    // How many records the storage holds, those erased from this list included.
    std::size_t record_count() const;
    FileEntry record(std::uint32_t index) const;
    // Whether the record's text is all ASCII, so that lowercasing it only maps A-Z.
    bool record_is_ascii(std::uint32_t index) const;
    // Puts the records in this order. Records no longer in the list (erased while the order was
    // being made elsewhere) are left out; the order must hold every record still in it.
    void reorder(std::vector<std::uint32_t> records);
    // Takes the order of `sorted`, a copy of this list sorted elsewhere.
    void adopt_order(FileList&& sorted) { reorder(std::move(sorted.order_)); }

    // Whether both lists show records of the same scan.
    bool shares_records_with(const FileList& other) const { return records_ == other.records_; }

    // The same entries (text, size, kind, time and system path) in the same order.
    friend bool operator==(const FileList& a, const FileList& b);

private:
    friend class FileListBuilder;
    FileList(std::shared_ptr<const scan_detail::FileRecords> records,
             std::shared_ptr<const scan_detail::FolderTotals> folders, ListTotals totals,
             UnlistedFolders unlisted);

    std::shared_ptr<const scan_detail::FileRecords> records_;
    // Made once per scan and shared like the records; what this list's deletions took from each
    // folder (by its place in the folder totals) is kept beside them, in removed_below_.
    std::shared_ptr<const scan_detail::FolderTotals> folders_;
    std::map<std::uint32_t, FolderContents> removed_below_;
    std::vector<std::uint32_t> order_;
    ListTotals totals_;
    UnlistedFolders unlisted_;
};

// Fills a list in the order the walk meets the entries. Every path text begins with the root's
// text, and where every name is valid UTF-8 (or UTF-16) the system path follows from the text,
// so only the other entries store theirs.
class FileListBuilder {
public:
    FileListBuilder(std::string_view root_text, platform::SystemPath root_system);
    ~FileListBuilder();
    FileListBuilder(const FileListBuilder&) = delete;
    FileListBuilder& operator=(const FileListBuilder&) = delete;

    std::size_t size() const;
    // `exact_system` only where the text does not lead back to the entry (a repaired name).
    void append(std::string_view path, std::uint64_t size, bool is_dir, std::uint64_t modified,
                const platform::SystemPath* exact_system = nullptr);
    // A folder just appended is not listed, for `reason`.
    void count_unlisted(UnlistedReason reason);
    // The list, with what it holds below each of its folders (made here, on the walk's thread).
    FileList finish() &&;

private:
    std::unique_ptr<scan_detail::FileRecords> records_;
    ListTotals totals_;
    UnlistedFolders unlisted_;
    std::vector<std::pair<std::uint32_t, UnlistedReason>> unlisted_records_;
};

} // namespace vantory
