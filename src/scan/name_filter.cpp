#include "scan/name_filter.h"

#include "platform/utf8_text.h"

#include <cstddef>

namespace vantory {

namespace {

#ifdef _WIN32
constexpr std::string_view path_separators = "/\\";
#else
constexpr std::string_view path_separators = "/";
#endif

constexpr char fold_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool matches_filter(std::string_view path, std::string_view filter) {
    // Only "*.ext" selects; "*.*" lets everything through.
    if (!filter.starts_with("*.") || filter == "*.*") {
        return true;
    }
    // The wanted extension: every leading "*." pair removed, nothing else interpreted.
    std::string_view wanted = filter;
    while (wanted.starts_with("*.")) {
        wanted.remove_prefix(2);
    }
    // The file's own name is the last component of the path.
    std::string_view name = path;
    if (const std::size_t cut = name.find_last_of(path_separators); cut != std::string_view::npos) {
        name.remove_prefix(cut + 1);
    }
    if (name == "..") {
        return false;
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return false; // no full stop, or nothing before the last one (".profile")
    }
    const std::string_view extension = name.substr(dot + 1);
    // Same byte length, equal with only A-Z folded. An extension that is not valid UTF-8 never
    // matches (tested last: it is the rare case and the length test is cheaper).
    if (extension.size() != wanted.size()) {
        return false;
    }
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (fold_ascii(extension[i]) != fold_ascii(wanted[i])) {
            return false;
        }
    }
    return platform::is_valid_utf8(extension);
}

} // namespace vantory
