#pragma once

#include "scan/folder_totals.h"
#include "scan/size_unit.h"
#include "scan/unlisted_folders.h"

#include <optional>
#include <string>
#include <vector>

namespace vantory {

// The lines that say how many folders a scan recorded without listing them, one for each reason
// that applies: "56 folders not listed: six levels below the folder scanned". None when the
// list is the whole tree.
std::vector<std::string> unlisted_folder_lines(const UnlistedFolders& unlisted);

// What a folder's row tells beside its text: what the list holds below it, its size in `unit`
// as the rows write sizes ("9.81 MB in 10,050 files and 0 folders listed below"), or, for a
// folder the scan recorded without listing it, that and why.
std::string folder_details(const FolderContents& below, std::optional<UnlistedReason> unlisted,
                           SizeUnit unit);

} // namespace vantory
