#pragma once

// Helpers shared by the scanner and tool tests: a straightforward reference walk that follows
// the scanning rules step by step (by path, following links, in the listing's order).

#include "scan/file_info.h"
#include "scan/file_list.h"

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vantory::testing {

// The names in one folder, as text, in the order the system's listing delivers them.
std::vector<std::string> listing_names(const std::string& folder);

// The walk written out plainly with std::filesystem: a directory iterator, the status and time
// of each entry by its joined path; the system path is the root's system form joined with each
// name as the system gives it; names repaired with
// the scanner's own UTF-8 repair (tested on its own in utf8_text_test.cpp).
std::vector<FileInfo> reference_scan(const std::string& root, const std::string& filter);

std::vector<std::string> paths_of(const std::vector<FileInfo>& list);

// The scanner's list for `root`; a failed scan is a test failure and gives an empty list.
std::vector<FileInfo> scan(const std::string& root, const std::string& filter = "*",
                           std::stop_token stop = {});

// Where two lists first differ, in words; empty when they hold the same entries in the same
// order (text, size, kind, time and system path).
std::string first_difference(const FileList& expected, const FileList& actual);

// Why the folder at `position` of a list in walk order was recorded but not listed, worked out
// from the list alone: a folder six levels below `root` is too deep, and one at index i was
// entered, if at all, with i + 1 records in the list. Nothing for a listed folder or a file.
std::optional<UnlistedReason> unlisted_reason_in(const FileList& list, std::size_t position,
                                                 const std::string& root);

// The entry of `list` whose path text is `path`, or nullptr.
const FileInfo* find_path(const std::vector<FileInfo>& list, const std::string& path);

} // namespace vantory::testing
