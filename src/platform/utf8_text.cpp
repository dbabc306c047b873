#include "platform/utf8_text.h"

#include <cstdint>

namespace vantory::platform {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

// One step of decoding: the code point (U+FFFD for an ill-formed subpart) and the bytes it used.
struct Decoded {
    char32_t code_point;
    std::size_t length;
    bool well_formed;
};

// Follows the table of well-formed byte sequences in the Unicode standard (3.9, table 3-7): the
// lead byte fixes how many continuation bytes follow and the range the first of them may take.
Decoded decode_one(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<std::uint8_t>(bytes[at]);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t continuation_count = 0;
    std::uint8_t first_low = 0x80;
    std::uint8_t first_high = 0xBF;
    char32_t code_point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation_count = 1;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation_count = 2;
        code_point = lead & 0x0F;
        if (lead == 0xE0) {
            first_low = 0xA0; // no overlong forms
        } else if (lead == 0xED) {
            first_high = 0x9F; // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuation_count = 3;
        code_point = lead & 0x07;
        if (lead == 0xF0) {
            first_low = 0x90; // no overlong forms
        } else if (lead == 0xF4) {
            first_high = 0x8F; // nothing past U+10FFFF
        }
    } else {
        return {replacement_character, 1, false};
    }

    std::size_t next = at + 1;
    for (std::size_t index = 0; index < continuation_count; ++index, ++next) {
        if (next >= bytes.size()) {
            return {replacement_character, next - at, false};
        }
        const auto byte = static_cast<std::uint8_t>(bytes[next]);
        const std::uint8_t low = index == 0 ? first_low : 0x80;
        const std::uint8_t high = index == 0 ? first_high : 0xBF;
        if (byte < low || byte > high) {
            return {replacement_character, next - at, false};
        }
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    return {code_point, next - at, true};
}

bool is_high_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

void append_code_point_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded step = decode_one(bytes, at);
        if (!step.well_formed) {
            return false;
        }
        at += step.length;
    }
    return true;
}

std::string repair_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    append_repaired_utf8(out, bytes);
    return out;
}

void append_repaired_utf8(std::string& out, std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded step = decode_one(bytes, at);
        if (step.well_formed) {
            out.append(bytes.substr(at, step.length));
        } else {
            append_code_point_utf8(out, replacement_character);
        }
        at += step.length;
    }
}

std::string utf16_to_utf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t at = 0; at < units.size(); ++at) {
        const char16_t unit = units[at];
        if (is_high_surrogate(unit) && at + 1 < units.size() && is_low_surrogate(units[at + 1])) {
            const char32_t high = unit - 0xD800;
            const char32_t low = units[at + 1] - 0xDC00;
            append_code_point_utf8(out, 0x10000 + ((high << 10) | low));
            ++at;
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            append_code_point_utf8(out, replacement_character);
        } else {
            append_code_point_utf8(out, unit);
        }
    }
    return out;
}

std::u16string utf8_to_utf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded step = decode_one(bytes, at);
        at += step.length;
        if (step.code_point < 0x10000) {
            out += static_cast<char16_t>(step.code_point);
            continue;
        }
        const char32_t offset = step.code_point - 0x10000;
        out += static_cast<char16_t>(0xD800 + (offset >> 10));
        out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
    return out;
}

} // namespace vantory::platform
