#include "settings/config_text.h"

#include "platform/utf8_text.h"
#include "settings/config_reader.h"

#include <nlohmann/json.hpp>

namespace vantory {

std::string config_to_text(const AppConfig& config) {
    const nlohmann::ordered_json record = {
        {"scan_filter", config.scan_filter},
        {"unit", name(config.unit)},
        {"default_path", config.default_path},
        {"default_sort", name(config.default_sort)},
    };
    // Non-ASCII stays raw UTF-8 so the file reads as typed. Ill-formed bytes (a Linux path's
    // stray bytes) become U+FFFD, one per maximal ill-formed subpart, so the file stays valid.
    return record.dump(2, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
}

std::optional<AppConfig> config_from_text(std::string_view text) {
    // The JSON library skips a byte-order mark on its own, and it stops reading at a NUL byte
    // as if the text ended there. Neither may appear in a settings file (a raw NUL is not
    // valid anywhere in JSON), so both are refused before the library sees the text.
    if (text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos ||
        !platform::is_valid_utf8(text)) {
        return std::nullopt;
    }
    ConfigReader reader;
    try {
        const bool parsed =
            nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json,
                                      /*strict=*/true, /*ignore_comments=*/false);
        if (!parsed) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return reader.result();
}

} // namespace vantory
