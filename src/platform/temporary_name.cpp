#include "platform/temporary_name.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace vantory::platform {

namespace {

SystemPath ascii(std::string_view text) {
    return SystemPath(text.begin(), text.end());
}

std::uint64_t random_number() {
    std::random_device source;
    return (static_cast<std::uint64_t>(source()) << 32) ^ source();
}

// Exactly 16 digits, leading zeros kept.
std::string hexadecimal(std::uint64_t number) {
    std::array<char, 16> digits{};
    const auto [end, error] =
        std::to_chars(digits.data(), digits.data() + digits.size(), number, 16);
    const auto length = static_cast<std::size_t>(end - digits.data());
    return std::string(digits.size() - length, '0') + std::string(digits.data(), length);
}

SystemPath random_name(const SystemPath& target_name, std::string_view suffix) {
    // Built piece by piece: a chain of + makes GCC 12 at -O3 warn falsely (-Wrestrict).
    SystemPath name = ascii(".");
    name += target_name;
    name += ascii(".");
    name += ascii(hexadecimal(random_number()));
    name += ascii(suffix);
    return name;
}

using NameView = std::basic_string_view<SystemPath::value_type>;

bool is_hexadecimal_digit(SystemPath::value_type unit) {
    return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'f');
}

bool is_decimal_digit(SystemPath::value_type unit) {
    return unit >= '0' && unit <= '9';
}

// The random part this version writes: exactly 16 lowercase hexadecimal digits.
bool is_random_part(NameView text) {
    return text.size() == 16 && std::ranges::all_of(text, is_hexadecimal_digit);
}

// A number as std::to_string wrote it for an unsigned 64-bit value: decimal digits, no leading
// zero, no more than such a value holds.
bool is_written_number(NameView text) {
    if (text.empty() || text.size() > 20 || !std::ranges::all_of(text, is_decimal_digit) ||
        (text.size() > 1 && text.front() == '0')) {
        return false;
    }
    const std::string digits(text.begin(), text.end());
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() && end == digits.data() + digits.size();
}

// "<process id>.<counter>", the middle of an earlier version's names.
bool is_process_and_counter(NameView text) {
    const std::size_t dot = text.find('.');
    return dot != NameView::npos && is_written_number(text.substr(0, dot)) &&
           is_written_number(text.substr(dot + 1));
}

} // namespace

SystemPath temporary_name(const SystemPath& target_name) {
    return random_name(target_name, ".tmp");
}

SystemPath backup_name(const SystemPath& target_name) {
    return random_name(target_name, ".bak");
}

bool is_temporary_name(const SystemPath& name, const SystemPath& target_name) {
    const SystemPath prefix = ascii(".") + target_name + ascii(".");
    const SystemPath suffix = ascii(".tmp");
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return false;
    }
    const NameView middle =
        NameView(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return is_random_part(middle) || is_process_and_counter(middle);
}

} // namespace vantory::platform
