#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace vantory {

// What a running walk has read so far. The walk writes it; another thread may read it at any
// time, so a window can show that a long scan is alive without slowing it down.
class ScanProgress {
public:
    struct Snapshot {
        std::size_t entries = 0; // entries whose metadata has been read
        std::string folder;      // the folder being read, as the list shows paths

        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

    // Called by the one thread that walks; a plain store, as only that thread counts.
    void set_entries(std::size_t entries) { entries_.store(entries, std::memory_order_relaxed); }
    void set_folder(std::string_view folder) {
        const std::lock_guard lock(mutex_);
        folder_.assign(folder);
    }

    Snapshot snapshot() const {
        Snapshot now;
        now.entries = entries_.load(std::memory_order_relaxed);
        const std::lock_guard lock(mutex_);
        now.folder = folder_;
        return now;
    }

private:
    std::atomic<std::size_t> entries_{0};
    mutable std::mutex mutex_;
    std::string folder_;
};

} // namespace vantory
