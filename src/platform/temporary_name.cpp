#include "platform/temporary_name.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <random>
#include <string_view>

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

bool is_hexadecimal_digit(SystemPath::value_type unit) {
    return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'f');
}

} // namespace

SystemPath temporary_name(const SystemPath& target_name) {
    // Built piece by piece: a chain of + makes GCC 12 at -O3 warn falsely (-Wrestrict).
    SystemPath name = ascii(".");
    name += target_name;
    name += ascii(".");
    name += ascii(hexadecimal(random_number()));
    name += ascii(".tmp");
    return name;
}

bool is_temporary_name(const SystemPath& name, const SystemPath& target_name) {
    const SystemPath prefix = ascii(".") + target_name + ascii(".");
    const SystemPath suffix = ascii(".tmp");
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return false;
    }
    // The random digits, or the process id and counter of an earlier version's name.
    const auto middle = std::basic_string_view<SystemPath::value_type>(name).substr(
        prefix.size(), name.size() - prefix.size() - suffix.size());
    bool dotted_before = true;
    for (const SystemPath::value_type unit : middle) {
        const bool dot = unit == '.';
        if (!dot && !is_hexadecimal_digit(unit)) {
            return false;
        }
        if (dot && dotted_before) {
            return false;
        }
        dotted_before = dot;
    }
    return !dotted_before;
}

} // namespace vantory::platform
