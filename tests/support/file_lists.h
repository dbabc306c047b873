#pragma once

#include "scan/file_info.h"
#include "scan/file_list.h"

#include <vector>

namespace vantory {

namespace testing {

// A list of these entries in this order, as a scan would have made it: an entry without a
// system path gets the one its text names now (on Windows, against the working folder).
FileList listed(const std::vector<FileInfo>& entries);

} // namespace testing

// The same entries in the same order, system paths resolved as testing::listed resolves them.
bool operator==(const FileList& list, const std::vector<FileInfo>& entries);

} // namespace vantory
