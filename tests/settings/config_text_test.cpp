/*
 * Pins down both directions of the settings text. The writing tests compare config_to_text with
 * complete expected strings, so a change in spacing, key order or escaping shows up. The reading
 * tests pass text to config_from_text and expect either a whole record or an empty optional, with
 * no partly filled result. Round trips tie the two together for well-formed UTF-8. Most tests are
 * tables of labelled cases run in a loop, where SCOPED_TRACE names the case that failed.
 */
#include "settings/config_text.h"
#include "settings/rejected_config_texts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantory {
namespace {

// An alias for the string that the rejected texts are also built from, so a change to the default
// text reaches both sets of tests.
const std::string& default_text = testing::default_config_text;

TEST(ConfigText, DefaultRecordIsTheExactNinetyByteText) {
    const std::string text = config_to_text(AppConfig{});
    EXPECT_EQ(text, default_text);
    // The lines take 2 + 22 + 16 + 22 + 27 + 1 bytes with their newlines. The last byte is the
    // brace, so no newline ends the file.
    EXPECT_EQ(text.size(), 90u);
    EXPECT_EQ(text.back(), '}');
}

TEST(ConfigText, EveryFieldLandsOnItsOwnLineInFieldOrder) {
    AppConfig config;
    config.scan_filter = "*.txt";
    config.unit = SizeUnit::GB;
    config.default_path = "/srv/data";
    config.default_sort = SortOrder::SizeSmallest;
    EXPECT_EQ(config_to_text(config), "{\n"
                                      "  \"scan_filter\": \"*.txt\",\n"
                                      "  \"unit\": \"GB\",\n"
                                      "  \"default_path\": \"/srv/data\",\n"
                                      "  \"default_sort\": \"SizeSmallest\"\n"
                                      "}");
}

struct EscapeCase {
    std::string label;
    std::string text;
    std::string literal;
};

// The whole file with `literal` as the filter's value and every other field at its default.
std::string text_with_filter_literal(const std::string& literal) {
    // `literal` goes in as it stands, so it must bring its own quotation marks. The other three
    // values are spelled out here and have to follow any change to the defaults of AppConfig.
    return "{\n"
           "  \"scan_filter\": " +
           literal +
           ",\n"
           "  \"unit\": \"MB\",\n"
           "  \"default_path\": \"\",\n"
           "  \"default_sort\": \"NameAZ\"\n"
           "}";
}

TEST(ConfigText, EscapesStringsExactlyAsTheFileFormatSays) {
    const std::string fffd = "\xEF\xBF\xBD";
    const std::vector<EscapeCase> cases = {
        {"plain", "abc", R"("abc")"},
        {"empty", "", R"("")"},
        {"quotation mark", "a\"b", R"("a\"b")"},
        {"backslash", "a\\b", R"("a\\b")"},
        {"windows path", "C:\\Data\\Photos", R"("C:\\Data\\Photos")"},
        {"backspace", "\b", R"("\b")"},
        {"tab", "\t", R"("\t")"},
        {"line feed", "\n", R"("\n")"},
        {"form feed", "\f", R"("\f")"},
        {"carriage return", "\r", R"("\r")"},
        {"nul", std::string(1, '\0'), R"("\u0000")"},
        {"start of heading", "\x01", R"("\u0001")"},
        {"vertical tab has no short form", "\x0b", R"("\u000b")"},
        {"escape uses lowercase hex", "\x1b", R"("\u001b")"},
        {"unit separator", "\x1f", R"("\u001f")"},
        {"space is not escaped", " ", R"(" ")"},
        {"solidus is raw", "a/b", R"("a/b")"},
        {"delete is raw", "\x7f", "\"\x7f\""},
        {"two-byte letter is raw", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"line separator is raw", "\xE2\x80\xA8", "\"\xE2\x80\xA8\""},
        {"four-byte emoji is raw", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"stray byte becomes U+FFFD",
         "a\xFF"
         "b",
         "\"a" + fffd + "b\""},
        {"cut sequence becomes U+FFFD", "a\xC3", "\"a" + fffd + "\""},
        {"cut sequence before a whole one is one U+FFFD", "\xF0\x9F\x98\xF0\x9F\x98\x80",
         "\"" + fffd + "\xF0\x9F\x98\x80\""},
        {"encoded surrogate is one U+FFFD per byte", "\xED\xA0\x80",
         "\"" + fffd + fffd + fffd + "\""},
    };
    for (const EscapeCase& each : cases) {
        SCOPED_TRACE(each.label);
        // A fresh record for each case keeps the other fields at the defaults that
        // text_with_filter_literal spells out.
        AppConfig config;
        config.scan_filter = each.text;
        EXPECT_EQ(config_to_text(config), text_with_filter_literal(each.literal));
    }
}

AppConfig make_config(std::string filter, SizeUnit unit, std::string path, SortOrder order) {
    AppConfig config;
    config.scan_filter = std::move(filter);
    config.unit = unit;
    config.default_path = std::move(path);
    config.default_sort = order;
    return config;
}

TEST(ConfigText, RoundTripsEveryValue) {
    // These values cover quotes, backslashes, control characters and multi-byte letters in both
    // text fields. All are well-formed UTF-8, since ill-formed bytes are replaced on writing and
    // would not compare equal afterwards.
    std::vector<AppConfig> configs = {
        AppConfig{},
        make_config("", SizeUnit::KB, "", SortOrder::NameZA),
        make_config("*.jpg", SizeUnit::GB, "C:\\Data\\Photos", SortOrder::Newest),
        make_config("r\xC3\xA9sum\xC3\xA9*", SizeUnit::MB, "/home/z\xC3\xA9", SortOrder::Oldest),
        make_config("\"quoted\" \\ / \t\n\x01", SizeUnit::KB, "\r\f\b", SortOrder::SizeLargest),
        make_config("\xF0\x9F\x98\x80", SizeUnit::MB, "\xE2\x80\xA8", SortOrder::SizeSmallest),
    };
    // Pairs every order with every unit, so a value added to either list is tested without a new
    // line here.
    for (SortOrder order : all_sort_orders) {
        for (SizeUnit unit : all_size_units) {
            configs.push_back(make_config("*", unit, "", order));
        }
    }
    for (const AppConfig& config : configs) {
        const std::string text = config_to_text(config);
        SCOPED_TRACE(text);
        // An empty optional compares unequal to a record, so a text that cannot be read fails here
        // too.
        EXPECT_EQ(config_from_text(text), config);
    }
}

TEST(ConfigText, WindowsPathIsWrittenWithDoubledBackslashesAndReadBack) {
    const AppConfig config = make_config("*", SizeUnit::MB, "C:\\Data\\Photos", SortOrder::NameAZ);
    const std::string text = config_to_text(config);
    // The raw string holds two backslashes for each one in the path, and its closing comma shows
    // that another field follows.
    EXPECT_NE(text.find(R"("default_path": "C:\\Data\\Photos",)"), std::string::npos);
    const std::optional<AppConfig> read = config_from_text(text);
    // ASSERT ends the test here, before an empty optional would be dereferenced below.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->default_path, "C:\\Data\\Photos");
}

TEST(ConfigText, NonAsciiIsWrittenAsRawUtf8NotEscaped) {
    const std::string text =
        config_to_text(make_config("\xC3\xA9*", SizeUnit::MB, "/d\xC3\xA9", SortOrder::NameAZ));
    EXPECT_NE(text.find("\"\xC3\xA9*\""), std::string::npos);
    EXPECT_NE(text.find("\"/d\xC3\xA9\""), std::string::npos);
    EXPECT_EQ(text.find("\\u"), std::string::npos);
}

TEST(ConfigText, IllFormedUtf8IsStoredAsReplacementAndStaysReadable) {
    // FF and FE can start no sequence, so each becomes its own three-byte U+FFFD. The path read
    // back therefore differs from the one saved, but the record still loads.
    const AppConfig config = make_config("*", SizeUnit::MB, "/data/\xFF\xFE", SortOrder::NameAZ);
    const std::optional<AppConfig> read = config_from_text(config_to_text(config));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->default_path, "/data/\xEF\xBF\xBD\xEF\xBF\xBD");
}

struct AcceptedCase {
    std::string label;
    std::string text;
    AppConfig expected;
};

TEST(ConfigText, ReadsEveryValidShape) {
    const std::vector<AcceptedCase> cases = {
        {"keys in reverse order",
         R"({"default_sort": "Newest", "default_path": "/x", "unit": "KB", "scan_filter": "*.c"})",
         make_config("*.c", SizeUnit::KB, "/x", SortOrder::Newest)},
        {"no default_sort gives NameAZ",
         R"({"scan_filter": "*.c", "unit": "GB", "default_path": "/x"})",
         make_config("*.c", SizeUnit::GB, "/x", SortOrder::NameAZ)},
        {"no default_path gives the empty text",
         R"({"scan_filter": "*.c", "unit": "GB", "default_sort": "Oldest"})",
         make_config("*.c", SizeUnit::GB, "", SortOrder::Oldest)},
        {"only the required keys", R"({"scan_filter": "", "unit": "KB"})",
         make_config("", SizeUnit::KB, "", SortOrder::NameAZ)},
        {"unknown keys of every kind are skipped",
         R"({"version": 2, "scan_filter": "*", "list": [1, [2, {"a": null}]], "unit": "MB",)"
         R"( "nested": {"x": true, "x": false}, "f": -1.5e3, "s": "t", "n": null})",
         AppConfig{}},
        {"a number too large for a double under an unknown key",
         R"({"scan_filter":"*.txt","unit":"KB","x":1e400})",
         make_config("*.txt", SizeUnit::KB, "", SortOrder::NameAZ)},
        {"several such numbers, nested, negative, and as 400 digits",
         R"({"a": [-1e400, {"b": 2E+999}], "scan_filter": "*.c", "c": )" + std::string(400, '9') +
             R"(, "unit": "GB", "default_sort": "Newest"})",
         make_config("*.c", SizeUnit::GB, "", SortOrder::Newest)},
        {"compact on one line", R"({"scan_filter":"a","unit":"KB"})",
         make_config("a", SizeUnit::KB, "", SortOrder::NameAZ)},
        {"CRLF, tabs and surrounding whitespace",
         "\r\n\t{\r\n\t\"scan_filter\" :\t\"a\" ,\r\n\"unit\":\"KB\"\r\n}\r\n \t",
         make_config("a", SizeUnit::KB, "", SortOrder::NameAZ)},
        {"escapes are decoded",
         R"({"scan_filter": "caf\u00e9 \/ \ud83d\ude00", "unit": "MB", "default_path": "C:\\D"})",
         make_config("caf\xC3\xA9 / \xF0\x9F\x98\x80", SizeUnit::MB, "C:\\D", SortOrder::NameAZ)},
    };
    for (const AcceptedCase& each : cases) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(config_from_text(each.text), each.expected);
    }
}

TEST(ConfigText, RejectsEveryMalformedOrIncompleteText) {
    for (const testing::RejectedText& each : testing::rejected_config_texts()) {
        SCOPED_TRACE(each.label);
        EXPECT_EQ(config_from_text(each.text), std::nullopt);
    }
}

} // namespace
} // namespace vantory
