/*
 * Takes the parser's events one at a time and fills config_ as they come, ending the parse by
 * returning false at the first event that does not fit. depth_ and current_ tell whether a value
 * is the record's own or lies under an unknown key, where it is passed over. result() is
 * meaningful only after a parse that succeeded, since a stopped one can leave config_ partly
 * filled.
 */
#include "settings/config_reader.h"

namespace vantory {

std::optional<AppConfig> ConfigReader::result() const {
    // The path and sort keys may be absent; config_ then keeps the defaults it was built with.
    if (!has_scan_filter_ || !has_unit_) {
        return std::nullopt;
    }
    return config_;
}

bool ConfigReader::value_belongs_to_record() const {
    return depth_ == 0 || (depth_ == 1 && current_ != Field::Unknown);
}

bool ConfigReader::other_value() {
    return !value_belongs_to_record();
}

bool ConfigReader::null() {
    return other_value();
}
bool ConfigReader::boolean(bool) {
    return other_value();
}
bool ConfigReader::number_integer(number_integer_t) {
    return other_value();
}
bool ConfigReader::number_unsigned(number_unsigned_t) {
    return other_value();
}
bool ConfigReader::number_float(number_float_t, const string_t&) {
    return other_value();
}
bool ConfigReader::binary(binary_t&) {
    return other_value();
}

bool ConfigReader::string(string_t& value) {
    if (depth_ == 0) {
        return false;
    }
    // Nesting is entered only under an unknown key, so a string this deep is ignored.
    if (depth_ > 1) {
        return true;
    }
    return take_string(value);
}

bool ConfigReader::take_string(const std::string& value) {
    switch (current_) {
    case Field::ScanFilter:
        config_.scan_filter = value;
        has_scan_filter_ = true;
        return true;
    case Field::Unit: {
        const std::optional<SizeUnit> unit = size_unit_from_name(value);
        if (!unit) {
            return false;
        }
        config_.unit = *unit;
        has_unit_ = true;
        return true;
    }
    case Field::DefaultPath:
        config_.default_path = value;
        return true;
    case Field::DefaultSort: {
        const std::optional<SortOrder> order = sort_order_from_name(value);
        if (!order) {
            return false;
        }
        config_.default_sort = *order;
        return true;
    }
    case Field::Unknown:
        return true;
    }
    return false;
}

bool ConfigReader::start_object(std::size_t) {
    // Depth 0 is let through because the record itself opens here; an object under a known key is
    // refused.
    if (depth_ > 0 && value_belongs_to_record()) {
        return false;
    }
    ++depth_;
    return true;
}

bool ConfigReader::key(string_t& value) {
    // Nested keys leave current_ at Unknown, so they may repeat or be spelled "unit" without
    // effect.
    if (depth_ != 1) {
        return true;
    }
    if (!seen_keys_.insert(value).second) {
        return false;
    }
    if (value == "scan_filter") {
        current_ = Field::ScanFilter;
    } else if (value == "unit") {
        current_ = Field::Unit;
    } else if (value == "default_path") {
        current_ = Field::DefaultPath;
    } else if (value == "default_sort") {
        current_ = Field::DefaultSort;
    } else {
        current_ = Field::Unknown;
    }
    return true;
}

bool ConfigReader::end_object() {
    --depth_;
    return true;
}

bool ConfigReader::start_array(std::size_t) {
    // Depth 0 gets no exception here, so a top-level array is refused.
    if (value_belongs_to_record()) {
        return false;
    }
    ++depth_;
    return true;
}

bool ConfigReader::end_array() {
    --depth_;
    return true;
}

bool ConfigReader::parse_error(std::size_t position, const std::string& last_token,
                               const nlohmann::detail::exception& error) {
    // The library's id for a number that overflows a double. `position` is just past it.
    constexpr int number_overflow = 406;
    // The size test keeps the unsigned subtraction below from wrapping. A token 1e999 with
    // position 20 gives start 15 and length 5.
    if (error.id == number_overflow && depth_ > 0 && !value_belongs_to_record() &&
        last_token.size() <= position) {
        skippable_number_ = TextSpan{position - last_token.size(), last_token.size()};
    }
    // Going on is not an option: a true here ends the parse as a success at this point.
    return false;
}

} // namespace vantory
