// The settings file where Windows decides: its known-folder call answers nothing for a roaming
// folder that does not exist.

#include "platform/platform.h"
#include "settings/config_file.h"
#include "support/temp_tree.h"
#include "support/user_folders.h"

#include <gtest/gtest.h>

namespace vantory {
namespace {

using testing::TempTree;

TEST(ConfigFileWithoutRoamingFolder, ReportsThatTheFolderCannotBeFound) {
    TempTree tree;
    const testing::ScopedUserFolders folders(tree.at("missing"), tree.root());
    if (platform::config_folder().has_value()) {
        GTEST_SKIP() << "the system still answers a roaming folder (the real one, or one it "
                        "does not check); saving would replace the user's settings";
    }
    const Result<std::filesystem::path> path = config_file_path();
    ASSERT_FALSE(path.ok());
    EXPECT_EQ(path.error(), "Could not find config directory");
    EXPECT_EQ(save_config(AppConfig{}).error(), "Could not find config directory");
    EXPECT_EQ(load_config(), AppConfig{});
    EXPECT_FALSE(std::filesystem::exists(tree.at("missing")));
}

} // namespace
} // namespace vantory
