/*
 * Pins the exact text that debug_text gives for a Message, with rows for a bare name, a quoted
 * argument, named fields, and Ok, Err, Some or None around a value.
 */
#include "support/debug_text.h"

#include <gtest/gtest.h>

namespace vantory {
namespace {

TEST(DebugTextTest, NamesTheVariantAndItsFields) {
    // Raw strings keep the expected quotes and backslashes literal: the path C:\x "y" must come
    // out as C:\\x \"y\", with its backslash and both quotes escaped.
    const std::vector<std::pair<Message, std::string>> cases = {
        {ScreenChanged{Screen::Help}, "ScreenChanged(Help)"},
        {StartScanPressed{}, "StartScanPressed"},
        {ScanPathChanged{R"(C:\x "y")"}, R"(ScanPathChanged("C:\\x \"y\""))"},
        {ScanCompleted{3, std::vector<FileInfo>{{"/a", 5, false, 9}}},
         R"(ScanCompleted { scan: 3, result: Ok([FileInfo { path: "/a", size: 5, is_dir: false, modified: 9 }]) })"},
        {ScanCompleted{4, Error{"boom"}}, R"(ScanCompleted { scan: 4, result: Err("boom") })"},
        {ConfigSaved{}, "ConfigSaved(Ok(()))"},
        {FileDeleted{EntryPath{"/f", platform::system_path_from_text("/f")}},
         R"(FileDeleted(Ok("/f")))"},
        {ScanPathSelected{std::nullopt}, "ScanPathSelected(None)"},
        {DefaultPathSelected{"/d"}, R"(DefaultPathSelected(Some("/d")))"},
        {UnitChanged{SizeUnit::GB}, "UnitChanged(GB)"},
        {SettingsDefaultSortChanged{SortOrder::SizeSmallest},
         "SettingsDefaultSortChanged(SizeSmallest)"},
    };
    for (const auto& [message, text] : cases) {
        EXPECT_EQ(debug_text(message), text);
    }
}

} // namespace
} // namespace vantory
