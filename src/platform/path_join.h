#pragma once

#include <string_view>

namespace vantory::platform {

// The separator the platform puts between a folder's path and an entry's name.
#ifdef _WIN32
inline constexpr char path_separator = '\\';
#else
inline constexpr char path_separator = '/';
#endif

// Both separators count on Windows; only '/' elsewhere.
template <class Char> constexpr bool is_path_separator(Char c) {
#ifdef _WIN32
    return c == Char('\\') || c == Char('/');
#else
    return c == Char('/');
#endif
}

template <class Char> constexpr bool is_drive_letter(Char c) {
    return (c >= Char('A') && c <= Char('Z')) || (c >= Char('a') && c <= Char('z'));
}

// The platform's one join rule, for the text of a path (UTF-8) and for its system form (UTF-16 on
// Windows): a separator goes between a folder and a name unless the folder already ends in one
// or, on Windows, is a bare drive designator such as "C:", which names the drive's current
// folder.
template <class Char> bool needs_separator(std::basic_string_view<Char> folder) {
#ifdef _WIN32
    const bool bare_drive =
        folder.size() == 2 && is_drive_letter(folder[0]) && folder[1] == Char(':');
    return !bare_drive && (folder.empty() || !is_path_separator(folder.back()));
#else
    return folder.empty() || !is_path_separator(folder.back());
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
