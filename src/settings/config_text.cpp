#include "settings/config_text.h"

#include "platform/utf8_text.h"
#include "settings/config_reader.h"

#include <nlohmann/json.hpp>

namespace vantory {

namespace {

// What JSON allows in a number; a span that holds anything else is not one the reader saw.
bool is_number_text(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789+-.eE") == std::string_view::npos;
}

std::string zero_padded(std::size_t length) {
    std::string zero(length, ' ');
    zero.front() = '0';
    return zero;
}

} // namespace

std::string config_to_text(const AppConfig& config) {
    const nlohmann::ordered_json record = {
        {"scan_filter", config.scan_filter},
        {"unit", name(config.unit)},
        {"default_path", config.default_path},
        {"default_sort", name(config.default_sort)},
    };
    // Non-ASCII stays raw UTF-8; bytes that are not UTF-8 become U+FFFD.
    return record.dump(2, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
}

std::optional<AppConfig> config_from_text(std::string_view text) {
    // The JSON library skips a byte-order mark and stops at a NUL byte; a settings file may hold
    // neither.
    if (text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos ||
        !platform::is_valid_utf8(text)) {
        return std::nullopt;
    }
    // An unknown key's number too large for a double (1e400) becomes a zero padded with blanks.
    std::string patched;
    std::string_view input = text;
    try {
        while (true) {
            ConfigReader reader;
            if (nlohmann::json::sax_parse(input, &reader, nlohmann::json::input_format_t::json,
                                          /*strict=*/true, /*ignore_comments=*/false)) {
                return reader.result();
            }
            const std::optional<ConfigReader::TextSpan> number = reader.skippable_number();
            if (!number || !is_number_text(input.substr(number->start, number->length))) {
                return std::nullopt;
            }
            if (patched.empty()) {
                patched = std::string(text);
            }
            patched.replace(number->start, number->length, zero_padded(number->length));
            input = patched;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vantory
