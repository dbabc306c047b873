/*
 * Repairs the text first, then copies it between two quotes one byte at a time. Bytes suffice
 * because those of a multi-byte UTF-8 character are all 0x80 or above, so none matches an escape.
 */
#include "settings/json_string.h"

#include "platform/utf8_text.h"

namespace vantory {

namespace {

void append_escaped(std::string& out, char byte) {
    switch (byte) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\r':
        out += "\\r";
        return;
    default:
        break;
    }
    // Where char is signed, 0xC3 would be negative and count as a control character; unsigned, it
    // is copied raw.
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0x20) {
        out += byte;
        return;
    }
    constexpr char hex_digits[] = "0123456789abcdef";
    out += "\\u00";
    out += hex_digits[code >> 4];
    out += hex_digits[code & 0x0F];
}

} // namespace

std::string json_string(std::string_view text) {
    const std::string repaired = platform::repair_utf8(text);
    std::string out;
    out.reserve(repaired.size() + 2);
    out += '"';
    for (char byte : repaired) {
        append_escaped(out, byte);
    }
    out += '"';
    return out;
}

} // namespace vantory
