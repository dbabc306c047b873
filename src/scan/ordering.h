#pragma once

#include "scan/file_info.h"
#include "scan/file_list.h"
#include "scan/sort_order.h"

#include <cstdint>
#include <stop_token>
#include <vector>

namespace vantory {

// The list's records in `order`, stably: records that tie keep their relative order in the list.
// Names compare by the UTF-8 bytes of the Unicode full lowercase mapping of the whole path.
// Reads the list only, so it can run on a worker thread over a copy. Every order looks at `stop`
// as it goes and, once it is requested, soon returns the list's own order.
std::vector<std::uint32_t> sorted_records(const FileList& files, SortOrder order,
                                          std::stop_token stop = {});

// Sorts in place, as sorted_records orders.
void sort_files(FileList& files, SortOrder order);
void sort_files(std::vector<FileInfo>& files, SortOrder order);

} // namespace vantory
