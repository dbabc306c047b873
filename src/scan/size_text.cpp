#include "scan/size_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace vantory {

namespace {

// 10, 20 or 30: the unit is 2^shift bytes.
int unit_shift(SizeUnit unit) {
    switch (unit) {
    case SizeUnit::KB:
        return 10;
    case SizeUnit::MB:
        return 20;
    case SizeUnit::GB:
        return 30;
    }
    return 20;
}

// Below 2^53 a count is exact as a double, so the amount is bytes / 2^shift exactly and its
// hundredths can be rounded in integers: bytes * 100 stays below 2^60.
constexpr std::uint64_t exact_below = std::uint64_t{1} << 53;

void append_two_digits(std::string& out, std::uint64_t value) {
    out.push_back(static_cast<char>('0' + value / 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

// Appends the amount text: the count as a double (rounded to nearest), divided exactly by the
// unit, in fixed notation with two decimals, rounded half to even on that exact binary value.
// Every file's row has one, so the common case takes integer steps instead of to_chars.
void append_amount(std::string& out, std::uint64_t bytes, SizeUnit unit) {
    const int shift = unit_shift(unit);
    char buffer[64]; // at most 2^64 * 2^-10 < 10^17: 17 digits, a point and 2 decimals
    if (bytes < exact_below) {
        const std::uint64_t scaled = bytes * 100;
        std::uint64_t hundredths = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (hundredths & 1) != 0)) {
            ++hundredths;
        }
        const auto whole = std::to_chars(buffer, buffer + sizeof buffer, hundredths / 100);
        out.append(buffer, whole.ptr);
        out.push_back('.');
        append_two_digits(out, hundredths % 100);
        return;
    }
    const double amount = std::ldexp(static_cast<double>(bytes), -shift);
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

std::string amount_in_unit(std::uint64_t bytes, SizeUnit unit) {
    std::string out;
    append_amount(out, bytes, unit);
    out.push_back(' ');
    out.append(label(unit));
    return out;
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
