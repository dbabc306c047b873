/*
 * Supplies texts that are not a valid settings record, each with a label for failure messages.
 * Many are the default text with something added or cut off, so they differ from a readable file
 * in one respect. Others are short one-line objects with a single wrong key, value or piece of
 * syntax. A test walks the list and expects the reader to return nothing for each entry, so a new
 * case needs only a new line in the table.
 */
#pragma once

#include <string>
#include <vector>

namespace vantory::testing {

// The text saved for the default record, the starting point of the damaged ones below.
inline const std::string default_config_text = "{\n"
                                               "  \"scan_filter\": \"*\",\n"
                                               "  \"unit\": \"MB\",\n"
                                               "  \"default_path\": \"\",\n"
                                               "  \"default_sort\": \"NameAZ\"\n"
                                               "}";

// The label only identifies the case in test output, while `text` is the complete input and may
// contain nul bytes.
struct RejectedText {
    std::string label;
    std::string text;
};

// Each of these must give nothing, so that loading falls back to the whole default record.
inline const std::vector<RejectedText>& rejected_config_texts() {
    static const std::vector<RejectedText> texts = {
        {"empty file", ""},
        {"only whitespace", " \n\t\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF" + default_config_text},
        {"line comment", "// settings\n" + default_config_text},
        {"block comment", R"({"scan_filter": "*", /* why */ "unit": "MB"})"},
        {"trailing comma", R"({"scan_filter": "*", "unit": "MB",})"},
        {"trailing comma in an unknown array", R"({"scan_filter": "*", "unit": "MB", "x": [1,]})"},
        {"trailing content", default_config_text + "x"},
        {"second object after the first", default_config_text + "{}"},
        {"trailing nul byte", default_config_text + std::string(1, '\0')},
        {"nul byte then more content", default_config_text + std::string(1, '\0') + "garbage"},
        {"nul byte inside a string",
         R"({"scan_filter": "a)" + std::string(1, '\0') + R"(b", "unit": "MB"})"},
        {"trailing form feed is not JSON whitespace", default_config_text + "\f"},
        {"repeated key", R"({"scan_filter": "*", "unit": "MB", "unit": "KB"})"},
        {"repeated key with the same value", R"({"scan_filter": "*", "unit": "MB", "unit": "MB"})"},
        {"repeated key spelled with an escape",
         R"({"scan_filter": "*", "unit": "MB", "\u0075nit": "MB"})"},
        {"repeated unknown key", R"({"scan_filter": "*", "unit": "MB", "x": 1, "x": 1})"},
        {"lower-case unit name", R"({"scan_filter": "*", "unit": "mb"})"},
        {"unit name with a blank", R"({"scan_filter": "*", "unit": "MB "})"},
        {"unknown unit", R"({"scan_filter": "*", "unit": "TB"})"},
        {"lower-case order name",
         R"({"scan_filter": "*", "unit": "MB", "default_sort": "nameaz"})"},
        {"order label instead of name",
         R"json({"scan_filter": "*", "unit": "MB", "default_sort": "Name (A-Z)"})json"},
        {"number as unit", R"({"scan_filter": "*", "unit": 1})"},
        {"number as order", R"({"scan_filter": "*", "unit": "MB", "default_sort": 0})"},
        {"null as default_path", R"({"scan_filter": "*", "unit": "MB", "default_path": null})"},
        {"boolean as scan_filter", R"({"scan_filter": true, "unit": "MB"})"},
        {"array as scan_filter", R"({"scan_filter": ["*"], "unit": "MB"})"},
        {"object as default_path", R"({"scan_filter": "*", "unit": "MB", "default_path": {}})"},
        {"enumeration as an object", R"({"scan_filter": "*", "unit": {"MB": null}})"},
        {"record as an array of values", R"(["*", "MB", "", "NameAZ"])"},
        {"missing unit", R"({"scan_filter": "*", "default_path": "/x", "default_sort": "Newest"})"},
        {"missing scan_filter",
         R"({"unit": "KB", "default_path": "/x", "default_sort": "Newest"})"},
        {"empty object", "{}"},
        {"top-level string", R"("*")"},
        {"top-level null", "null"},
        {"invalid UTF-8 in a value", "{\"scan_filter\": \"\xFF\", \"unit\": \"MB\"}"},
        {"invalid UTF-8 under an unknown key",
         "{\"scan_filter\": \"*\", \"unit\": \"MB\", \"x\": \"\xC0\xAF\"}"},
        {"lone surrogate escape", R"({"scan_filter": "\ud800", "unit": "MB"})"},
        {"raw tab inside a string", "{\"scan_filter\": \"a\tb\", \"unit\": \"MB\"}"},
        {"single quotes", "{'scan_filter': '*', 'unit': 'MB'}"},
        {"malformed unknown value", R"({"scan_filter": "*", "unit": "MB", "x": [1, }})"},
        {"number with a leading zero", R"({"scan_filter": "*", "unit": "MB", "x": 01})"},
        {"NaN", R"({"scan_filter": "*", "unit": "MB", "x": NaN})"},
        {"number too large for a double as a known value",
         R"({"scan_filter": "*", "unit": "MB", "default_sort": 1e400})"},
        {"number too large for a double as the whole text", "1e400"},
        {"malformed text after a number too large for a double",
         R"({"scan_filter": "*", "unit": "MB", "x": 1e400, })"},
        {"number too large for a double after the record", default_config_text + " 1e400"},
        {"cut short, as after a failed write", default_config_text.substr(0, 40)},
        {"missing closing brace", default_config_text.substr(0, default_config_text.size() - 1)},
    };
    // The list is built on the first call and kept, so callers may hold on to the reference.
    return texts;
}

} // namespace vantory::testing
