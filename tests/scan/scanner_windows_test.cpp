// The scanner where Windows paths have rules of their own: drive designators, both separators,
// and UTF-16 names that have no text form.

#include "platform/windows_api.h"
#include "scan/scanner.h"
#include "scan_test_support.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantory {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::paths_of;
using testing::scan;
using testing::TempTree;
using ::testing::UnorderedElementsAre;

// Makes `folder` the current folder for the guard's lifetime.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path previous_;
};

TEST(ScanDirectoryOnWindows, BareDriveDesignatorNamesTheDrivesCurrentFolderWithoutASeparator) {
    TempTree tree;
    tree.file("a.txt", "x");
    tree.file("sub/b.txt", "yz");
    const std::string drive = tree.root_text().substr(0, 2); // "C:"
    ASSERT_EQ(drive[1], ':');
    const InFolder inside(tree.root());
    for (const std::string& root :
         {drive, std::string(1, static_cast<char>(drive[0] ^ 0x20)) + ":"}) {
        SCOPED_TRACE(root);
        EXPECT_THAT(paths_of(scan(root)),
                    UnorderedElementsAre(root + "a.txt", root + "sub", root + "sub\\b.txt"));
    }
}

TEST(ScanDirectoryOnWindows, ForwardSlashesOfTheRootAreKeptAndNeverDoubled) {
    TempTree tree;
    tree.file("sub/x.txt", "x");
    std::string forward = tree.root_text();
    std::replace(forward.begin(), forward.end(), '\\', '/');
    EXPECT_THAT(paths_of(scan(forward)), ElementsAre(forward + "\\sub", forward + "\\sub\\x.txt"));
    EXPECT_THAT(paths_of(scan(forward + "/")),
                ElementsAre(forward + "/sub", forward + "/sub\\x.txt"));
    EXPECT_THAT(paths_of(scan(forward + "/sub/")), ElementsAre(forward + "/sub/x.txt"));
}

// Creates an empty file with a name given in UTF-16; false when the file system refuses it.
bool make_file(const fs::path& path) {
    const HANDLE created = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(created);
    return true;
}

TEST(ScanDirectoryOnWindows, UnpairedSurrogateInANameBecomesTheReplacementCharacter) {
    TempTree tree;
    tree.file("plain.txt");
    const fs::path inside = tree.root() / std::wstring(L"a\xD800z.txt");
    const fs::path extension = tree.root() / std::wstring(L"e.\xDC00");
    if (!make_file(inside) || !make_file(extension)) {
        GTEST_SKIP() << "this file system refuses names with an unpaired surrogate (wine does; "
                        "NTFS takes them)";
    }
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_THAT(paths_of(scan(tree.root_text())),
                UnorderedElementsAre(tree.text("plain.txt"), tree.text("a" + fffd + "z.txt"),
                                     tree.text("e." + fffd)));
    EXPECT_THAT(paths_of(scan(tree.root_text(), "*.txt")),
                UnorderedElementsAre(tree.text("plain.txt"), tree.text("a" + fffd + "z.txt")));
    // The stored text of e.<U+DC00> ends in U+FFFD, but the filter sees the name itself.
    EXPECT_THAT(paths_of(scan(tree.root_text(), "*." + fffd)), ::testing::IsEmpty());
}

} // namespace
} // namespace vantory
