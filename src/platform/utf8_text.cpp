#include "platform/utf8_text.h"

#include <cstdint>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace vantory::platform {

namespace {

constexpr std::string_view replacement_utf8 = "\xEF\xBF\xBD";

const std::uint8_t* unsigned_bytes(std::string_view bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

} // namespace

// ICU's U8_NEXT stops an ill-formed sequence at the end of its maximal subpart and gives a
// negative code point for it, which is exactly the unit the repair replaces.

bool is_valid_utf8(std::string_view bytes) {
    const std::uint8_t* data = unsigned_bytes(bytes);
    for (std::size_t at = 0; at < bytes.size();) {
        UChar32 code_point;
        U8_NEXT(data, at, bytes.size(), code_point);
        if (code_point < 0) {
            return false;
        }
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
    // Well-formed runs are copied whole: this runs for every name a scan meets.
    const std::uint8_t* data = unsigned_bytes(bytes);
    std::size_t run_start = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t start = at;
        UChar32 code_point;
        U8_NEXT(data, at, bytes.size(), code_point);
        if (code_point < 0) {
            out.append(bytes.substr(run_start, start - run_start));
            out.append(replacement_utf8);
            run_start = at;
        }
    }
    out.append(bytes.substr(run_start));
}

void append_code_point_utf8(std::string& out, char32_t code_point) {
    std::uint8_t buffer[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, code_point);
    out.append(reinterpret_cast<const char*>(buffer), length);
}

std::string utf16_to_utf8(std::u16string_view units) {
    // ICU lengths are 32-bit, far above any path or system message; an unpaired surrogate
    // becomes U+FFFD.
    std::string out;
    icu::UnicodeString(false, units.data(), static_cast<std::int32_t>(units.size()))
        .toUTF8String(out);
    return out;
}

std::u16string utf8_to_utf16(std::string_view bytes) {
    // ICU replaces each maximal ill-formed subpart by one U+FFFD, as the repair above does.
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(
        icu::StringPiece(bytes.data(), static_cast<std::int32_t>(bytes.size())));
    return std::u16string(units.getBuffer(), static_cast<std::size_t>(units.length()));
}

} // namespace vantory::platform
