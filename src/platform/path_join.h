#pragma once

#include <string_view>

namespace vantory::platform {

// The separator the platform puts between a folder's path and an entry's name.
#ifdef _WIN32
inline constexpr char path_separator = '\\';
#else
inline constexpr char path_separator = '/';
#endif

// The platform's one join rule, for the text of a path (UTF-8) and for its system form (UTF-16 on
// Windows): a separator goes between a folder and a name unless the folder already ends in one
// or, on Windows, is a bare drive designator such as "C:", which names the drive's current
// folder.
template <class Char> bool needs_separator(std::basic_string_view<Char> folder) {
#ifdef _WIN32
    if (!folder.empty() && (folder.back() == Char('\\') || folder.back() == Char('/'))) {
        return false;
    }
    const bool bare_drive = folder.size() == 2 && folder[1] == Char(':') &&
                            ((folder[0] >= Char('A') && folder[0] <= Char('Z')) ||
                             (folder[0] >= Char('a') && folder[0] <= Char('z')));
    return !bare_drive;
#else
    return folder.empty() || folder.back() != Char('/');
#endif
}

// Appends a separator to `folder` where the join rule asks for one.
template <class String> void append_separator_if_needed(String& folder) {
    using Char = typename String::value_type;
    if (needs_separator(std::basic_string_view<Char>(folder))) {
        folder.push_back(Char(path_separator));
    }
}

} // namespace vantory::platform
