#pragma once

#include <string>
#include <string_view>

// UTF-8 checks, repair and conversions.
namespace vantory::platform {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The bytes with each maximal subpart of an ill-formed sequence replaced by U+FFFD, as the
// Unicode standard recommends.
std::string repair_utf8(std::string_view bytes);

// Appends the bytes to `out`, repaired as by repair_utf8, without a temporary string.
void append_repaired_utf8(std::string& out, std::string_view bytes);

// Appends one code point's UTF-8 bytes; a surrogate gives its 3-byte form, which is not valid
// UTF-8.
void append_code_point_utf8(std::string& out, char32_t code_point);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view units);

// UTF-8 to UTF-16; each maximal ill-formed subpart becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view bytes);

} // namespace vantory::platform
