// The UTF-8 repair against ICU's conversions with U+FFFD substitution, which also replace each
// maximal ill-formed subpart with one U+FFFD: the repaired text is always valid UTF-8, valid
// input comes back unchanged, and both agree on every byte string, read as UTF-8 or as UTF-16.

#include "platform/utf8_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unicode/ustring.h>

namespace {

struct IcuReading {
    std::u16string text;
    std::int32_t substitutions = 0;
};

IcuReading icu_read(std::string_view bytes) {
    IcuReading reading;
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    const auto size = static_cast<std::int32_t>(bytes.size());
    u_strFromUTF8WithSub(nullptr, 0, &length, bytes.data(), size, 0xFFFD, nullptr, &status);
    reading.text.resize(static_cast<std::size_t>(length));
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reading.text.data(), length, &length, bytes.data(), size, 0xFFFD,
                         &reading.substitutions, &status);
    if (U_FAILURE(status)) {
        std::abort();
    }
    return reading;
}

// UTF-16 to UTF-8 the ICU way, an unpaired surrogate becoming U+FFFD.
std::string icu_write(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    const auto size = static_cast<std::int32_t>(text.size());
    u_strToUTF8WithSub(nullptr, 0, &length, text.data(), size, 0xFFFD, nullptr, &status);
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), length, &length, text.data(), size, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) {
        std::abort();
    }
    return out;
}

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace platform = vantory::platform;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const IcuReading icu = icu_read(bytes);
    const bool valid = icu.substitutions == 0;

    const std::string repaired = platform::repair_utf8(bytes);
    check(icu_read(repaired).substitutions == 0);
    check(platform::is_valid_utf8(bytes) == valid);
    check(!valid || repaired == bytes);
    check(repaired == icu_write(icu.text));

    std::string appended = "/root/";
    platform::append_repaired_utf8(appended, bytes);
    check(appended == "/root/" + repaired);

    const std::u16string units = platform::utf8_to_utf16(bytes);
    check(units == icu.text);
    check(platform::utf16_to_utf8(units) == repaired);

    // The same bytes read as UTF-16 units, unpaired surrogates and all (a Windows file name).
    std::u16string raw(size / 2, u'\0');
    std::memcpy(raw.data(), data, raw.size() * sizeof(char16_t));
    const std::string from_raw = platform::utf16_to_utf8(raw);
    check(icu_read(from_raw).substitutions == 0);
    check(from_raw == icu_write(raw));
    return 0;
}
