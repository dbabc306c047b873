/*
 * Checks the App that initial_state() builds when the settings file is absent, valid or damaged.
 * The fixture redirects the user's config and home folders to two temporary trees; a test then
 * writes vantory/settings.json or leaves it out, calls initial_state() and compares the fields
 * with the saved values or the defaults.
 */
#include "app/app_printers.h"
#include "app/initial_state.h"
#include "support/temp_tree.h"
#include "support/user_folders.h"

#include <gtest/gtest.h>

namespace vantory {
namespace {

using testing::TempTree;

class InitialStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!folders_.redirected()) {
            GTEST_SKIP() << testing::not_redirected_reason;
        }
    }
    TempTree home_;
    TempTree config_;
    // Must stay below both trees: its initializer reads their roots, and reverse destruction order
    // lets the trees outlive it.
    testing::ScopedUserFolders folders_{config_.root(), home_.root()};
};

TEST_F(InitialStateTest, WithoutSettingsFileStartsInHomeWithDefaults) {
    App app = initial_state();

    App expected;
    expected.scan_path = folders_.home_text();
    expected.status = "Welcome! Ready to scan: " + folders_.home_text();
    expected.settings_filter = "*";
    EXPECT_EQ(app, expected);
    EXPECT_FALSE(std::filesystem::exists(config_.at("vantory/settings.json")));
}

// The test never creates D:\Data, so the saved folder has to reach scan_path without an existence
// check.
TEST_F(InitialStateTest, SavedSettingsFillConfigDraftsOrderAndFolderWithoutChecks) {
    config_.file("vantory/settings.json", R"({
  "scan_filter": "*.jpg",
  "unit": "GB",
  "default_path": "D:\\Data",
  "default_sort": "Newest"
})");
    App app = initial_state();

    EXPECT_EQ(app.config, (AppConfig{"*.jpg", SizeUnit::GB, "D:\\Data", SortOrder::Newest}));
    EXPECT_EQ(app.scan_path, "D:\\Data");
    EXPECT_EQ(app.status, "Welcome! Ready to scan: D:\\Data");
    EXPECT_EQ(app.settings_filter, "*.jpg");
    EXPECT_EQ(app.settings_unit, SizeUnit::GB);
    EXPECT_EQ(app.settings_default_path, "D:\\Data");
    EXPECT_EQ(app.settings_default_sort, SortOrder::Newest);
    EXPECT_EQ(app.sort_order, SortOrder::Newest);
    EXPECT_EQ(app.screen, Screen::MainMenu);
    EXPECT_TRUE(app.files.empty());
    EXPECT_FALSE(app.pending_delete.has_value());
    EXPECT_FALSE(app.is_scanning);
}

// One bad value rejects the whole file: "gb" is refused where "GB" is accepted, so even the valid
// "*.jpg" filter gives way to the default.
TEST_F(InitialStateTest, DamagedSettingsFileGivesDefaultsAndIsLeftAlone) {
    const std::string damaged = R"({"scan_filter": "*.jpg", "unit": "gb"})";
    config_.file("vantory/settings.json", damaged);
    App app = initial_state();
    EXPECT_EQ(app.config, AppConfig{});
    EXPECT_EQ(app.scan_path, folders_.home_text());
    EXPECT_EQ(testing::read_file(config_.at("vantory/settings.json")), damaged);
}

} // namespace
} // namespace vantory
