#pragma once

#include "scan/file_info.h"
#include "scan/sort_order.h"

#include <vector>

namespace vantory {

// Sorts in place and stably: records that tie keep their previous relative order. Names compare
// by the UTF-8 bytes of the Unicode full lowercase mapping of the whole path.
void sort_files(std::vector<FileInfo>& files, SortOrder order);

} // namespace vantory
