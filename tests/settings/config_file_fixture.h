/*
 * Shared ground for the settings tests: a fixture that points the user's folders into a temp tree,
 * and helpers that build a config and list a folder.
 */
#pragma once

#include "settings/app_config.h"
#include "support/temp_tree.h"
#include "support/user_folders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>

namespace vantory::testing {

inline AppConfig config_with_filter(std::string filter) {
    AppConfig config;
    config.scan_filter = std::move(filter);
    return config;
}

inline std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder)) {
        // Names only, without descending into subfolders; the set makes the listing order
        // irrelevant.
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The roaming folder is a fresh temp tree: nothing here reads or writes the real settings.
class SettingsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!folders.redirected()) {
            GTEST_SKIP() << not_redirected_reason;
        }
    }

    TempTree tree;
    // Declared after tree because it is built from tree's paths; it is also destroyed first.
    ScopedUserFolders folders{tree.root(), tree.at("home")};

    std::filesystem::path folder() const { return tree.at("vantory"); }
    std::filesystem::path settings() const { return tree.at("vantory/settings.json"); }
};

} // namespace vantory::testing
