#include "actions/open_folder.h"
#include "platform/system_path.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantory {
namespace {

struct ParentCase {
    std::string path;
    std::optional<std::string> parent;
};

TEST(ParentFolder, IsThePathWithoutItsLastComponent) {
    const std::vector<ParentCase> cases = {
        {"/data/report.txt", "/data"},
        {"/data/photos", "/data"},
        {"/a", "/"},
        {"data/report.txt", "data"},
        {"/data/photos/", "/data"},
        {"/data/photos//", "/data"},
        {"/data//report.txt", "/data"},
        {"/data/caf\xC3\xA9/r\xC3\xA9sum\xC3\xA9.txt", "/data/caf\xC3\xA9"},
        {"", std::nullopt},
        {"/", std::nullopt},
        {"//", std::nullopt},
#ifdef _WIN32
        // The system form of a relative path is absolute: its folder is the working folder.
        {"report.txt", "."},
        {"report/", "."},
        // Bytes that are not UTF-8 name no Windows file; they become U+FFFD, as in the list.
        {"/data/\xFF\xFE/x", "/data/\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"C:\\Data\\report.txt", "C:\\Data"},
        {"C:\\Data\\Photos\\", "C:\\Data"},
        {"C:\\a", "C:\\"},
        {"C:\\", std::nullopt},
#else
        {"report.txt", ""},
        {"report/", ""},
        {"/data/\xFF\xFE/x", "/data/\xFF\xFE"},
#endif
    };
    for (const ParentCase& each : cases) {
        SCOPED_TRACE(each.path);
        const std::optional<std::filesystem::path> parent =
            parent_folder(platform::system_path_from_text(each.path));
        ASSERT_EQ(parent.has_value(), each.parent.has_value());
        if (parent) {
            EXPECT_EQ(parent->native(), platform::system_path_from_text(*each.parent));
        }
    }
}

} // namespace
} // namespace vantory
