/*
 * Tests how parse_scan_options turns a command line into a root, filter, sort order and unit, or
 * into an empty optional when the line is malformed. Each accepting test asserts that there is a
 * result before it reads through it, since reading an empty optional is undefined. The rejecting
 * cases each check one malformed line.
 */
#include "tools/scan_options.h"

#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace vantory::tools {
namespace {

// Taking a vector lets the tests write a command line as a braced list, the empty one included.
std::optional<ScanOptions> parse(std::vector<std::string_view> args) {
    return parse_scan_options(args);
}

TEST(ScanOptions, DefaultsWithOnlyARoot) {
    const auto options = parse({"/some/root"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->filter, "*");
    EXPECT_EQ(options->sort, SortOrder::NameAZ);
    EXPECT_EQ(options->unit, SizeUnit::MB);
    EXPECT_EQ(options->root, "/some/root");
}

TEST(ScanOptions, EveryOptionInBothForms) {
    const auto options = parse({"--filter", "*.txt", "--sort=SizeLargest", "--unit", "GB", "r"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->filter, "*.txt");
    EXPECT_EQ(options->sort, SortOrder::SizeLargest);
    EXPECT_EQ(options->unit, SizeUnit::GB);
    EXPECT_EQ(options->root, "r");

    // The root may also come before the options, and "--filter=" sets an empty filter instead of
    // falling back to "*".
    const auto after = parse({"r", "--filter=", "--unit=KB", "--sort", "Oldest"});
    ASSERT_TRUE(after);
    EXPECT_EQ(after->filter, "");
    EXPECT_EQ(after->unit, SizeUnit::KB);
    EXPECT_EQ(after->sort, SortOrder::Oldest);
}

TEST(ScanOptions, EverySortAndUnitNameAsTheSettingsFileSpellsIt) {
    // The loops run over the arrays of values, so a value added there is tested without a change
    // here; the streamed name tells which one failed.
    for (SortOrder order : all_sort_orders) {
        const auto options = parse({"--sort", name(order), "r"});
        ASSERT_TRUE(options) << name(order);
        EXPECT_EQ(options->sort, order);
    }
    for (SizeUnit unit : all_size_units) {
        const auto options = parse({"--unit", name(unit), "r"});
        ASSERT_TRUE(options) << name(unit);
        EXPECT_EQ(options->unit, unit);
    }
}

TEST(ScanOptions, DoubleDashEndsOptions) {
    const auto options = parse({"--unit", "KB", "--", "--filter"});
    ASSERT_TRUE(options);
    // After "--" even a word that looks like an option is the root.
    EXPECT_EQ(options->root, "--filter");
    EXPECT_EQ(options->unit, SizeUnit::KB);
}

TEST(ScanOptions, RejectsMalformedCommandLines) {
    EXPECT_FALSE(parse({}));
    EXPECT_FALSE(parse({"--filter", "*.txt"}));         // no root
    EXPECT_FALSE(parse({"a", "b"}));                    // two roots
    EXPECT_FALSE(parse({"--sort", "nameaz", "r"}));     // names are exact
    EXPECT_FALSE(parse({"--sort", "Name (A-Z)", "r"})); // a label is not a name
    EXPECT_FALSE(parse({"--unit", "kb", "r"}));
    EXPECT_FALSE(parse({"--unit", "TB", "r"}));
    EXPECT_FALSE(parse({"--colour", "x", "r"})); // unknown option
    EXPECT_FALSE(parse({"r", "--sort"}));        // missing value
    EXPECT_FALSE(parse({"--"}));
}

} // namespace
} // namespace vantory::tools
