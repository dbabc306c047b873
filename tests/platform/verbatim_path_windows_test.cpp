// The one place where Windows paths become verbatim, so the Win32 rules cannot rewrite a name.

#include "platform/verbatim_path.h"
#include "platform/windows_api.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantory::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Each row is read in both directions, so `plain` has to be a full path with backslashes that
// comes back unchanged once the prefix is taken off again.
struct PrefixCase {
    std::wstring plain;
    std::wstring verbatim;
};

TEST(VerbatimPath, PrefixRuleAndItsInverse) {
    // Adding the prefix changes text only: the dot of `a.` and the reserved name `nul` stay. A
    // share gives up its two leading backslashes for `\\?\UNC\`, so `\\server\share\x` becomes
    // `\\?\UNC\server\share\x`.
    const std::vector<PrefixCase> cases = {
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"C:\\Data\\a.", L"\\\\?\\C:\\Data\\a."},
        {L"d:\\x\\nul", L"\\\\?\\d:\\x\\nul"},
        {L"\\\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
    };
    for (const PrefixCase& each : cases) {
        SCOPED_TRACE(fs::path(each.plain).string());
        EXPECT_EQ(verbatim_from_full_path(each.plain), each.verbatim);
        EXPECT_EQ(without_verbatim_prefix(each.verbatim), each.plain);
        EXPECT_TRUE(is_verbatim(each.verbatim));
        EXPECT_FALSE(is_verbatim(each.plain));
    }
    // Paths already in the system's namespace stay as they are, both ways.
    for (const std::wstring kept : {L"\\\\?\\C:\\x", L"\\\\.\\COM1", L"\\??\\C:\\x"}) {
        EXPECT_EQ(verbatim_from_full_path(kept), kept);
    }
    // Behind these two prefixes `verbatim_path` does not apply the Win32 rules, so the dot of `x.`
    // survives. `\\.\` is not in this list because paths behind it do get the rules, as the next
    // test shows.
    for (const std::wstring kept : {L"\\\\?\\C:\\x.", L"\\??\\C:\\x."}) {
        EXPECT_EQ(verbatim_path(kept), kept);
    }
    EXPECT_EQ(without_verbatim_prefix(L"\\\\.\\COM1"), L"\\\\.\\COM1");
}

TEST(VerbatimPath, AppliesTheWin32RulesToTheGivenPathOnce) {
    TempTree tree;
    const std::wstring root = tree.root().native();
    const std::wstring expected_root = verbatim_from_full_path(root);
    ASSERT_TRUE(is_verbatim(expected_root));

    std::wstring forward_root = root;
    std::replace(forward_root.begin(), forward_root.end(), L'\\', L'/');
    // The row `rel\x` is resolved against the process's current directory, which therefore has to
    // be the root before the loop runs.
    SetCurrentDirectoryW(root.c_str());
    struct Case {
        std::wstring given;
        std::wstring verbatim;
    };
    const std::vector<Case> cases = {
        {root, expected_root},
        {root + L"\\sub/x.txt", expected_root + L"\\sub\\x.txt"},
        {L"rel\\x", expected_root + L"\\rel\\x"},
        {root + L"\\sub\\..\\y", expected_root + L"\\y"},
        // What the user typed is read as Windows reads it: the trailing dot of the last
        // component goes. Only names found below the root are taken exactly.
        {root + L"\\x.", expected_root + L"\\x"},
        // A device path is rewritten by Win32 as well, on every use: it gets the rules once here
        // and then names the same entry verbatim.
        {L"\\\\.\\" + root, expected_root},
        {L"\\\\.\\" + root + L"\\x.\\in x.txt", expected_root + L"\\x\\in x.txt"},
        {L"\\\\.\\" + root + L"\\sub\\..\\y ", expected_root + L"\\y"},
        {L"//./" + forward_root + L"/sub/x.", expected_root + L"\\sub\\x"},
        {L"\\\\.\\UNC\\server\\share\\x.", L"\\\\?\\UNC\\server\\share\\x"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(fs::path(each.given).string());
        EXPECT_EQ(verbatim_path(each.given), each.verbatim);
    }
    // Windows does not remove a directory that is a process's current one, so the process steps
    // out before `tree` goes out of scope.
    SetCurrentDirectoryW(fs::temp_directory_path().c_str());
    EXPECT_EQ(verbatim_path(L""), L"");
    // The explicit length carries the NUL into the string; without it the constructor would stop
    // after `C:\a` and the case would test an ordinary path.
    EXPECT_EQ(verbatim_path(std::wstring(L"C:\\a\0b", 7)), L"") << "a NUL would cut the path";
}

TEST(VerbatimPath, DeviceItselfIsToldFromAnEntryOnIt) {
    struct Case {
        std::wstring path;
        bool device;
    };
    // What follows the prefix decides: with no separator in it, as in `\\?\C:`, the path is the
    // device; `\\?\C:\` is already the root folder on it. A forward slash counts as a separator
    // too, and a path without a prefix is never a device here.
    const std::vector<Case> cases = {
        {L"\\\\?\\C:", true},
        {L"\\\\.\\C:", true},
        {L"\\??\\C:", true},
        {L"\\\\?\\PhysicalDrive0", true},
        {L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}", true},
        {L"\\\\?\\C:\\", false},
        {L"\\\\?\\C:\\Data", false},
        {L"\\\\.\\C:/Data", false},
        {L"\\\\?\\UNC\\server\\share", false},
        {L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\", false},
        {L"C:", false},
        {L"C:\\", false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(fs::path(each.path).string());
        EXPECT_EQ(names_a_device(each.path), each.device);
    }
}

TEST(VerbatimPath, ShellFormDropsThePrefixOnlyWhereThePlainPathNamesTheSameEntry) {
    // With `C:\` in front this makes 303 characters, more than the 260 of MAX_PATH, so the prefix
    // has to stay.
    const std::wstring long_name(300, L'n');
    struct Case {
        std::wstring verbatim;
        std::wstring shell;
    };
    // Win32 drops a dot or blank at the end of a name, so `C:\Data\x.` would name `x` instead. The
    // same goes for a folder in the middle, as in `x.\y`.
    const std::vector<Case> cases = {
        {L"\\\\?\\C:\\Data", L"C:\\Data"},
        {L"\\\\?\\C:\\", L"C:\\"},
        {L"\\\\?\\C:\\Data\\x.", L"\\\\?\\C:\\Data\\x."},
        {L"\\\\?\\C:\\Data\\x ", L"\\\\?\\C:\\Data\\x "},
        {L"\\\\?\\C:\\Data\\x.\\y", L"\\\\?\\C:\\Data\\x.\\y"},
        {L"\\\\?\\C:\\" + long_name, L"\\\\?\\C:\\" + long_name},
        {L"C:\\plain", L"C:\\plain"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(fs::path(each.verbatim).string());
        EXPECT_EQ(shell_path(each.verbatim), each.shell);
    }
}

} // namespace
} // namespace vantory::platform
