// The Windows platform services: known folders, the system's error texts, path kinds and the
// UTF-16 conversions.

#include "platform/platform.h"
#include "platform/utf8_text.h"
#include "platform/windows_api.h"
#include "platform/windows_text.h"
#include "support/links.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace vantory::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Reads the wide environment, so names outside the ANSI code page arrive intact. Unset and empty
// both give nullopt, which cannot equal the folders asserted to be present below.
std::optional<fs::path> environment_folder(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    if (value == nullptr || value[0] == L'\0') {
        return std::nullopt;
    }
    return fs::path(value);
}

TEST(PlatformKnownFolders, AreTheFoldersWindowsAlsoGivesItsPrograms) {
    // Windows sets APPDATA and USERPROFILE for every process from the same known folders.
    const std::optional<fs::path> roaming = config_folder();
    const std::optional<fs::path> profile = home_folder();
    // These two must stop the test, because both optionals are dereferenced further down.
    ASSERT_TRUE(roaming.has_value());
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(roaming, environment_folder(L"APPDATA"));
    EXPECT_EQ(profile, environment_folder(L"USERPROFILE"));
    EXPECT_TRUE(fs::is_directory(*roaming));
    EXPECT_TRUE(fs::is_directory(*profile));
}

TEST(PlatformCreateFolders, MakesMissingParentsAndReportsTheSystemsOwnError) {
    TempTree tree;
    EXPECT_TRUE(create_folders(tree.at("a/b/c")).ok());
    EXPECT_TRUE(fs::is_directory(tree.at("a/b/c")));
    EXPECT_TRUE(create_folders(tree.at("a/b")).ok()) << "an existing folder is fine";
    EXPECT_TRUE(create_folders(tree.root_text() + "/d/e/").ok()) << "forward slashes, trailing";
    EXPECT_TRUE(fs::is_directory(tree.at("d/e")));

    // A file already has the wanted name, so there is nothing to create and the call must fail
    // although the name exists.
    tree.file("blocker", "x");
    EXPECT_EQ(create_folders(tree.at("blocker")).error(), error_text(ERROR_ALREADY_EXISTS));
    // Here the file stands in for a parent two levels up. The error wanted is still the one about
    // the blocking file, not a path-not-found from trying to create something below it.
    EXPECT_EQ(create_folders(tree.at("blocker/config/vantory")).error(),
              error_text(ERROR_ALREADY_EXISTS));
}

TEST(PlatformErrorText, IsTheSystemDescriptionThenTheNumber) {
    // The wording of these texts depends on the system's language, so the loop checks their shape
    // instead of comparing them with fixed English sentences.
    for (const int code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                           ERROR_SHARING_VIOLATION, ERROR_INVALID_NAME}) {
        SCOPED_TRACE(code);
        const std::string suffix = " (os error " + std::to_string(code) + ")";
        const std::string text = error_text(code);
        // Must stop the test on failure: the subtraction below is unsigned and would wrap around
        // for a text shorter than the suffix.
        ASSERT_TRUE(text.ends_with(suffix)) << text;
        // For code 5 the suffix is " (os error 5)", and what stands before it is the system's own
        // description.
        const std::string description = text.substr(0, text.size() - suffix.size());
        EXPECT_FALSE(description.empty());
        // FormatMessage ends its texts with a line break; the status line must not.
        EXPECT_EQ(description.find_first_of("\r\n"), std::string::npos) << description;
        EXPECT_NE(description.back(), ' ');
        // These codes are all known to Windows, so the fallback wording would mean that the lookup
        // failed.
        EXPECT_FALSE(description.starts_with("Unknown error"));
        EXPECT_TRUE(is_valid_utf8(description));
    }
    EXPECT_EQ(error_text(99999), "Unknown error 99999 (os error 99999)");
}

TEST(PlatformPathKind, FollowsLinksAndCallsAnythingUnreachableMissing) {
    TempTree tree;
    tree.file("file.txt", "x");
    tree.folder("folder");
    // The forward slash row mixes both separators in one path. In the last row a NUL follows
    // "folder"; cutting the path there would wrongly give Folder.
    const std::vector<std::pair<std::string, PathKind>> cases = {
        {tree.at("file.txt").string(), PathKind::Other},
        {tree.at("folder").string(), PathKind::Folder},
        {tree.root_text() + "/folder", PathKind::Folder},
        {tree.at("gone").string(), PathKind::Missing},
        {tree.at("file.txt/inside").string(), PathKind::Missing},
        {"", PathKind::Missing},
        {tree.at("folder").string() + std::string(1, '\0') + "x", PathKind::Missing},
    };
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(path_kind(path), kind);
    }
}

// A root typed in the device namespace names what the same path without "\\.\" names; the
// device itself (a volume, a disk) is no folder, and is not opened to find out.
TEST(PlatformPathKind, DevicePathsNameTheirEntryAndADeviceIsNoFolder) {
    TempTree tree;
    tree.file("file.txt", "x");
    tree.folder("folder");
    // Target of the "x." row below, which must find this folder once the trailing dot is dropped.
    tree.folder("x");
    std::string forward_root = tree.root_text();
    std::replace(forward_root.begin(), forward_root.end(), '\\', '/');
    // The first two characters of the root, such as "C:", so the temporary tree has to lie on a
    // drive with a letter and not on a network share.
    const std::string drive = tree.root_text().substr(0, 2);
    // The trailing backslash decides the drive rows: "\\.\C:\" is the root folder of the volume
    // and gives Folder, while "\\.\C:" is the volume itself and gives Other. A device is therefore
    // reported as existing, not as Missing.
    const std::vector<std::pair<std::string, PathKind>> cases = {
        {"\\\\.\\" + tree.root_text() + "\\folder", PathKind::Folder},
        {"//./" + forward_root + "/folder/", PathKind::Folder},
        {"\\\\.\\" + tree.root_text() + "\\file.txt", PathKind::Other},
        {"\\\\.\\" + tree.root_text() + "\\gone", PathKind::Missing},
        // Win32 drops the dot, as it does for the same path typed without the prefix.
        {"\\\\.\\" + tree.root_text() + "\\x.", PathKind::Folder},
        {"\\\\.\\" + drive + "\\", PathKind::Folder},
        {"\\\\.\\" + drive, PathKind::Other},
        {"//./" + drive, PathKind::Other},
        {"\\\\?\\" + drive, PathKind::Other},
        {"\\\\.\\PhysicalDrive0", PathKind::Other},
    };
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(path_kind(path), kind);
    }
}

TEST(PlatformPathKind, FollowsLinks) {
    // Creating symbolic links on Windows needs a privilege or developer mode, so the link cases
    // stand in a test of their own that can be skipped without losing the others.
    if (!testing::links_work()) {
        GTEST_SKIP() << testing::no_links_reason;
    }
    TempTree tree;
    tree.file("file.txt", "x");
    tree.folder("folder");
    tree.link("link-to-file", tree.at("file.txt"));
    tree.link("link-to-folder", tree.at("folder"));
    // The target is never created, so the link exists but following it leads nowhere, which counts
    // as Missing.
    tree.link("dangling", tree.at("gone"));
    EXPECT_EQ(path_kind(tree.at("link-to-file").string()), PathKind::Other);
    EXPECT_EQ(path_kind(tree.at("link-to-folder").string()), PathKind::Folder);
    EXPECT_EQ(path_kind(tree.at("dangling").string()), PathKind::Missing);
}

struct WideCase {
    std::wstring wide;
    std::string text;
};

TEST(PlatformWideText, UnpairedSurrogatesBecomeTheReplacementCharacter) {
    const std::string fffd = "\xEF\xBF\xBD";
    // A high surrogate pairs only with a low one directly after it. D83D DE00 gives 0x10000 + 0x3D
    // * 0x400 + 0x200 = U+1F600. In D800 D800 DC00 the first unit is replaced alone and the other
    // two still form U+10000; in DC00 D800 the order is wrong, so both are replaced.
    const std::vector<WideCase> cases = {
        {L"caf\u00e9", "caf\xC3\xA9"},
        {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"}, // a pair: one code point
        {L"a\xD800z", "a" + fffd + "z"},       // a lone high surrogate
        {L"a\xDC00z", "a" + fffd + "z"},       // a lone low surrogate
        {L"\xD800\xD800\xDC00", fffd + "\xF0\x90\x80\x80"},
        {L"\xDC00\xD800", fffd + fffd},
        {L"end\xD83D", "end" + fffd},
    };
    for (const WideCase& each : cases) {
        SCOPED_TRACE(each.text);
        EXPECT_EQ(from_wide(each.wide), each.text);
        // Paths are wide strings on Windows, so unpaired surrogates can occur in real file names;
        // path_to_text must treat them just as from_wide does.
        EXPECT_EQ(path_to_text(fs::path(each.wide)), each.text);
    }
    EXPECT_EQ(to_wide("caf\xC3\xA9"), L"caf\u00e9");
}

} // namespace
} // namespace vantory::platform
