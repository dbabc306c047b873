#pragma once

#include "scan/file_info.h"
#include "scan/file_list.h"
#include "scan/size_unit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantory {

// "[DIR] {path}" for a folder, "{amount} {unit} - {path}" for a file. The amount is the byte
// count in the unit with exactly two decimals, ties to even on the exact binary value.
std::string entry_row_text(const FileEntry& entry, SizeUnit unit);
std::string entry_row_text(const FileInfo& entry, SizeUnit unit);
// The same text, appended to `out`.
void append_entry_row_text(std::string& out, const FileEntry& entry, SizeUnit unit);

// The amount text and the unit's label: "9.81 MB".
std::string amount_in_unit(std::uint64_t bytes, SizeUnit unit);

// "Scan complete! {files} files, {dirs} dirs. Size: {amount} {unit}". The total saturates at the
// largest 64-bit value instead of wrapping.
std::string scan_summary(const ListTotals& totals, SizeUnit unit);
std::string scan_summary(const FileList& files, SizeUnit unit);

} // namespace vantory
