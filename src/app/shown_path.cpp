#include "app/shown_path.h"

#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace vantory {

namespace {

bool is_disguising(UChar32 code_point) {
    switch (u_charType(code_point)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    default:
        // Every bidi control is in Cf today; checked apart in case a later Unicode moves one.
        return u_hasBinaryProperty(code_point, UCHAR_BIDI_CONTROL);
    }
}

void append_escape(std::string& out, UChar32 code_point) {
    switch (code_point) {
    case U'\t':
        out += "\\t";
        return;
    case U'\n':
        out += "\\n";
        return;
    case U'\r':
        out += "\\r";
        return;
    }
    constexpr std::string_view hex_digits = "0123456789ABCDEF";
    // Format characters beyond U+FFFF (tag characters, musical formatting) need more than four
    // digits; "\U" and eight keeps the four-digit form unambiguous.
    const bool basic_plane = code_point <= 0xFFFF;
    out += basic_plane ? "\\u" : "\\U";
    for (int shift = basic_plane ? 12 : 28; shift >= 0; shift -= 4) {
        out += hex_digits[static_cast<std::size_t>((code_point >> shift) & 0xF)];
    }
}

} // namespace

std::string shown_path(std::string_view path) {
    // Copies runs without escapes whole: this runs for every row drawn.
    const auto* data = reinterpret_cast<const std::uint8_t*>(path.data());
    std::string out;
    out.reserve(path.size());
    std::size_t run_start = 0;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t start = at;
        UChar32 code_point;
        U8_NEXT(data, at, path.size(), code_point);
        if (code_point < 0 || !is_disguising(code_point)) {
            continue;
        }
        out.append(path.substr(run_start, start - run_start));
        append_escape(out, code_point);
        run_start = at;
    }
    out.append(path.substr(run_start));
    return out;
}

} // namespace vantory
