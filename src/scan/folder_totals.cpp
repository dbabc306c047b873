#include "scan/folder_totals.h"

#include "platform/path_join.h"
#include "scan/file_records.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace vantory::scan_detail {

namespace {

// Whether `path` lies below the folder `folder`. Below the scanned folder, the walk joins every
// name to its folder's path with a separator, and no recorded folder's path ends in one.
bool is_below(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.starts_with(folder) &&
           platform::is_path_separator(path[folder.size()]);
}

std::uint64_t saturating_sum(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    return b > most - a ? most : a + b;
}

void add(FolderContents& to, const FolderContents& more) {
    to.bytes = saturating_sum(to.bytes, more.bytes);
    to.files += more.files;
    to.folders += more.folders;
}

} // namespace

FolderTotals::FolderTotals(const FileRecords& records,
                           const std::vector<std::pair<std::uint32_t, UnlistedReason>>& unlisted) {
    // The folders that hold the current record, outermost first. A folder's totals are added to
    // its parent's when the walk has left it, so each record is added once, to its own folder.
    struct Open {
        std::uint32_t folder;
        std::string_view path;
    };
    std::vector<Open> open;
    auto close_innermost = [&] {
        const Folder& closed = folders_[open.back().folder];
        open.pop_back();
        if (!open.empty()) {
            FolderContents& parent = folders_[open.back().folder].below;
            add(parent, closed.below);
            parent.folders += 1;
        }
    };
    auto next_unlisted = unlisted.begin();
    const auto count = static_cast<std::uint32_t>(records.size());
    for (std::uint32_t index = 0; index < count; ++index) {
        const FileEntry entry = records.entry(index);
        while (!open.empty() && !is_below(entry.path, open.back().path)) {
            close_innermost();
        }
        if (!entry.is_dir) {
            if (!open.empty()) {
                FolderContents& holder = folders_[open.back().folder].below;
                holder.bytes = saturating_sum(holder.bytes, entry.size);
                holder.files += 1;
            }
            continue;
        }
        Folder folder{index, open.empty() ? no_parent : open.back().folder, {}, std::nullopt};
        while (next_unlisted != unlisted.end() && next_unlisted->first < index) {
            ++next_unlisted;
        }
        if (next_unlisted != unlisted.end() && next_unlisted->first == index) {
            folder.unlisted = next_unlisted->second;
        }
        open.push_back({static_cast<std::uint32_t>(folders_.size()), entry.path});
        folders_.push_back(folder);
    }
    while (!open.empty()) {
        close_innermost();
    }
}

std::optional<std::uint32_t> FolderTotals::folder_of(std::uint32_t record) const {
    const auto found = std::lower_bound(
        folders_.begin(), folders_.end(), record,
        [](const Folder& folder, std::uint32_t wanted) { return folder.record < wanted; });
    if (found == folders_.end() || found->record != record) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(found - folders_.begin());
}

std::optional<std::uint32_t> FolderTotals::holder_of(std::uint32_t record,
                                                     const FileRecords& records) const {
    // The holder is the last folder before the record that it lies below: the folder just
    // before it, or one of that folder's own holders.
    const auto after = std::lower_bound(
        folders_.begin(), folders_.end(), record,
        [](const Folder& folder, std::uint32_t wanted) { return folder.record < wanted; });
    if (after == folders_.begin()) {
        return std::nullopt;
    }
    const std::string_view path = records.entry(record).path;
    auto candidate = static_cast<std::uint32_t>(after - folders_.begin() - 1);
    while (candidate != no_parent) {
        if (is_below(path, records.entry(folders_[candidate].record).path)) {
            return candidate;
        }
        candidate = folders_[candidate].parent;
    }
    return std::nullopt;
}

} // namespace vantory::scan_detail
