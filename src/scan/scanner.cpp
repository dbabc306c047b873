#include "scan/scanner.h"

#include "scan/folder_listing.h"
#include "scan/name_filter.h"

#include <utility>

namespace vantory {

namespace {

using scan_detail::EntryMetadata;
using scan_detail::FolderListing;

// The walk's fixed inputs, passed down by reference.
struct Walk {
    const std::string& filter;
    std::vector<FileInfo>& list;
    const std::stop_token& stop;
};

// Whether a folder at `depth` is listed, tested on entering it; never between entries.
bool may_enter(unsigned depth, const std::vector<FileInfo>& list) {
    return depth <= max_listed_depth && list.size() <= soft_entry_limit;
}

// Lists one open folder whose path text is `text` (a buffer shared by the whole walk: each level
// appends its entry's name and cuts it off again, so forming a path allocates nothing).
void list_folder(FolderListing& listing, std::string& text, unsigned depth, const Walk& walk) {
    const std::size_t base = text.size();
    if (scan_detail::needs_separator(text)) {
        text.push_back(scan_detail::path_separator);
    }
    const std::size_t name_start = text.size();
    EntryMetadata metadata;
    while (!walk.stop.stop_requested() && listing.next()) {
        if (!listing.read_metadata(metadata)) {
            continue; // broken link, access denied, vanished: skipped without a trace
        }
        if (metadata.is_dir) {
            text.resize(name_start);
            listing.append_name_text(text);
            walk.list.push_back(FileInfo{text, 0, true, metadata.modified});
            if (may_enter(depth + 1, walk.list)) {
                FolderListing child = listing.open_entry();
                if (child.is_open()) {
                    list_folder(child, text, depth + 1, walk);
                }
            }
        } else if (matches_filter(listing.native_name(), walk.filter)) {
            // The filter sees the name's own bytes; only the last component of a path counts,
            // so the name alone stands for the entry's path.
            text.resize(name_start);
            listing.append_name_text(text);
            walk.list.push_back(FileInfo{text, metadata.size, false, metadata.modified});
        }
    }
    text.resize(base);
}

} // namespace

void scan_folder(const std::string& folder, const std::string& filter, std::vector<FileInfo>& list,
                 unsigned depth, std::stop_token stop) {
    if (!may_enter(depth, list) || stop.stop_requested()) {
        return;
    }
    FolderListing listing(folder);
    if (!listing.is_open()) {
        return; // missing, not a folder, access denied: nothing recorded, nothing reported
    }
    std::string text = folder;
    text.reserve(folder.size() + 256);
    list_folder(listing, text, depth, Walk{filter, list, stop});
}

Result<std::vector<FileInfo>> scan_directory(const std::string& root, const std::string& filter,
                                             std::stop_token stop) {
    std::vector<FileInfo> list;
    // Room for a list up to the soft limit at once: growing step by step would move the records
    // (and touch fresh memory) about twice over. Pages not written are never backed.
    list.reserve(soft_entry_limit + 1);
    scan_folder(root, filter, list, 0, std::move(stop));
    return list;
}

} // namespace vantory
