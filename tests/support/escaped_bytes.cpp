/*
 * Renders arbitrary bytes as printable ASCII, one byte at a time and without regard to their
 * encoding.
 */
#include "support/escaped_bytes.h"

#include <cstdio>

namespace vantory::testing {

std::string escaped(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, E9 would otherwise be negative and fail to print as two digits.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, as \x5C, so a backslash in the result always starts an
        // escape.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out.push_back(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

} // namespace vantory::testing
