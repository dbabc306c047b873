#include "scan/scanner.h"

#include "platform/path_join.h"
#include "scan/folder_listing.h"
#include "scan/name_filter.h"

#include <cstdint>

namespace vantory {

namespace {

using scan_detail::EntryMetadata;
using scan_detail::FolderListing;

// The walk's fixed inputs, passed down by reference.
struct Walk {
    const std::string& filter;
    FileListBuilder& list;
    const std::stop_token& stop;
    ScanProgress* progress;
    std::size_t entries_read = 0;
};

// Whether a folder at `depth` is listed, tested on entering it; never between entries.
bool may_enter(unsigned depth, const FileListBuilder& list) {
    return depth <= max_listed_depth && list.size() <= soft_entry_limit;
}

// The path of the folder being listed, as text and as the system names it, in buffers shared by
// the whole walk: each level appends its entry's name and cuts it off again, so forming a path
// allocates nothing. The text begins with the root as typed, the system form (on Windows) with
// the root made absolute and verbatim, so each takes the join rule on its own. The system form
// is stored only for entries below a name whose text is a repaired copy.
struct WalkPath {
    std::string text;
    platform::SystemPath system;
    unsigned repaired_names = 0; // names in the current folder's path that are not their text
};

// Lists one open folder whose paths are in `path`.
void list_folder(FolderListing& listing, WalkPath& path, unsigned depth, Walk& walk) {
    const std::size_t text_base = path.text.size();
    const std::size_t system_base = path.system.size();
    platform::append_separator_if_needed(path.text);
    platform::append_separator_if_needed(path.system);
    const std::size_t text_name = path.text.size();
    const std::size_t system_name = path.system.size();
    bool name_is_text = true;
    auto record = [&](std::uint64_t size, bool is_dir, std::uint64_t modified) {
        path.text.resize(text_name);
        name_is_text = listing.append_name_text(path.text);
        path.system.resize(system_name);
        listing.append_system_name(path.system);
        const bool exact = !name_is_text || path.repaired_names > 0;
        walk.list.append(path.text, size, is_dir, modified, exact ? &path.system : nullptr);
    };
    if (walk.progress != nullptr) {
        walk.progress->set_folder(std::string_view(path.text).substr(0, text_base));
    }
    EntryMetadata metadata;
    while (!walk.stop.stop_requested() && listing.next()) {
        if (!listing.read_metadata(metadata)) {
            continue; // broken link, access denied, vanished: skipped without a trace
        }
        ++walk.entries_read;
        if (walk.progress != nullptr) {
            walk.progress->set_entries(walk.entries_read);
        }
        if (metadata.is_dir) {
            record(0, true, metadata.modified);
            if (may_enter(depth + 1, walk.list)) {
                FolderListing child = listing.open_entry();
                if (child.is_open()) {
                    path.repaired_names += name_is_text ? 0 : 1;
                    list_folder(child, path, depth + 1, walk);
                    path.repaired_names -= name_is_text ? 0 : 1;
                }
            }
        } else if (matches_filter(listing.native_name(), walk.filter)) {
            // The filter sees the name's own bytes; only the last component of a path counts,
            // so the name alone stands for the entry's path.
            record(metadata.size, false, metadata.modified);
        }
    }
    path.text.resize(text_base);
    path.system.resize(system_base);
}

} // namespace

Result<FileList> scan_directory(const std::string& root, const std::string& filter,
                                std::stop_token stop, ScanProgress* progress) {
    WalkPath path{root, platform::system_path_from_text(root)};
    FileListBuilder list(root, path.system);
    if (stop.stop_requested()) {
        return std::move(list).finish();
    }
    FolderListing listing(path.system);
    if (!listing.is_open()) {
        // Missing, not a folder, access denied: nothing recorded, nothing reported.
        return std::move(list).finish();
    }
    path.text.reserve(root.size() + 256);
    path.system.reserve(path.system.size() + 256);
    Walk walk{filter, list, stop, progress};
    list_folder(listing, path, 0, walk);
    return std::move(list).finish();
}

} // namespace vantory
