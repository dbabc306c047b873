#pragma once

#include "settings/app_config.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

namespace vantory {

// Builds an AppConfig from the JSON library's SAX events, which, unlike the library's object
// type, show a repeated key.
class ConfigReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    // The record once parsing has succeeded; nothing when a required key was missing.
    std::optional<AppConfig> result() const;

    // Where parsing stopped at a number too large for a double under an unknown key, which the
    // caller replaces with a zero before parsing again; nothing after any other stop.
    struct TextSpan {
        std::size_t start = 0;
        std::size_t length = 0;
    };
    std::optional<TextSpan> skippable_number() const { return skippable_number_; }

    bool null() override;
    bool boolean(bool value) override;
    bool number_integer(number_integer_t value) override;
    bool number_unsigned(number_unsigned_t value) override;
    bool number_float(number_float_t value, const string_t& text) override;
    bool string(string_t& value) override;
    bool binary(binary_t& value) override;
    bool start_object(std::size_t elements) override;
    bool key(string_t& value) override;
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception& error) override;

private:
    enum class Field { ScanFilter, Unit, DefaultPath, DefaultSort, Unknown };

    // A value that is not a string: allowed only under an unknown key of the top-level object.
    bool other_value();
    bool value_belongs_to_record() const;
    bool take_string(const std::string& value);

    // 0 before the top-level object opens, 1 inside it, more inside nested values.
    int depth_ = 0;
    Field current_ = Field::Unknown;
    std::set<std::string> seen_keys_;
    AppConfig config_;
    bool has_scan_filter_ = false;
    bool has_unit_ = false;
    std::optional<TextSpan> skippable_number_;
};

} // namespace vantory
