#pragma once

#include "platform/system_path.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace vantory::testing {

// A path that holds one unit with no text form on this system, and the text the program shows
// for it, where that unit is U+FFFD.
struct NameWithoutText {
    platform::SystemPath system;
    std::string text;
};

// `before`, the byte 0xFF (POSIX) or an unpaired surrogate (Windows), then `after`.
inline NameWithoutText name_without_text(std::string_view before, std::string_view after) {
#ifdef _WIN32
    const platform::SystemPath::value_type no_text_form = 0xD800;
#else
    const platform::SystemPath::value_type no_text_form = '\xFF';
#endif
    platform::SystemPath system = platform::system_path_from_text(before);
    system += no_text_form;
    // The rest is units appended as they stand, like names found by a listing; in a verbatim
    // path only '\' separates.
    platform::SystemPath rest(after.begin(), after.end());
#ifdef _WIN32
    std::replace(rest.begin(), rest.end(), L'/', L'\\');
#endif
    system += rest;
    return {std::move(system), std::string(before) + "\xEF\xBF\xBD" + std::string(after)};
}

} // namespace vantory::testing
