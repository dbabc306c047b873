/*
 * Words the folders a scan left unlisted, in two forms: summary lines with a count for each
 * reason, and the detail text of a single folder's row. Both take the reason from
 * why_not_listed(), so a changed wording reaches both.
 */
#include "app/folder_texts.h"

#include "app/count_text.h"
#include "scan/size_text.h"

#include <string_view>

namespace vantory {

namespace {

// Why a folder was not listed, as the status panel and the folder's row say it; the first form
// is for one folder, the second for several.
struct Why {
    std::string_view one;
    std::string_view many;
};

// The views point at string literals, which last as long as the program, so returning them is
// fine. A value outside the three cases gives two empty views.
Why why_not_listed(UnlistedReason reason) {
    switch (reason) {
    case UnlistedReason::EntryLimit: {
        constexpr std::string_view why = "no folder is entered once 10,000 entries are listed";
        return {why, why};
    }
    case UnlistedReason::DepthLimit: {
        constexpr std::string_view why = "six levels below the folder scanned";
        return {why, why};
    }
    case UnlistedReason::KernelFileSystem:
        return {"it describes the running system, not files",
                "they describe the running system, not files"};
    }
    return {};
}

} // namespace

std::vector<std::string> unlisted_folder_lines(const UnlistedFolders& unlisted) {
    // The order here is the order of the lines. Counts of 0, 1 and 3 give two lines: the depth
    // limit's, then the kernel file system's with "they describe".
    const std::pair<std::uint64_t, UnlistedReason> counts[] = {
        {unlisted.entry_limit, UnlistedReason::EntryLimit},
        {unlisted.depth_limit, UnlistedReason::DepthLimit},
        {unlisted.kernel_file_system, UnlistedReason::KernelFileSystem},
    };
    std::vector<std::string> lines;
    for (const auto& [count, reason] : counts) {
        if (count == 0) {
            continue;
        }
        const Why why = why_not_listed(reason);
        lines.push_back(counted(count, "folder", "folders") +
                        " not listed: " + std::string(count == 1 ? why.one : why.many));
    }
    return lines;
}

std::string folder_details(const FolderContents& below, std::optional<UnlistedReason> unlisted,
                           SizeUnit unit) {
    // A reason takes precedence: `below` is then ignored. The text speaks of one folder, hence
    // `one`.
    if (unlisted) {
        return "Not listed: " + std::string(why_not_listed(*unlisted).one);
    }
    return amount_in_unit(below.bytes, unit) + " in " + counted(below.files, "file", "files") +
           " and " + counted(below.folders, "folder", "folders") + " listed below";
}

} // namespace vantory
