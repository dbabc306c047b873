#include "scan/scanner.h"

#include "platform/path_join.h"
#include "scan/folder_listing.h"
#include "scan/folder_read_ahead.h"
#include "scan/name_filter.h"
#include "scan/processor_affinity.h"

#include <algorithm>
#include <cstdint>

namespace vantory {

namespace {

using scan_detail::EntryMetadata;
using scan_detail::FolderListing;
using scan_detail::FolderReadAhead;
using scan_detail::ReadAheadFolder;

// What one scan holds while it walks: its inputs, the list it fills and how far it has read.
struct ScanSession {
    const std::string& filter;
    FileListBuilder& list;
    const std::stop_token& stop;
    ScanProgress* progress;
    // Below a root on an ordinary file system, folders on proc, sysfs and their kind are
    // recorded but not listed: what they hold names the scanning process or the kernel.
    bool skip_kernel_file_systems = true;
    std::size_t entries_read = 0;

    void entering(std::string_view folder) const {
        if (progress != nullptr) {
            progress->set_folder(folder);
        }
    }
    // One more entry whose metadata was read.
    void count_entry() {
        ++entries_read;
        if (progress != nullptr) {
            progress->set_entries(entries_read);
        }
    }
};

// Whether a folder at `depth` is listed, tested on entering it; never between entries. A folder
// not listed is counted, with why.
bool may_enter(unsigned depth, FileListBuilder& list) {
    if (depth > max_listed_depth) {
        list.count_unlisted(UnlistedReason::DepthLimit);
        return false;
    }
    if (list.size() > soft_entry_limit) {
        list.count_unlisted(UnlistedReason::EntryLimit);
        return false;
    }
    return true;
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

    // Where one folder's path ends in each form, and where its entries' names begin.
    struct Folder {
        std::size_t text_base;
        std::size_t system_base;
        std::size_t text_name;
        std::size_t system_name;
    };
    // Ends the current path with a separator, ready for the folder's entries' names.
    Folder enter() {
        Folder folder{text.size(), system.size(), 0, 0};
        platform::append_separator_if_needed(text);
        platform::append_separator_if_needed(system);
        folder.text_name = text.size();
        folder.system_name = system.size();
        return folder;
    }
    void leave(const Folder& folder) {
        text.resize(folder.text_base);
        system.resize(folder.system_base);
    }
    std::string_view folder_text(const Folder& folder) const {
        return std::string_view(text).substr(0, folder.text_base);
    }
};

// Whether a folder just opened is left unlisted for lying on a file system that describes the
// system rather than holding files. Only a folder on another file system than its parent's is
// asked, so a walk that stays on one asks nothing.
bool skips_kernel_folder(const FolderListing& child, std::uint64_t device,
                         std::uint64_t parent_device, ScanSession& walk) {
    if (!walk.skip_kernel_file_systems || device == parent_device ||
        !child.on_kernel_file_system()) {
        return false;
    }
    walk.list.count_unlisted(UnlistedReason::KernelFileSystem);
    return true;
}

// Lists one open folder whose paths are in `path`, on the file system `device`.
void list_folder(FolderListing& listing, WalkPath& path, unsigned depth, std::uint64_t device,
                 ScanSession& walk) {
    const WalkPath::Folder folder = path.enter();
    bool name_is_text = true;
    auto record = [&](std::uint64_t size, bool is_dir, std::uint64_t modified) {
        path.text.resize(folder.text_name);
        name_is_text = listing.append_name_text(path.text);
        path.system.resize(folder.system_name);
        listing.append_system_name(path.system);
        const bool exact = !name_is_text || path.repaired_names > 0;
        walk.list.append(path.text, size, is_dir, modified, exact ? &path.system : nullptr);
    };
    walk.entering(path.folder_text(folder));
    EntryMetadata metadata;
    while (!walk.stop.stop_requested() && listing.next()) {
        if (!listing.read_metadata(metadata)) {
            continue; // broken link, access denied, vanished: skipped without a trace
        }
        walk.count_entry();
        if (metadata.is_dir) {
            record(0, true, metadata.modified);
            if (may_enter(depth + 1, walk.list)) {
                FolderListing child = listing.open_entry();
                if (child.is_open() && !skips_kernel_folder(child, metadata.device, device, walk)) {
                    path.repaired_names += name_is_text ? 0 : 1;
                    list_folder(child, path, depth + 1, metadata.device, walk);
                    path.repaired_names -= name_is_text ? 0 : 1;
                }
            }
        } else if (matches_filter(listing.native_name(), walk.filter)) {
            // The filter sees the name's own bytes; only the last component of a path counts,
            // so the name alone stands for the entry's path.
            record(metadata.size, false, metadata.modified);
        }
    }
    path.leave(folder);
}

// The same walk over folders read ahead on other threads: the entries come in the same order,
// and the walk alone decides, as list_folder does, which folders it enters.
class ReadAheadWalk {
public:
    ReadAheadWalk(FolderReadAhead& reader, WalkPath& path, ScanSession& session)
        : reader_(reader), path_(path), session_(session) {}

    void list_folder(const std::shared_ptr<ReadAheadFolder>& folder, unsigned depth) {
        const WalkPath::Folder entered = path_.enter();
        session_.entering(path_.folder_text(entered));
        while (std::unique_ptr<scan_detail::ReadBatch> batch =
                   reader_.next_batch(folder, session_.stop)) {
            for (std::size_t i = 0; i < batch->entries.size(); ++i) {
                if (session_.stop.stop_requested()) {
                    break;
                }
                scan_detail::ReadEntry& entry = batch->entries[i];
                if (!entry.has_metadata) {
                    continue; // broken link, access denied, vanished: skipped without a trace
                }
                session_.count_entry();
                const bool is_dir = entry.metadata.is_dir;
                if (!is_dir && !entry.matches_filter) {
                    continue;
                }
                path_.text.resize(entered.text_name);
                path_.text.append(batch->text(i));
                const bool exact = !entry.name_is_text || path_.repaired_names > 0;
                path_.system.resize(entered.system_name);
                if (exact || is_dir) {
                    // Only a stored system path, and a folder's entries below it, need it.
                    path_.system.append(batch->system_name(i));
                }
                session_.list.append(path_.text, is_dir ? 0 : entry.metadata.size, is_dir,
                                     entry.metadata.modified, exact ? &path_.system : nullptr);
                if (is_dir) {
                    enter_if_allowed(entry, depth + 1);
                }
            }
        }
        reader_.leave(folder);
        path_.leave(entered);
    }

private:
    void enter_if_allowed(scan_detail::ReadEntry& entry, unsigned depth) {
        if (!may_enter(depth, session_.list)) {
            if (depth <= max_listed_depth && !entering_stopped_) {
                // The list only grows, so no folder will be entered from now on.
                entering_stopped_ = true;
                reader_.stop_entering_folders();
            }
            return;
        }
        const unsigned repaired = entry.name_is_text ? 0 : 1;
        path_.repaired_names += repaired;
        list_folder(entry.folder, depth);
        path_.repaired_names -= repaired;
        if (reader_.on_kernel_file_system(*entry.folder)) {
            session_.list.count_unlisted(UnlistedReason::KernelFileSystem);
        }
        entry.folder.reset(); // what was read of it is no longer needed
    }

    FolderReadAhead& reader_;
    WalkPath& path_;
    ScanSession& session_;
    bool entering_stopped_ = false;
};

} // namespace

WalkThreads default_walk_threads() {
    const unsigned cores = scan_detail::usable_cores();
    return WalkThreads{cores - 1, std::max(cores - 1, helpers_waiting_on_storage), {}};
}

Result<FileList> scan_directory(const std::string& root, const std::string& filter,
                                std::stop_token stop, ScanProgress* progress) {
    return scan_directory_with(root, filter, default_walk_threads(), std::move(stop), progress);
}

Result<FileList> scan_directory_on_threads(const std::string& root, const std::string& filter,
                                           unsigned threads, std::stop_token stop,
                                           ScanProgress* progress) {
    if (threads == 0) {
        return scan_directory_with(root, filter, std::nullopt, std::move(stop), progress);
    }
    return scan_directory_with(root, filter, WalkThreads{threads - 1, threads - 1, {}},
                               std::move(stop), progress);
}

Result<FileList> scan_directory_with(const std::string& root, const std::string& filter,
                                     const std::optional<WalkThreads>& threads,
                                     std::stop_token stop, ScanProgress* progress) {
    WalkPath path{root, platform::system_path_from_text(root)};
    FileListBuilder list(root, path.system);
    if (stop.stop_requested()) {
        return std::move(list).finish();
    }
    path.text.reserve(root.size() + 256);
    path.system.reserve(path.system.size() + 256);
    ScanSession session{filter, list, stop, progress};
    FolderListing listing(path.system);
    if (!listing.is_open()) {
        // Missing, not a folder, access denied: nothing recorded, nothing reported.
        return std::move(list).finish();
    }
    session.skip_kernel_file_systems = !listing.on_kernel_file_system();
    if (!threads) {
        const std::uint64_t device = listing.device();
        list_folder(listing, path, 0, device, session);
        return std::move(list).finish();
    }
    const int walk_core = scan_detail::current_core();
    scan_detail::ReadAheadOptions options{
        filter,
        max_listed_depth,
        threads->most_helpers,
        threads->most_helpers_waiting,
        walk_core,
        session.skip_kernel_file_systems,
        threads->start_helper ? threads->start_helper : scan_detail::start_detached_thread};
    FolderReadAhead reader(path.system, std::move(listing), std::move(options));
    const scan_detail::ThreadHeldOnCore held(walk_core);
    ReadAheadWalk(reader, path, session).list_folder(reader.root(), 0);
    return std::move(list).finish();
}

} // namespace vantory
