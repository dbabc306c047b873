#pragma once

#include "platform/result.h"
#include "scan/file_list.h"
#include "scan/scan_progress.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vantory {

// Folders deeper than this below the root are recorded but not listed.
inline constexpr unsigned max_listed_depth = 5;
// A folder is listed only while the list holds at most this many records (tested on entering).
inline constexpr std::size_t soft_entry_limit = 10'000;

// Helper threads that may read folders ahead of the walk, even on one processor, once reads have
// waited on the storage rather than on a processor: a waiting read keeps no processor busy. More
// than this took the processors from one another on two.
inline constexpr unsigned helpers_waiting_on_storage = 3;

// How many threads a walk may read on beside its own.
struct WalkThreads {
    unsigned most_helpers = 0;         // while the reads keep processors busy
    unsigned most_helpers_waiting = 0; // once reads have waited on the storage
    // Starts a helper on a thread of its own, false when none could be started; empty: a
    // detached std::thread.
    std::function<bool(std::function<void()>)> start_helper;
};

// Walks `root` depth-first, pre-order, in the listing's own order, following links. Folders are
// always recorded; files only when their name passes `filter`. Unreadable parts are skipped.
// The list is in walk order. Returns promptly, with what was found so far, once `stop` is
// requested. When given, `progress` follows the walk: the entries read and the folder entered.
// Reads with default_walk_threads().
Result<FileList> scan_directory(const std::string& root, const std::string& filter,
                                std::stop_token stop = {}, ScanProgress* progress = nullptr);

// The same walk with the folders read on `threads` threads, the calling one among them, ahead of
// the walk; 0 walks on the calling thread alone, reading each folder as it is entered. The list
// is the same whatever the number. Reading threads left when the scan returns end on their own.
Result<FileList> scan_directory_on_threads(const std::string& root, const std::string& filter,
                                           unsigned threads, std::stop_token stop = {},
                                           ScanProgress* progress = nullptr);

// The same walk with folders read ahead on helper threads as the work wants, within `threads`;
// without, on the calling thread alone. The list is the same either way.
Result<FileList> scan_directory_with(const std::string& root, const std::string& filter,
                                     const std::optional<WalkThreads>& threads,
                                     std::stop_token stop = {}, ScanProgress* progress = nullptr);

// Helpers up to one fewer than the cores this process may run on, and a few more than that
// while reads wait on the storage.
WalkThreads default_walk_threads();

} // namespace vantory
