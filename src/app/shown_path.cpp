#include "app/shown_path.h"

#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace vantory {

namespace {

bool is_disguising(UChar32 code_point) {
    return u_charType(code_point) == U_CONTROL_CHAR ||
           u_hasBinaryProperty(code_point, UCHAR_BIDI_CONTROL);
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
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += hex_digits[static_cast<std::size_t>((code_point >> shift) & 0xF)];
    }
}

} // namespace

std::string shown_path(std::string_view path) {
    // Runs without anything to escape are copied whole: this runs for every row drawn.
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
