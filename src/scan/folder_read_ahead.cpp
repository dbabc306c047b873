#include "scan/folder_read_ahead.h"

#include "scan/name_filter.h"
#include "scan/processor_affinity.h"
#include "scan/thread_waits.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace vantory::scan_detail {

namespace {

using Clock = std::chrono::steady_clock;

// Entries listed at a time: few enough that the walk soon has a first batch of a large folder
// and other threads share its metadata reads, enough that locking costs nothing next to them.
constexpr std::size_t batch_entries = 512;
// Entries listed but not yet taken by the walk, past which the helpers list nothing more.
constexpr std::size_t read_ahead_entries = 8'192;
// Batches of one folder listed ahead of the walk: enough for every thread to have one to read,
// so a folder of a million files costs little more memory than the list it fills.
constexpr std::size_t batches_ahead_in_a_folder = 4;
// Folders the helpers hold open at once (the walk's own are not counted), at most, and at most
// this share of the process's limit on open files, which the rest of the program shares.
constexpr std::size_t most_helper_open_folders = 64;
constexpr std::size_t share_of_open_file_limit = 8;
// A helper that finds no work for this long ends; another starts when work waits again.
constexpr auto helper_idle_end = std::chrono::milliseconds(10);
// How long the walk, short of descriptors, waits at most before it tries to open a folder again.
constexpr auto descriptor_recheck = std::chrono::milliseconds(1);
// How long the walk watches for a batch a helper is reading before it sleeps until woken.
constexpr auto walk_watches_at_most = std::chrono::microseconds(100);
// A read step that slept and took this long waited on the storage.
constexpr auto storage_wait_at_least = std::chrono::microseconds(200);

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
    // The root, named by its whole path.
    ReadAheadFolder(platform::SystemPath root_path, std::uint64_t root_device)
        : name(std::move(root_path)), depth(0), device(root_device), may_be_kernel(false) {}
    // A folder named `folder_name` in `parent_folder`.
    ReadAheadFolder(const std::shared_ptr<ReadAheadFolder>& parent_folder,
                    platform::SystemPath folder_name, std::uint64_t folder_device,
                    bool on_other_file_system)
        : parent(parent_folder), name(std::move(folder_name)), depth(parent_folder->depth + 1),
          device(folder_device), may_be_kernel(on_other_file_system) {}

    // Weak: a folder whose parent the walk is done with will never be entered, and its entries
    // hold their subfolders, which must not hold them in turn.
    const std::weak_ptr<ReadAheadFolder> parent;
    const platform::SystemPath name; // in the parent; the whole path for the root
    const unsigned depth;
    const std::uint64_t device;
    const bool may_be_kernel; // on another file system than its parent: asked when opened

    // All below is guarded by the shared mutex. The listing is shared with the threads that use
    // it outside the lock: the one that has claimed it moves through it, others read metadata
    // and open subfolders relative to it. It is closed when the last of them lets go.
    std::shared_ptr<FolderListing> listing;
    bool listing_claimed = false;
    bool listing_ended = false; // every name listed, or the folder could not be opened
    bool opened_by_helper = false;
    bool queued = false; // on the helpers' stack of folders to list
    bool entered = false;
    bool walk_inside = false; // entered and not yet left: its listing stays open, as its
                              // subfolders are opened relative to it
    bool on_kernel_file_system = false;
    bool names_listed = false; // the listing has moved past its start, so it cannot be reopened
    std::deque<ListedBatch> batches; // listed and not yet taken by the walk
    std::size_t unready = 0;         // batches whose metadata is not read yet
};

struct FolderReadAhead::Shared : std::enable_shared_from_this<FolderReadAhead::Shared> {
    Shared(ReadAheadOptions read_options, std::size_t open_limit)
        : options(std::move(read_options)), most_helper_open(open_limit) {}

    const ReadAheadOptions options;
    const CoreMask cores = this_thread_cores(); // taken before the walk holds its processor
    const std::size_t most_helper_open;
    std::stop_source finished; // the walk is over: helpers end

    std::mutex mutex;
    std::condition_variable_any walk_wakes;   // the walk waits here for what it needs
    std::condition_variable_any helper_wakes; // idle helpers wait here for work
    // Changes the walk may wait for; made under the lock, also read without it.
    std::atomic<std::uint64_t> walk_generation = 0;
    std::uint64_t work_generation = 0; // work queued for helpers
    bool walk_waiting = false;
    unsigned helpers_running = 0;
    unsigned helpers_idle = 0;
    bool no_more_helpers = false; // a helper could not be started
    bool storage_waits = false;   // reads have waited on the storage, not on a processor
    bool entering_stopped = false;
    // Opening a folder failed for want of descriptors or memory: helpers open no more folders
    // and list the open ones to their end, so that the walk can open what it enters. Read
    // outside the lock too.
    std::atomic<bool> descriptors_short = false;
    // Folders with names left to list, taken from the top: the newest, and of one batch's
    // subfolders the last.
    std::vector<std::shared_ptr<ReadAheadFolder>> to_list;
    // Listed batches whose metadata helpers may read, oldest first; may be stale.
    std::deque<std::pair<std::shared_ptr<ReadAheadFolder>, ReadBatch*>> to_read;
    // Folders opened ahead of the walk and not yet closed; reserved outside the lock, given back
    // under it, so that the walk waiting for one is told.
    std::atomic<std::size_t> helper_open = 0;
    std::shared_ptr<std::atomic<std::size_t>> buffered =
        std::make_shared<std::atomic<std::size_t>>(0);

    void announce_to_walk() {
        walk_generation.fetch_add(1, std::memory_order_release);
        if (walk_waiting) {
            walk_wakes.notify_one();
        }
    }
};

namespace {

using Shared = FolderReadAhead::Shared;
using Lock = std::unique_lock<std::mutex>;

void help(const std::shared_ptr<Shared>& shared);

// Under the lock: how many helpers the work may have now.
unsigned helpers_wanted(const Shared& shared) {
    const unsigned most = shared.options.most_helpers;
    return shared.storage_waits ? std::max(most, shared.options.most_helpers_waiting) : most;
}

// Under the lock: work was queued that helpers may take. An idle helper is woken for it, or
// else one more is started, as long as more work waits than the busy helpers can be on.
void work_added(Shared& shared) {
    ++shared.work_generation;
    const std::size_t waiting = shared.to_list.size() + shared.to_read.size();
    const unsigned busy = shared.helpers_running - shared.helpers_idle;
    if (waiting <= busy) {
        return;
    }
    if (shared.helpers_idle > 0) {
        shared.helper_wakes.notify_one();
        return;
    }
    if (shared.no_more_helpers || shared.helpers_running >= helpers_wanted(shared)) {
        return;
    }
    // Started under the lock, which the new helper waits for: that keeps the count true.
    if (!shared.options.start_helper(
            [helper_shared = shared.shared_from_this()] { help(helper_shared); })) {
        shared.no_more_helpers = true; // the walk goes on with the helpers it has
        return;
    }
    ++shared.helpers_running;
}

// Read steps taken on this thread, for sampling them.
thread_local unsigned steps_on_this_thread = 0;

// Times a read step, and in one step of every few tells whether the thread slept in it: a step
// that slept and took long waited on the storage.
class StepWatch {
public:
    StepWatch() : start_(Clock::now()), sampled_(++steps_on_this_thread % steps_per_sample == 1) {
        if (sampled_) {
            waits_before_ = voluntary_waits_of_this_thread();
        }
    }

    // Whether the step waited on the storage. Where the system counts no sleeps it is never
    // taken to have: a slow step tells nothing there, where asking for each name may take tens
    // of microseconds from the cache.
    bool waited() const {
        if (!sampled_ || !waits_before_ || Clock::now() - start_ < storage_wait_at_least) {
            return false;
        }
        const std::optional<std::uint64_t> waits_after = voluntary_waits_of_this_thread();
        return waits_after && *waits_after > *waits_before_;
    }

private:
    // The sleeps are counted by a system call, too dear for every step of a cached tree.
    static constexpr unsigned steps_per_sample = 8;
    Clock::time_point start_;
    bool sampled_;
    std::optional<std::uint64_t> waits_before_;
};

// Notes a read step timed by `watch`.
void note_step(Shared& shared, const StepWatch& watch) {
    if (!watch.waited()) {
        return;
    }
    const std::lock_guard lock(shared.mutex);
    if (!shared.storage_waits) {
        shared.storage_waits = true;
        work_added(shared);
    }
}

// Opens `folder` relative to its parent's listing, and the parent the same way when its listing
// is closed: no call names more than one folder below the root.
FolderListing open_folder(Shared& shared, const ReadAheadFolder& folder) {
    const std::shared_ptr<ReadAheadFolder> parent = folder.parent.lock();
    if (!parent) {
        return FolderListing(folder.name); // the root, by its path
    }
    std::shared_ptr<FolderListing> parent_listing;
    {
        const std::lock_guard lock(shared.mutex);
        parent_listing = parent->listing;
    }
    if (parent_listing) {
        return parent_listing->open_child(folder.name);
    }
    FolderListing reopened = open_folder(shared, *parent);
    if (!reopened.is_open()) {
        return reopened;
    }
    return reopened.open_child(folder.name);
}

// What one listing step gave.
struct ListedNames {
    std::unique_ptr<ReadBatch> batch;
    std::shared_ptr<FolderListing> opened; // the listing, when this step opened it
    bool ended = false;
    bool stopped = false;
    OpenFailure failure = OpenFailure::None;
    bool on_kernel_file_system = false;
};

// Lists up to a batch of names of a claimed folder, with the metadata that comes with the
// listing, opening the folder first when `listing` is null. Outside the lock: this is where the
// system is asked.
ListedNames list_names(Shared& shared, const ReadAheadFolder& folder,
                       std::shared_ptr<FolderListing> listing, const std::stop_token& stop) {
    ListedNames listed;
    const StepWatch watch;
    if (!listing) {
        FolderListing opened = open_folder(shared, folder);
        if (!opened.is_open()) {
            listed.failure = opened.failure();
            listed.ended = listed.failure != OpenFailure::ProcessLimit;
            return listed;
        }
        if (folder.may_be_kernel && opened.on_kernel_file_system()) {
            listed.on_kernel_file_system = true;
            listed.ended = true;
            return listed;
        }
        listing = std::make_shared<FolderListing>(std::move(opened));
        listed.opened = listing;
    }
    auto batch = std::make_unique<ReadBatch>();
    while (batch->entries.size() < batch_entries) {
        if (stop.stop_requested()) {
            listed.stopped = true;
            return listed;
        }
        if (!listing->next()) {
            listed.ended = true;
            break;
        }
        ReadEntry& entry = batch->entries.emplace_back();
        entry.name_is_text = listing->append_name_text(batch->texts);
        listing->append_system_name(batch->system_names);
        entry.text_end = static_cast<std::uint32_t>(batch->texts.size());
        entry.system_end = static_cast<std::uint32_t>(batch->system_names.size());
        // The filter sees the name's own bytes; only the last component of a path counts.
        entry.matches_filter = matches_filter(listing->native_name(), shared.options.filter);
        entry.has_metadata = listing->listed_metadata(entry.metadata);
    }
    note_step(shared, watch);
    listed.batch = std::move(batch);
    return listed;
}

// Opens a subfolder just found, while its parent's listing is sure to be open, when the
// descriptors set aside for reading ahead allow: opened later, it may need its parent opened
// once more. Before the subfolder is shared, so outside the lock.
void open_ahead(Shared& shared, ReadAheadFolder& folder, const FolderListing& parent) {
    if (shared.descriptors_short.load(std::memory_order_relaxed)) {
        return;
    }
    if (shared.helper_open.fetch_add(1, std::memory_order_relaxed) >= shared.most_helper_open) {
        shared.helper_open.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    FolderListing opened = parent.open_child(folder.name);
    if (!opened.is_open()) {
        const std::lock_guard lock(shared.mutex);
        --shared.helper_open;
        shared.announce_to_walk();
        // Unreadable: found so again when the folder is listed. Short of descriptors: the walk
        // opens it when it enters it.
        if (opened.failure() == OpenFailure::ProcessLimit) {
            shared.descriptors_short = true;
        }
        return;
    }
    if (folder.may_be_kernel && opened.on_kernel_file_system()) {
        folder.on_kernel_file_system = true;
        folder.listing_ended = true;
        shared.helper_open.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    folder.listing = std::make_shared<FolderListing>(std::move(opened));
    folder.opened_by_helper = true;
}

// Reads the metadata the listing did not give and makes the subfolders to read, opening them
// ahead where it may. False when stopped half-way.
bool read_metadata(Shared& shared, const std::shared_ptr<ReadAheadFolder>& folder,
                   const FolderListing& listing, ReadBatch& batch, const std::stop_token& stop) {
    const StepWatch watch;
    platform::SystemPath name;
    for (std::size_t i = 0; i < batch.entries.size(); ++i) {
        if (stop.stop_requested()) {
            return false;
        }
        ReadEntry& entry = batch.entries[i];
        name.assign(batch.system_name(i));
        if (!entry.has_metadata) {
            // Broken link, access denied, vanished: the entry stays without metadata.
            entry.has_metadata = listing.read_metadata_of(name, entry.metadata);
        }
        if (entry.has_metadata && entry.metadata.is_dir &&
            folder->depth < shared.options.max_depth) {
            const bool other_file_system =
                shared.options.skip_kernel_file_systems && entry.metadata.device != folder->device;
            entry.folder = std::make_shared<ReadAheadFolder>(folder, name, entry.metadata.device,
                                                             other_file_system);
            open_ahead(shared, *entry.folder, listing);
        }
    }
    note_step(shared, watch);
    return true;
}

// Whether helpers may still work on this folder.
bool wanted(const Shared& shared, const ReadAheadFolder& folder) {
    if (shared.entering_stopped && !folder.entered) {
        return false;
    }
    // The walk is done with a parent that is gone, so it never enters this folder.
    return folder.depth == 0 || !folder.parent.expired();
}

// Under the lock: the folder, opened ahead of the walk, no longer holds one of the read-ahead's
// descriptors; the walk may be waiting for one.
void give_back_descriptor(Shared& shared, ReadAheadFolder& folder) {
    if (!folder.opened_by_helper) {
        return;
    }
    folder.opened_by_helper = false;
    --shared.helper_open;
    shared.announce_to_walk();
}

// Under the lock: the folder's listing, once nothing needs it any more, to be closed outside the
// lock.
std::shared_ptr<FolderListing> take_if_done(Shared& shared, ReadAheadFolder& folder) {
    if (!folder.listing_ended || folder.listing_claimed || folder.unready != 0 ||
        folder.walk_inside) {
        return nullptr;
    }
    give_back_descriptor(shared, folder);
    return std::move(folder.listing);
}

// Under the lock: the listing of a folder that no one will read further, to be closed outside
// the lock. What other threads still do with it ends when they let go of their share.
std::shared_ptr<FolderListing> drop_listing(Shared& shared, ReadAheadFolder& folder) {
    if (folder.listing_claimed) {
        return nullptr; // its claimant drops it when it publishes
    }
    folder.listing_ended = true;
    give_back_descriptor(shared, folder);
    return std::move(folder.listing);
}

void queue_to_list(Shared& shared, const std::shared_ptr<ReadAheadFolder>& folder) {
    if (!folder->queued && !folder->listing_ended && !folder->listing_claimed &&
        wanted(shared, *folder)) {
        folder->queued = true;
        shared.to_list.push_back(folder);
    }
}

// Under the lock, once descriptors are short: the folders opened ahead whose listing has not
// begun are closed, to be opened again when the walk enters them. Their listings, to be closed
// outside the lock.
std::vector<std::shared_ptr<FolderListing>> close_unbegun_folders(Shared& shared) {
    std::vector<std::shared_ptr<FolderListing>> closed;
    for (const std::shared_ptr<ReadAheadFolder>& folder : shared.to_list) {
        if (folder->listing && !folder->listing_claimed && !folder->names_listed &&
            folder->opened_by_helper) {
            give_back_descriptor(shared, *folder);
            closed.push_back(std::move(folder->listing));
        }
    }
    return closed;
}

// Under the lock: a claimed listing step is over.
std::shared_ptr<FolderListing>
publish_names(Shared& shared, const std::shared_ptr<ReadAheadFolder>& folder, ListedNames listed) {
    folder->listing_claimed = false;
    if (listed.opened) {
        folder->listing = std::move(listed.opened);
    }
    if (listed.failure == OpenFailure::ProcessLimit) {
        // Left for the walk, which opens it itself when it enters it.
        shared.descriptors_short = true;
        give_back_descriptor(shared, *folder);
        shared.announce_to_walk();
        return nullptr;
    }
    folder->on_kernel_file_system = folder->on_kernel_file_system || listed.on_kernel_file_system;
    folder->listing_ended = folder->listing_ended || listed.ended;
    folder->names_listed = true;
    if (listed.batch && !listed.batch->entries.empty()) {
        ReadBatch* batch = listed.batch.get();
        const std::size_t count = batch->entries.size();
        folder->batches.push_back(
            ListedBatch{std::move(listed.batch), CountedEntries(shared.buffered, count)});
        ++folder->unready;
        shared.to_read.emplace_back(folder, batch);
    }
    if (!wanted(shared, *folder)) {
        shared.announce_to_walk();
        return drop_listing(shared, *folder);
    }
    queue_to_list(shared, folder);
    work_added(shared);
    shared.announce_to_walk();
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
std::shared_ptr<FolderListing> publish_metadata(Shared& shared, ReadAheadFolder& folder,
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
        work_added(shared);
    }
    shared.announce_to_walk();
    return take_if_done(shared, folder);
}

// Under the lock: a listed batch whose metadata a helper may read, claimed, with the listing to
// read it by.
struct ClaimedBatch {
    std::shared_ptr<ReadAheadFolder> folder;
    ReadBatch* batch = nullptr;
    std::shared_ptr<FolderListing> listing;
};
ClaimedBatch claim_batch_to_read(Shared& shared) {
    while (!shared.to_read.empty()) {
        auto [folder, batch] = std::move(shared.to_read.front());
        shared.to_read.pop_front();
        ListedBatch* listed = find_batch(*folder, batch);
        if (listed != nullptr && !listed->claimed && folder->listing && wanted(shared, *folder)) {
            listed->claimed = true;
            std::shared_ptr<FolderListing> listing = folder->listing;
            return {std::move(folder), batch, std::move(listing)};
        }
    }
    return {};
}

// Under the lock: a folder a helper may list further, claimed.
std::shared_ptr<ReadAheadFolder> claim_folder_to_list(Shared& shared) {
    const bool far_enough_ahead =
        shared.buffered->load(std::memory_order_relaxed) >= read_ahead_entries;
    while (!shared.to_list.empty()) {
        std::shared_ptr<ReadAheadFolder>& top = shared.to_list.back();
        const bool open = top->listing != nullptr;
        if (top->listing_claimed || top->listing_ended || !wanted(shared, *top) ||
            (shared.descriptors_short && !open)) {
            top->queued = false;
            shared.to_list.pop_back();
            continue;
        }
        // Short of descriptors, every open folder is listed to its end, so that it is closed.
        if (!shared.descriptors_short) {
            if (far_enough_ahead || top->batches.size() >= batches_ahead_in_a_folder) {
                return nullptr;
            }
            if (!open && shared.helper_open >= shared.most_helper_open) {
                return nullptr; // opening it would hold one folder too many open
            }
        }
        std::shared_ptr<ReadAheadFolder> folder = std::move(top);
        shared.to_list.pop_back();
        folder->queued = false;
        folder->listing_claimed = true;
        if (!open) {
            folder->opened_by_helper = true;
            ++shared.helper_open;
        }
        return folder;
    }
    return nullptr;
}

// What one piece of shared work came to.
enum class Worked { Done, Nothing, Stopped };

// Under the lock, which it lets go of while it asks the system: reads the metadata of a listed
// batch, or lists a folder further, whichever the helpers' queues hold first.
Worked work_once(Shared& shared, Lock& lock, const std::stop_token& stop) {
    std::shared_ptr<FolderListing> done;
    if (ClaimedBatch claimed = claim_batch_to_read(shared); claimed.batch != nullptr) {
        lock.unlock();
        const bool read =
            read_metadata(shared, claimed.folder, *claimed.listing, *claimed.batch, stop);
        claimed.listing.reset();
        lock.lock();
        if (!read) {
            return Worked::Stopped;
        }
        done = publish_metadata(shared, *claimed.folder, *claimed.batch);
    } else if (std::shared_ptr<ReadAheadFolder> folder = claim_folder_to_list(shared)) {
        std::shared_ptr<FolderListing> listing = folder->listing;
        lock.unlock();
        ListedNames listed = list_names(shared, *folder, std::move(listing), stop);
        lock.lock();
        if (listed.stopped) {
            return Worked::Stopped;
        }
        done = publish_names(shared, folder, std::move(listed));
    } else {
        return Worked::Nothing;
    }
    if (done) {
        lock.unlock();
        done.reset();
        lock.lock();
    }
    return Worked::Done;
}

void help(const std::shared_ptr<Shared>& shared) {
    keep_this_thread_off(shared->options.walk_core, shared->cores);
    const std::stop_token finished = shared->finished.get_token();
    Lock lock(shared->mutex);
    while (!finished.stop_requested()) {
        const Worked worked = work_once(*shared, lock, finished);
        if (worked == Worked::Stopped) {
            break;
        }
        if (worked == Worked::Done) {
            continue;
        }
        const std::uint64_t seen = shared->work_generation;
        ++shared->helpers_idle;
        const bool woken = shared->helper_wakes.wait_for(
            lock, finished, helper_idle_end, [&] { return shared->work_generation != seen; });
        --shared->helpers_idle;
        if (!woken) {
            break; // no work for a while: another helper starts when there is
        }
    }
    --shared->helpers_running;
}

std::size_t helper_open_limit() {
    const std::size_t limit = open_file_limit();
    return std::clamp<std::size_t>(limit / share_of_open_file_limit, 1, most_helper_open_folders);
}

} // namespace

bool start_detached_thread(std::function<void()> body) {
    try {
        // Detached: each owns what it shares, so a helper blocked on a hung mount can be left
        // behind when the scan ends.
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

FolderReadAhead::FolderReadAhead(const platform::SystemPath& root, FolderListing opened_root,
                                 ReadAheadOptions options)
    : shared_(std::make_shared<Shared>(std::move(options), helper_open_limit())),
      root_(std::make_shared<ReadAheadFolder>(root,
                                              opened_root.is_open() ? opened_root.device() : 0)) {
    if (opened_root.is_open()) {
        root_->listing = std::make_shared<FolderListing>(std::move(opened_root));
    } else {
        root_->listing_ended = true; // nothing to list, nothing reported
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
    folder.walk_inside = true;
    unsigned failed_opens_alone = 0; // opens that failed with no helper holding a descriptor
    for (;;) {
        if (stop.stop_requested()) {
            return nullptr;
        }
        if (!folder.batches.empty() && folder.batches.front().ready) {
            ListedBatch taken = std::move(folder.batches.front());
            folder.batches.pop_front();
            taken.counted.release();
            work_added(shared); // room to read further ahead
            return std::move(taken.batch);
        }
        std::shared_ptr<FolderListing> done;
        // What the walk waits for and no other thread has begun, it reads itself: first the
        // metadata of a listed batch, then more names.
        const auto unread = std::find_if(folder.batches.begin(), folder.batches.end(),
                                         [](const ListedBatch& b) { return !b.claimed; });
        if (unread != folder.batches.end()) {
            unread->claimed = true;
            ReadBatch& batch = *unread->batch;
            const std::shared_ptr<FolderListing> listing = folder.listing;
            lock.unlock();
            const bool read = read_metadata(shared, entered, *listing, batch, stop);
            lock.lock();
            if (!read) {
                return nullptr;
            }
            done = publish_metadata(shared, folder, batch);
        } else if (!folder.listing_claimed && !folder.listing_ended) {
            folder.listing_claimed = true;
            std::shared_ptr<FolderListing> listing = folder.listing;
            lock.unlock();
            ListedNames listed = list_names(shared, folder, std::move(listing), stop);
            lock.lock();
            if (listed.stopped) {
                return nullptr;
            }
            if (listed.failure == OpenFailure::ProcessLimit) {
                folder.listing_claimed = false;
                shared.descriptors_short = true;
                std::vector<std::shared_ptr<FolderListing>> closed = close_unbegun_folders(shared);
                if (!closed.empty()) {
                    lock.unlock();
                    closed.clear();
                    lock.lock();
                    continue; // try again with those descriptors free
                }
                if (shared.helper_open == 0) {
                    // Nothing of the read-ahead holds a descriptor: once more, and then the
                    // folder cannot be read, as it could not be on one thread.
                    folder.listing_ended = ++failed_opens_alone > 1;
                    continue;
                }
                // The open folders are listed to their end, and so closed; the walk takes its
                // share of that, as no helper may be left to do it.
                const Worked worked = work_once(shared, lock, stop);
                if (worked == Worked::Stopped) {
                    return nullptr;
                }
                if (worked == Worked::Nothing) {
                    // What is left is claimed by helpers; a descriptor given back outside the
                    // lock tells no one, hence the bound on the wait.
                    const std::size_t open_now = shared.helper_open;
                    shared.walk_waiting = true;
                    shared.walk_wakes.wait_for(lock, stop, descriptor_recheck,
                                               [&] { return shared.helper_open < open_now; });
                    shared.walk_waiting = false;
                }
                continue;
            }
            done = publish_names(shared, entered, std::move(listed));
        } else if (folder.batches.empty() && folder.listing_ended) {
            return nullptr;
        } else {
            // A helper is reading what the walk needs next, which takes it some microseconds:
            // with a processor of its own the walk watches for it rather than sleep, as being
            // woken takes about as long again.
            const std::uint64_t seen = shared.walk_generation.load(std::memory_order_relaxed);
            if (shared.options.most_helpers > 0) {
                lock.unlock();
                const Clock::time_point give_up = Clock::now() + walk_watches_at_most;
                while (shared.walk_generation.load(std::memory_order_acquire) == seen &&
                       Clock::now() < give_up) {
                    std::this_thread::yield();
                }
                lock.lock();
            }
            shared.walk_waiting = true;
            shared.walk_wakes.wait(lock, stop, [&] { return shared.walk_generation != seen; });
            shared.walk_waiting = false;
            continue;
        }
        if (done) {
            lock.unlock();
            done.reset();
            lock.lock();
        }
    }
}

void FolderReadAhead::leave(const std::shared_ptr<ReadAheadFolder>& folder) {
    std::shared_ptr<FolderListing> done;
    {
        const std::lock_guard lock(shared_->mutex);
        folder->walk_inside = false;
        done = take_if_done(*shared_, *folder);
    }
    // Closed here, outside the lock.
}

bool FolderReadAhead::on_kernel_file_system(const ReadAheadFolder& folder) {
    const std::lock_guard lock(shared_->mutex);
    return folder.on_kernel_file_system;
}

void FolderReadAhead::stop_entering_folders() {
    std::vector<std::shared_ptr<ReadAheadFolder>> dropped;
    decltype(Shared::to_read) dropped_reads;
    std::vector<std::shared_ptr<FolderListing>> closed;
    {
        const std::lock_guard lock(shared_->mutex);
        Shared& shared = *shared_;
        shared.entering_stopped = true;
        dropped.swap(shared.to_list);
        for (const auto& folder : dropped) {
            folder->queued = false;
            if (folder->entered) {
                queue_to_list(shared, folder);
            } else {
                closed.push_back(drop_listing(shared, *folder));
            }
        }
        dropped_reads.swap(shared.to_read);
        for (auto& read : dropped_reads) {
            if (read.first->entered) {
                shared.to_read.push_back(std::move(read));
            } else {
                closed.push_back(drop_listing(shared, *read.first));
            }
        }
        shared.announce_to_walk();
    }
    // Folders read ahead are closed here, outside the lock.
}

} // namespace vantory::scan_detail
