/*
 * Gives the scan tests a second answer to hold the scanner's against, and helpers to compare and
 * search lists. The reference walk goes through std::filesystem and recurses folder by folder,
 * carrying each folder as a path to open, as text and as a system path, and appends to one list
 * that the first call owns. It uses the program's own matches_filter and path helpers, so it
 * checks the walk rather than those.
 */
#include "scan_test_support.h"

#include "platform/path_join.h"
#include "platform/system_path.h"
#include "platform/utf8_text.h"
#include "scan/name_filter.h"
#include "scan/scanner.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <sstream>

namespace vantory::testing {

namespace fs = std::filesystem;

namespace {

// The name's bytes as the scanner's filter sees them: the bytes themselves on POSIX, UTF-8 of
// the UTF-16 name on Windows.
std::string name_bytes(const fs::path& path) {
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

// `folder` is walked by the path the test gave; `system` is the same folder as the scanner names
// it (on Windows the verbatim form of the root, then each name as it stands).
void reference_folder(const fs::path& folder, const std::string& text,
                      const platform::SystemPath& system, const std::string& filter,
                      std::vector<FileInfo>& list, unsigned depth) {
    // The root's call has depth 0, so entries are recorded up to six names below it. This also
    // ends loops made by links, which are followed. The size is looked at only on entering a
    // folder, so one entered at 10,000 entries is still read to its end.
    if (depth > 5 || list.size() > 10'000) {
        return;
    }
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const fs::path path = it->path();
        const std::string name = name_bytes(path);
        const bool ends_in_separator = text.ends_with('/') || text.ends_with(path_separator);
        const std::string path_text =
            (ends_in_separator ? text : text + path_separator) + platform::repair_utf8(name);
        platform::SystemPath system_path = system;
        platform::append_separator_if_needed(system_path);
        // The name goes in unrepaired, unlike in path_text, so the path still names the real entry
        // when its bytes are not valid UTF-8.
        system_path += path.filename().native();
        std::error_code entry_error;
        const fs::file_status status = fs::status(path, entry_error); // follows links
        const fs::file_time_type time = fs::last_write_time(path, entry_error);
        // A link to nothing has no time to read and is skipped here.
        if (entry_error) {
            continue;
        }
        // floor rounds towards the past: 1.9 s after the epoch gives 1, and 0.5 s before it gives
        // -1, which is then raised to 0.
        const auto seconds =
            std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(time))
                .time_since_epoch()
                .count();
        const std::uint64_t modified = seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
        if (fs::is_directory(status)) {
            // Folders are recorded whatever the filter, and before what they hold.
            list.push_back(FileInfo{path_text, 0, true, modified, system_path});
            reference_folder(path, path_text, system_path, filter, list, depth + 1);
        } else if (matches_filter(name, filter)) {
            const std::uintmax_t size = fs::file_size(path, entry_error);
            if (!entry_error) {
                list.push_back(FileInfo{path_text, size, false, modified, system_path});
            }
        }
    }
}

} // namespace

std::vector<std::string> listing_names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        names.push_back(platform::repair_utf8(name_bytes(it->path())));
    }
    return names;
}

// The root itself gets no entry, and siblings stand in the order the file system gives them.
std::vector<FileInfo> reference_scan(const std::string& root, const std::string& filter) {
    std::vector<FileInfo> list;
    reference_folder(root, root, platform::system_path_from_text(root), filter, list, 0);
    return list;
}

std::vector<std::string> paths_of(const std::vector<FileInfo>& list) {
    std::vector<std::string> paths;
    paths.reserve(list.size());
    for (const FileInfo& file : list) {
        paths.push_back(file.path);
    }
    return paths;
}

std::vector<FileInfo> scan(const std::string& root, const std::string& filter,
                           std::stop_token stop) {
    auto result = scan_directory(root, filter, std::move(stop));
    EXPECT_TRUE(result.ok());
    // EXPECT_TRUE lets the test go on after a failure, so value() is read only when there is one.
    return result.ok() ? result.value().infos() : std::vector<FileInfo>{};
}

// Where two lists first differ, in words; empty when they hold the same entries in the same
// order (text, size, kind, time and system path).
std::string first_difference(const FileList& expected, const FileList& actual) {
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (!(expected.info(i) == actual.info(i))) {
            // Both paths can read the same here, when only the size, time or kind differs.
            return "entry " + std::to_string(i) + ": expected " + expected.info(i).path +
                   ", found " + actual.info(i).path;
        }
    }
    if (expected.size() != actual.size()) {
        std::ostringstream text;
        text << expected.size() << " entries expected, " << actual.size() << " found";
        if (common < actual.size()) {
            text << "; the first extra is " << actual.info(common).path;
        } else {
            text << "; the first missing is " << expected.info(common).path;
        }
        return text.str();
    }
    return {};
}

std::optional<UnlistedReason> unlisted_reason_in(const FileList& list, std::size_t position,
                                                 const std::string& root) {
    if (!list[position].is_dir) {
        return std::nullopt;
    }
    // Needs a path that starts with `root`. For root "/r", the path "/r/a/b" leaves "/a/b", which
    // is level 2.
    const std::string_view below = list[position].path.substr(root.size());
    const auto level = static_cast<unsigned>(
        std::count_if(below.begin(), below.end(), [](char c) { return c == '/' || c == '\\'; }));
    if (level > max_listed_depth) {
        return UnlistedReason::DepthLimit;
    }
    // `position` counts from 0, so the folder that is entry number soft_entry_limit still passes.
    // A folder past both limits is given DepthLimit, which is tested first.
    if (position + 1 > soft_entry_limit) {
        return UnlistedReason::EntryLimit;
    }
    return std::nullopt;
}

// The pointer leads into `list`, so it must not outlive the list or a change to it; nullptr means
// no entry has exactly this path.
const FileInfo* find_path(const std::vector<FileInfo>& list, const std::string& path) {
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const FileInfo& f) { return f.path == path; });
    return it == list.end() ? nullptr : &*it;
}

} // namespace vantory::testing
