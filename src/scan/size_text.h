#pragma once

#include "scan/file_info.h"
#include "scan/size_unit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantory {

// 2^-10, 2^-20 or 2^-30: multiplying by it is an exact division by the unit's size.
double unit_factor(SizeUnit unit);

// The byte count in the unit with exactly two decimals, ties to even on the exact binary value.
std::string amount_text(std::uint64_t bytes, SizeUnit unit);

// "[DIR] {path}" for a folder, "{amount} {unit} - {path}" for a file.
std::string entry_row_text(const FileInfo& entry, SizeUnit unit);

// "Scan complete! {files} files, {dirs} dirs. Size: {amount} {unit}". The total saturates at the
// largest 64-bit value instead of wrapping.
std::string scan_summary(const std::vector<FileInfo>& files, SizeUnit unit);

} // namespace vantory
