#pragma once

#include "platform/result.h"
#include "scan/file_list.h"
#include "scan/scan_progress.h"

#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

namespace vantory {

// Folders deeper than this below the root are recorded but not listed.
inline constexpr unsigned max_listed_depth = 5;
// A folder is listed only while the list holds at most this many records (tested on entering).
inline constexpr std::size_t soft_entry_limit = 10'000;

// Walks `root` depth-first, pre-order, in the listing's own order, following links. Folders are
// always recorded; files only when their name passes `filter`. Unreadable parts are skipped.
// The list is in walk order. Returns promptly, with what was found so far, once `stop` is
// requested. When given, `progress` follows the walk: the entries read and the folder entered.
// Reads on default_scan_threads() threads.
Result<FileList> scan_directory(const std::string& root, const std::string& filter,
                                std::stop_token stop = {}, ScanProgress* progress = nullptr);

// The same walk with the folders read on `threads` threads, the calling one among them, ahead of
// the walk; 0 walks on the calling thread alone, reading each folder as it is entered. The list
// is the same whatever the number. Reading threads left when the scan returns end on their own.
Result<FileList> scan_directory_on_threads(const std::string& root, const std::string& filter,
                                           unsigned threads, std::stop_token stop = {},
                                           ScanProgress* progress = nullptr);

// One thread per core this process may run on, or 0 (the walk alone) when it has one.
unsigned default_scan_threads();

} // namespace vantory
