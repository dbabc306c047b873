#include "settings/config_text.h"

#include "platform/utf8_text.h"
#include "settings/config_reader.h"
#include "settings/json_string.h"

#include <nlohmann/json.hpp>

namespace vantory {

std::string config_to_text(const AppConfig& config) {
    std::string text = "{\n";
    text += "  \"scan_filter\": " + json_string(config.scan_filter) + ",\n";
    text += "  \"unit\": " + json_string(name(config.unit)) + ",\n";
    text += "  \"default_path\": " + json_string(config.default_path) + ",\n";
    text += "  \"default_sort\": " + json_string(name(config.default_sort)) + "\n";
    text += "}";
    return text;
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
