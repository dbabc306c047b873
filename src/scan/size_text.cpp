#include "scan/size_text.h"

#include <charconv>
#include <system_error>

namespace vantory {

namespace {

// 2^-10, 2^-20 or 2^-30: multiplying by it is an exact division by the unit's size.
double unit_factor(SizeUnit unit) {
    switch (unit) {
    case SizeUnit::KB:
        return 0x1p-10;
    case SizeUnit::MB:
        return 0x1p-20;
    case SizeUnit::GB:
        return 0x1p-30;
    }
    return 0x1p-20;
}

// Appends the amount text: the count as a double (rounded to nearest), times the exact factor,
// in fixed notation with two decimals; to_chars rounds the exact binary value, ties to even.
void append_amount(std::string& out, std::uint64_t bytes, SizeUnit unit) {
    const double amount = static_cast<double>(bytes) * unit_factor(unit);
    char buffer[64]; // at most 2^64 * 2^-10 < 10^17: 17 digits, a point and 2 decimals
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed, 2);
    out.append(buffer, result.ec == std::errc{} ? result.ptr : buffer);
}

void append_count(std::string& out, std::uint64_t count) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, count);
    out.append(buffer, result.ptr);
}

} // namespace

void append_entry_row_text(std::string& out, const FileEntry& entry, SizeUnit unit) {
    if (entry.is_dir) {
        out.append("[DIR] ").append(entry.path);
        return;
    }
    append_amount(out, entry.size, unit);
    out.push_back(' ');
    out.append(label(unit));
    out.append(" - ").append(entry.path);
}

std::string entry_row_text(const FileEntry& entry, SizeUnit unit) {
    std::string out;
    out.reserve(32 + entry.path.size());
    append_entry_row_text(out, entry, unit);
    return out;
}

std::string entry_row_text(const FileInfo& entry, SizeUnit unit) {
    return entry_row_text(FileEntry{entry.path, entry.size, entry.is_dir, entry.modified}, unit);
}

std::string scan_summary(const ListTotals& totals, SizeUnit unit) {
    std::string out = "Scan complete! ";
    append_count(out, totals.files);
    out.append(" files, ");
    append_count(out, totals.dirs);
    out.append(" dirs. Size: ");
    append_amount(out, totals.bytes, unit);
    out.push_back(' ');
    out.append(label(unit));
    return out;
}

std::string scan_summary(const FileList& files, SizeUnit unit) {
    return scan_summary(files.totals(), unit);
}

} // namespace vantory
