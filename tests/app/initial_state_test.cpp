#include "app/app_printers.h"
#include "app/initial_state.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

namespace vantory {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

class InitialStateTest : public ::testing::Test {
protected:
    TempTree home_;
    TempTree config_;
    ScopedEnv home_env_{"HOME", home_.root_text()};
    ScopedEnv config_env_{"XDG_CONFIG_HOME", config_.root_text()};
};

TEST_F(InitialStateTest, WithoutSettingsFileStartsInHomeWithDefaults) {
    App app = initial_state();

    App expected;
    expected.scan_path = home_.root_text();
    expected.status = "Welcome! Ready to scan: " + home_.root_text();
    expected.settings_filter = "*";
    EXPECT_EQ(app, expected);
    EXPECT_FALSE(std::filesystem::exists(config_.at("vantory/settings.json")));
}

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

TEST_F(InitialStateTest, DamagedSettingsFileGivesDefaultsAndIsLeftAlone) {
    const std::string damaged = R"({"scan_filter": "*.jpg", "unit": "gb"})";
    config_.file("vantory/settings.json", damaged);
    App app = initial_state();
    EXPECT_EQ(app.config, AppConfig{});
    EXPECT_EQ(app.scan_path, home_.root_text());
    EXPECT_EQ(testing::read_file(config_.at("vantory/settings.json")), damaged);
}

} // namespace
} // namespace vantory
