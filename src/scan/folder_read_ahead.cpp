#include "scan/folder_read_ahead.h"

#include "platform/path_join.h"
#include "scan/name_filter.h"
#include "scan/processor_affinity.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace vantory::scan_detail {

namespace {

// Entries listed at a time: few enough that the walk soon has a first batch of a large folder
// and other threads share its metadata reads, enough that locking costs nothing next to them.
constexpr std::size_t batch_entries = 512;
// Entries listed but not yet taken by the walk, past which the helpers list nothing more.
constexpr std::size_t read_ahead_entries = 8'192;
// Batches of one folder listed ahead of the walk: enough for every thread to have one to read,
// so a folder of a million files costs little more memory than the list it fills.
constexpr std::size_t batches_ahead_in_a_folder = 4;
// Folders the helpers hold open at once (the walk's own are not counted), well below the
// process's limit on open files.
constexpr std::size_t helper_open_folders = 64;

// A count of entries listed and not yet taken by the walk, given back when its batch is taken
// or dropped, on whichever thread that happens.
class CountedEntries {
public:
    CountedEntries(std::shared_ptr<std::atomic<std::size_t>> total, std::size_t count)
        : total_(std::move(total)), count_(count) {
        total_->fetch_add(count_, std::memory_order_relaxed);
    }
    CountedEntries(CountedEntries&& other) noexcept
        : total_(std::move(other.total_)), count_(std::exchange(other.count_, 0)) {}
    CountedEntries& operator=(CountedEntries&&) = delete;
    CountedEntries(const CountedEntries&) = delete;
    CountedEntries& operator=(const CountedEntries&) = delete;
    ~CountedEntries() { release(); }

    void release() {
        if (count_ != 0) {
            total_->fetch_sub(std::exchange(count_, 0), std::memory_order_relaxed);
        }
    }

private:
    std::shared_ptr<std::atomic<std::size_t>> total_;
    std::size_t count_;
};

struct ListedBatch {
    std::unique_ptr<ReadBatch> batch;
    CountedEntries counted;
    bool claimed = false; // a thread is reading its entries' metadata
    bool ready = false;   // metadata read and subfolders made
};

} // namespace

struct ReadAheadFolder {
    ReadAheadFolder(platform::SystemPath folder_path, unsigned folder_depth)
        : path(std::move(folder_path)), depth(folder_depth) {}

    const platform::SystemPath path;
    const unsigned depth;

    // All below is guarded by the shared mutex, except the listing itself: the thread that has
    // claimed it moves through it, and threads reading a listed batch read metadata by name.
    std::unique_ptr<FolderListing> listing;
    bool listing_claimed = false;
    bool listing_ended = false; // every name listed, or the folder could not be opened
    bool opened_by_helper = false;
    bool queued = false; // on the helpers' stack of folders to list
    bool entered = false;
    std::deque<ListedBatch> batches; // listed and not yet taken by the walk
    std::size_t unready = 0;         // batches whose metadata is not read yet
};

struct FolderReadAhead::Shared {
    Shared(std::string name_filter, unsigned depth_limit)
        : filter(std::move(name_filter)), max_depth(depth_limit) {}

    const std::string filter;
    const unsigned max_depth;
    std::stop_source finished; // the walk is over: helpers end

    std::mutex mutex;
    std::condition_variable_any changed;
    std::uint64_t generation = 0; // counts the changes waited for, under the mutex
    bool entering_stopped = false;
    // Folders with names left to list, taken from the top: the newest, and of one batch's
    // subfolders the last.
    std::vector<std::shared_ptr<ReadAheadFolder>> to_list;
    // Listed batches whose metadata helpers may read, oldest first; may be stale.
    std::deque<std::pair<std::shared_ptr<ReadAheadFolder>, ReadBatch*>> to_read;
    std::size_t helper_open = 0;
    std::shared_ptr<std::atomic<std::size_t>> buffered =
        std::make_shared<std::atomic<std::size_t>>(0);

    void announce() {
        ++generation;
        changed.notify_all();
    }
};

namespace {

using Shared = FolderReadAhead::Shared;
using Lock = std::unique_lock<std::mutex>;

// Lists up to a batch of names of a claimed folder, with the metadata that comes with the
// listing. Null when stopped half-way. Outside the lock: this is where the system is asked.
std::unique_ptr<ReadBatch> list_names(const Shared& shared, ReadAheadFolder& folder, bool& ended,
                                      const std::stop_token& stop) {
    auto batch = std::make_unique<ReadBatch>();
    if (!folder.listing) {
        folder.listing = std::make_unique<FolderListing>(folder.path);
    }
    FolderListing& listing = *folder.listing;
    while (batch->entries.size() < batch_entries) {
        if (stop.stop_requested()) {
            return nullptr;
        }
        if (!listing.next()) {
            ended = true;
            break;
        }
        ReadEntry& entry = batch->entries.emplace_back();
        entry.name_is_text = listing.append_name_text(batch->texts);
        listing.append_system_name(batch->system_names);
        entry.text_end = static_cast<std::uint32_t>(batch->texts.size());
        entry.system_end = static_cast<std::uint32_t>(batch->system_names.size());
        // The filter sees the name's own bytes; only the last component of a path counts.
        entry.matches_filter = matches_filter(listing.native_name(), shared.filter);
        entry.has_metadata = listing.listed_metadata(entry.metadata);
    }
    return batch;
}

// Reads the metadata the listing did not give and makes the subfolders to read. False when
// stopped half-way.
bool read_metadata(const Shared& shared, ReadAheadFolder& folder, ReadBatch& batch,
                   const std::stop_token& stop) {
    platform::SystemPath name;
    for (std::size_t i = 0; i < batch.entries.size(); ++i) {
        if (stop.stop_requested()) {
            return false;
        }
        ReadEntry& entry = batch.entries[i];
        name.assign(batch.system_name(i));
        if (!entry.has_metadata) {
            // Broken link, access denied, vanished: the entry stays without metadata.
            entry.has_metadata = folder.listing->read_metadata_of(name, entry.metadata);
        }
        if (entry.has_metadata && entry.metadata.is_dir && folder.depth < shared.max_depth) {
            platform::SystemPath path = folder.path;
            platform::append_separator_if_needed(path);
            path += name;
            entry.folder = std::make_shared<ReadAheadFolder>(std::move(path), folder.depth + 1);
        }
    }
    return true;
}

// The folder's listing once nothing needs it any more, to be closed outside the lock.
std::unique_ptr<FolderListing> take_if_done(Shared& shared, ReadAheadFolder& folder) {
    if (!folder.listing_ended || folder.listing_claimed || folder.unready != 0) {
        return nullptr;
    }
    if (folder.opened_by_helper) {
        folder.opened_by_helper = false;
        --shared.helper_open;
    }
    return std::move(folder.listing);
}

void queue_to_list(Shared& shared, const std::shared_ptr<ReadAheadFolder>& folder) {
    if (!folder->queued && !folder->listing_ended && !folder->listing_claimed &&
        (!shared.entering_stopped || folder->entered)) {
        folder->queued = true;
        shared.to_list.push_back(folder);
    }
}

// Under the lock: a claimed listing step is over.
std::unique_ptr<FolderListing> publish_names(Shared& shared,
                                             const std::shared_ptr<ReadAheadFolder>& folder,
                                             std::unique_ptr<ReadBatch> batch, bool ended) {
    folder->listing_claimed = false;
    folder->listing_ended = folder->listing_ended || ended;
    if (batch && !batch->entries.empty()) {
        ReadBatch* listed = batch.get();
        const std::size_t count = listed->entries.size();
        folder->batches.push_back(
            ListedBatch{std::move(batch), CountedEntries(shared.buffered, count)});
        ++folder->unready;
        shared.to_read.emplace_back(folder, listed);
    }
    queue_to_list(shared, folder);
    shared.announce();
    return take_if_done(shared, *folder);
}

ListedBatch* find_batch(ReadAheadFolder& folder, const ReadBatch* batch) {
    for (ListedBatch& listed : folder.batches) {
        if (listed.batch.get() == batch) {
            return &listed;
        }
    }
    return nullptr;
}

// Under the lock: a claimed batch has its metadata.
std::unique_ptr<FolderListing> publish_metadata(Shared& shared, ReadAheadFolder& folder,
                                                ReadBatch& batch) {
    if (ListedBatch* listed = find_batch(folder, &batch); listed != nullptr) {
        listed->ready = true; // always found: a claimed batch stays until the walk takes it
    }
    --folder.unready;
    if (!shared.entering_stopped) {
        // The last subfolder on top: the walk takes the first ones itself as it enters them,
        // while the helpers start from the other end, where the walk comes last.
        for (ReadEntry& entry : batch.entries) {
            if (entry.folder) {
                queue_to_list(shared, entry.folder);
            }
        }
    }
    shared.announce();
    return take_if_done(shared, folder);
}

// Whether helpers may still work on this folder.
bool wanted(const Shared& shared, const ReadAheadFolder& folder) {
    return !shared.entering_stopped || folder.entered;
}

// Under the lock: a listed batch whose metadata a helper may read, claimed.
std::pair<std::shared_ptr<ReadAheadFolder>, ReadBatch*> claim_batch_to_read(Shared& shared) {
    while (!shared.to_read.empty()) {
        auto [folder, batch] = std::move(shared.to_read.front());
        shared.to_read.pop_front();
        ListedBatch* listed = find_batch(*folder, batch);
        if (listed != nullptr && !listed->claimed && wanted(shared, *folder)) {
            listed->claimed = true;
            return {std::move(folder), batch};
        }
    }
    return {};
}

// Under the lock: a folder a helper may list further, claimed.
std::shared_ptr<ReadAheadFolder> claim_folder_to_list(Shared& shared) {
    if (shared.buffered->load(std::memory_order_relaxed) >= read_ahead_entries) {
        return nullptr;
    }
    while (!shared.to_list.empty()) {
        std::shared_ptr<ReadAheadFolder>& top = shared.to_list.back();
        if (top->listing_claimed || top->listing_ended || !wanted(shared, *top)) {
            top->queued = false;
            shared.to_list.pop_back();
            continue;
        }
        if (!top->listing && shared.helper_open >= helper_open_folders) {
            return nullptr; // opening it would hold one folder too many open
        }
        if (top->batches.size() >= batches_ahead_in_a_folder) {
            return nullptr; // far enough ahead of the walk in this folder
        }
        std::shared_ptr<ReadAheadFolder> folder = std::move(top);
        shared.to_list.pop_back();
        folder->queued = false;
        folder->listing_claimed = true;
        if (!folder->listing) {
            folder->opened_by_helper = true;
            ++shared.helper_open;
        }
        return folder;
    }
    return nullptr;
}

void help(const std::shared_ptr<Shared>& shared) {
    const std::stop_token finished = shared->finished.get_token();
    Lock lock(shared->mutex);
    while (!finished.stop_requested()) {
        std::unique_ptr<FolderListing> done;
        if (auto [owner, batch] = claim_batch_to_read(*shared); batch != nullptr) {
            lock.unlock();
            if (!read_metadata(*shared, *owner, *batch, finished)) {
                return;
            }
            lock.lock();
            done = publish_metadata(*shared, *owner, *batch);
        } else if (auto folder = claim_folder_to_list(*shared)) {
            lock.unlock();
            bool ended = false;
            std::unique_ptr<ReadBatch> listed = list_names(*shared, *folder, ended, finished);
            if (!listed) {
                return;
            }
            lock.lock();
            done = publish_names(*shared, folder, std::move(listed), ended);
        } else {
            const std::uint64_t seen = shared->generation;
            shared->changed.wait(lock, finished, [&] { return shared->generation != seen; });
            continue;
        }
        if (done) {
            lock.unlock();
            done.reset();
            lock.lock();
        }
    }
}

} // namespace

FolderReadAhead::FolderReadAhead(const platform::SystemPath& root, std::string filter,
                                 unsigned max_depth, unsigned helpers, int walk_core)
    : shared_(std::make_shared<Shared>(std::move(filter), max_depth)),
      root_(std::make_shared<ReadAheadFolder>(root, 0)) {
    try {
        for (unsigned i = 0; i < helpers; ++i) {
            // Detached: each owns the shared state, so a helper blocked on a hung mount can be
            // left behind when the scan ends.
            std::thread([shared = shared_, walk_core] {
                keep_this_thread_off(walk_core);
                help(shared);
            }).detach();
        }
    } catch (...) {
        shared_->finished.request_stop();
        throw;
    }
}

FolderReadAhead::~FolderReadAhead() {
    shared_->finished.request_stop();
}

std::unique_ptr<ReadBatch>
FolderReadAhead::next_batch(const std::shared_ptr<ReadAheadFolder>& entered,
                            const std::stop_token& stop) {
    Shared& shared = *shared_;
    ReadAheadFolder& folder = *entered;
    Lock lock(shared.mutex);
    folder.entered = true;
    for (;;) {
        if (stop.stop_requested()) {
            return nullptr;
        }
        if (!folder.batches.empty() && folder.batches.front().ready) {
            ListedBatch taken = std::move(folder.batches.front());
            folder.batches.pop_front();
            taken.counted.release();
            shared.announce(); // room to read further ahead
            return std::move(taken.batch);
        }
        std::unique_ptr<FolderListing> done;
        // What the walk waits for and no other thread has begun, it reads itself: first the
        // metadata of a listed batch, then more names.
        const auto unread = std::find_if(folder.batches.begin(), folder.batches.end(),
                                         [](const ListedBatch& b) { return !b.claimed; });
        if (unread != folder.batches.end()) {
            unread->claimed = true;
            ReadBatch& batch = *unread->batch;
            lock.unlock();
            if (!read_metadata(shared, folder, batch, stop)) {
                return nullptr;
            }
            lock.lock();
            done = publish_metadata(shared, folder, batch);
        } else if (!folder.listing_claimed && !folder.listing_ended) {
            folder.listing_claimed = true;
            lock.unlock();
            bool ended = false;
            std::unique_ptr<ReadBatch> listed = list_names(shared, folder, ended, stop);
            if (!listed) {
                return nullptr;
            }
            lock.lock();
            done = publish_names(shared, entered, std::move(listed), ended);
        } else if (folder.batches.empty() && folder.listing_ended) {
            return nullptr;
        } else {
            const std::uint64_t seen = shared.generation;
            shared.changed.wait(lock, stop, [&] { return shared.generation != seen; });
            continue;
        }
        if (done) {
            lock.unlock();
            done.reset();
            lock.lock();
        }
    }
}

void FolderReadAhead::stop_entering_folders() {
    std::vector<std::shared_ptr<ReadAheadFolder>> dropped;
    decltype(Shared::to_read) dropped_reads;
    {
        const std::lock_guard lock(shared_->mutex);
        Shared& shared = *shared_;
        shared.entering_stopped = true;
        dropped.swap(shared.to_list);
        for (const auto& folder : dropped) {
            folder->queued = false;
            if (folder->entered) {
                queue_to_list(shared, folder);
            }
        }
        dropped_reads.swap(shared.to_read);
        for (auto& read : dropped_reads) {
            if (read.first->entered) {
                shared.to_read.push_back(std::move(read));
            }
        }
        shared.announce();
    }
    // Folders read ahead are closed here, outside the lock.
}

} // namespace vantory::scan_detail
