/*
 * Positions in a list lead through order_ to records in shared storage, which stays constant once
 * a list holds it. Erasing therefore removes one index, adjusts the list's own totals and notes in
 * removed_below_ what each holding folder lost; contents_below() subtracts that when asked. The
 * builder collects records, totals and unlisted folders during the walk, and finish() hands them
 * over to the first list.
 */
#include "scan/file_list.h"

#include "scan/background_release.h"
#include "scan/file_records.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vantory {

namespace {

void count_entry(ListTotals& totals, const FileEntry& entry) {
    if (entry.is_dir) {
        ++totals.dirs;
        return;
    }
    ++totals.files;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // Compares with the room left because the sum itself could wrap: with bytes 5 below the
    // maximum and a size of 10, 10 > 5 stores the maximum.
    totals.bytes = entry.size > most - totals.bytes ? most : totals.bytes + entry.size;
}

} // namespace

// Leaves records_ and folders_ null. With order_ empty no position is valid, so the readers by
// position must not be called; record_count() and reorder() test for the null themselves.
FileList::FileList() = default;

FileList::FileList(const std::vector<FileInfo>& entries) {
    FileListBuilder builder("", {});
    for (const FileInfo& entry : entries) {
        builder.append(entry.path, entry.size, entry.is_dir, entry.modified,
                       entry.system_path.empty() ? nullptr : &entry.system_path);
    }
    *this = std::move(builder).finish();
}

FileList::FileList(std::shared_ptr<const scan_detail::FileRecords> records,
                   std::shared_ptr<const scan_detail::FolderTotals> folders, ListTotals totals,
                   UnlistedFolders unlisted)
    : records_(std::move(records)), folders_(std::move(folders)), totals_(totals),
      unlisted_(unlisted) {
    // Starts with the order of the storage: three records give 0, 1, 2.
    order_.resize(records_->size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) {
        order_[i] = i;
    }
}

FileEntry FileList::operator[](std::size_t position) const {
    return record(order_[position]);
}

FileEntry FileList::record(std::uint32_t index) const {
    return records_->entry(index);
}

std::size_t FileList::record_count() const {
    return records_ ? records_->size() : 0;
}

bool FileList::record_is_ascii(std::uint32_t index) const {
    return records_->is_ascii(index);
}

platform::SystemPath FileList::system_path(std::size_t position) const {
    return records_->system_path(order_[position]);
}

FileInfo FileList::info(std::size_t position) const {
    const FileEntry entry = (*this)[position];
    return FileInfo{std::string(entry.path), entry.size, entry.is_dir, entry.modified,
                    system_path(position)};
}

std::vector<FileInfo> FileList::infos() const {
    std::vector<FileInfo> all;
    all.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        all.push_back(info(i));
    }
    return all;
}

std::optional<std::size_t> FileList::find(std::string_view text,
                                          const platform::SystemPath& system) const {
    for (std::size_t i = 0; i < size(); ++i) {
        // Text alone does not settle it, since repaired names can coincide. It is compared first
        // so that a system path is made just for entries whose text matches.
        if ((*this)[i].path == text && system_path(i) == system) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<FolderContents> FileList::contents_below(std::size_t position) const {
    const std::optional<std::uint32_t> folder = folders_->folder_of(order_[position]);
    if (!folder) {
        return std::nullopt;
    }
    FolderContents contents = folders_->folders()[*folder].below;
    if (const auto removed = removed_below_.find(*folder); removed != removed_below_.end()) {
        // Each subtraction is capped at what is there, so an unsigned count stops at 0 instead of
        // wrapping: 100 bytes less 130 gives 0.
        contents.bytes -= std::min(contents.bytes, removed->second.bytes);
        contents.files -= std::min(contents.files, removed->second.files);
        contents.folders -= std::min(contents.folders, removed->second.folders);
    }
    return contents;
}

std::optional<UnlistedReason> FileList::unlisted_reason(std::size_t position) const {
    const std::optional<std::uint32_t> folder = folders_->folder_of(order_[position]);
    if (!folder) {
        return std::nullopt;
    }
    return folders_->folders()[*folder].unlisted;
}

void FileList::erase(std::size_t position) {
    const FileEntry entry = (*this)[position];
    // Every folder holding the entry holds one entry less.
    for (std::optional<std::uint32_t> holder = folders_->holder_of(order_[position], *records_);
         holder && *holder != scan_detail::FolderTotals::no_parent;
         holder = folders_->folders()[*holder].parent) {
        FolderContents& removed = removed_below_[*holder];
        if (entry.is_dir) {
            removed.folders += 1;
        } else {
            removed.files += 1;
            constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
            removed.bytes = entry.size > most - removed.bytes ? most : removed.bytes + entry.size;
        }
    }
    if (entry.is_dir) {
        --totals_.dirs;
    } else {
        --totals_.files;
        totals_.bytes -= std::min(totals_.bytes, entry.size);
    }
    // Comes last, because the steps above still find the record through order_[position]. Just
    // this index goes: entries below an erased folder stay until they are erased themselves.
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(position));
}

void FileList::reorder(std::vector<std::uint32_t> records) {
    // An order made from a copy can be longer than order_ if entries were erased here meanwhile;
    // equal lengths are taken as the same set of records.
    if (records.size() != order_.size()) {
        // Some records went meanwhile: keep only those still here.
        std::vector<bool> present(records_ ? records_->size() : 0);
        for (const std::uint32_t index : order_) {
            present[index] = true;
        }
        // With record 1 erased, order_ might be 0, 2, 3; an incoming 3, 1, 0, 2 then becomes 3, 0,
        // 2. Every incoming index must lie below record_count(), as `present` is read without a
        // range check.
        std::erase_if(records, [&](std::uint32_t index) { return !present[index]; });
    }
    order_ = std::move(records);
}

bool operator==(const FileList& a, const FileList& b) {
    // Compares values, not storage, so lists from different scans can be equal. Totals and
    // unlisted reasons play no part.
    return a.infos() == b.infos();
}

FileListBuilder::FileListBuilder(std::string_view root_text, platform::SystemPath root_system)
    : records_(std::make_unique<scan_detail::FileRecords>(root_text, std::move(root_system))) {}

// Defined here because the header itself just declares FileRecords, and unique_ptr needs the
// complete type to delete it.
FileListBuilder::~FileListBuilder() = default;

std::size_t FileListBuilder::size() const {
    return records_->size();
}

void FileListBuilder::count_unlisted(UnlistedReason reason) {
    unlisted_.count(reason);
    // Marks the record appended last, so this must directly follow the folder's append() and needs
    // at least one record.
    unlisted_records_.emplace_back(static_cast<std::uint32_t>(records_->size() - 1), reason);
}

void FileListBuilder::append(std::string_view path, std::uint64_t size, bool is_dir,
                             std::uint64_t modified, const platform::SystemPath* exact_system) {
    records_->append(path, size, is_dir, modified, exact_system);
    count_entry(totals_, FileEntry{path, size, is_dir, modified});
}

// Folder totals are computed while the builder still owns the records. Afterwards records_ is
// null, so the builder must not be used again.
FileList FileListBuilder::finish() && {
    // Freeing a list this long takes milliseconds, too long for the window's thread, which may
    // be the one that lets go of it last.
    auto folders = std::make_shared<const scan_detail::FolderTotals>(*records_, unlisted_records_);
    constexpr std::size_t records_freed_in_background = 100'000;
    if (records_->size() < records_freed_in_background) {
        return FileList(std::shared_ptr<const scan_detail::FileRecords>(std::move(records_)),
                        std::move(folders), totals_, unlisted_);
    }
    auto free_elsewhere = [](const scan_detail::FileRecords* records) {
        release_in_background([records] { delete records; });
    };
    // Should shared_ptr fail to allocate its bookkeeping, it calls the deleter on the pointer, so
    // the released records are still freed.
    return FileList(
        std::shared_ptr<const scan_detail::FileRecords>(records_.release(), free_elsewhere),
        std::move(folders), totals_, unlisted_);
}

} // namespace vantory
