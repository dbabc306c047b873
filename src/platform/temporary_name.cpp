#include "platform/temporary_name.h"

#include <string>
#include <string_view>

namespace vantory::platform {

namespace {

SystemPath ascii(std::string_view text) {
    return SystemPath(text.begin(), text.end());
}

// Reads a run of decimal digits at `at`, moving past it; nothing when there is none or it
// would not fit.
std::optional<std::uint64_t> read_decimal(const SystemPath& text, std::size_t& at) {
    const std::size_t start = at;
    std::uint64_t number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const auto digit = static_cast<std::uint64_t>(text[at] - '0');
        if (number > (UINT64_MAX - digit) / 10) {
            return std::nullopt;
        }
        number = number * 10 + digit;
    }
    if (at == start) {
        return std::nullopt;
    }
    return number;
}

bool read_literal(const SystemPath& text, std::size_t& at, const SystemPath& literal) {
    if (text.compare(at, literal.size(), literal) != 0) {
        return false;
    }
    at += literal.size();
    return true;
}

} // namespace

SystemPath temporary_name(const SystemPath& target_name, std::uint64_t process,
                          std::uint64_t counter) {
    // Built piece by piece: a chain of + makes GCC 12 at -O3 warn falsely (-Wrestrict).
    SystemPath name = ascii(".");
    name += target_name;
    name += ascii(".");
    name += ascii(std::to_string(process));
    name += ascii(".");
    name += ascii(std::to_string(counter));
    name += ascii(".tmp");
    return name;
}

std::optional<std::uint64_t> temporary_name_owner(const SystemPath& name,
                                                  const SystemPath& target_name) {
    std::size_t at = 0;
    if (!read_literal(name, at, ascii(".")) || !read_literal(name, at, target_name) ||
        !read_literal(name, at, ascii("."))) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> process = read_decimal(name, at);
    if (!process || !read_literal(name, at, ascii(".")) || !read_decimal(name, at) ||
        !read_literal(name, at, ascii(".tmp")) || at != name.size()) {
        return std::nullopt;
    }
    return process;
}

} // namespace vantory::platform
