// The settings file where Windows decides: its known-folder call answers nothing for a roaming
// folder that does not exist, and a link is resolved by the system.

#include "config_file_fixture.h"
#include "platform/link_target_windows.h"
#include "platform/platform.h"
#include "platform/reparse_point.h"
#include "platform/replace_file.h"
#include "platform/verbatim_path.h"
#include "settings/config_file.h"
#include "settings/config_text.h"
#include "support/temp_tree.h"
#include "support/user_folders.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantory {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

TEST(ConfigFileWithoutRoamingFolder, ReportsThatTheFolderCannotBeFound) {
    TempTree tree;
    const testing::ScopedUserFolders folders(tree.at("missing"), tree.root());
    if (platform::config_folder().has_value()) {
        GTEST_SKIP() << "the system still answers a roaming folder (the real one, or one it "
                        "does not check); saving would replace the user's settings";
    }
    const Result<std::filesystem::path> path = config_file_path_creating_folder();
    ASSERT_FALSE(path.ok());
    EXPECT_EQ(path.error(), "Could not find config directory");
    EXPECT_EQ(save_config(AppConfig{}).error(), "Could not find config directory");
    EXPECT_EQ(load_config(), AppConfig{});
    EXPECT_FALSE(std::filesystem::exists(tree.at("missing")));
}

// Wine makes no symbolic links and cannot be made to fail naming a file, so the settings file
// stands in for a link and the system's answers are handed in. The file written is then the
// settings file itself, reached under the name the resolution found.
struct FakeLink {
    DWORD tag = 0;                      // the reparse tag the settings file reports
    std::vector<DWORD> failing_forms;   // VOLUME_NAME_* forms the system cannot give
    std::vector<DWORD> elsewhere_forms; // forms that name `elsewhere` instead
    std::wstring elsewhere;
    // Forms answered with the drive-letter form's text, a name that opens: wine gives volume
    // GUID and device names that its own calls cannot open.
    std::vector<DWORD> opening_forms;
};
FakeLink fake_link;

// Only the settings file is asked about; anything else is no link.
BOOL fake_entry_attributes(const wchar_t* path, DWORD* attributes, DWORD* reparse_tag) {
    if (!std::wstring_view(path).ends_with(L"\\settings.json")) {
        return FALSE;
    }
    *attributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;
    *reparse_tag = fake_link.tag;
    return TRUE;
}

DWORD WINAPI fake_final_path(HANDLE file, LPWSTR buffer, DWORD size, DWORD flags) {
    const DWORD form = flags & (VOLUME_NAME_GUID | VOLUME_NAME_NT | VOLUME_NAME_NONE);
    const auto among = [form](const std::vector<DWORD>& forms) {
        return std::ranges::find(forms, form) != forms.end();
    };
    if (among(fake_link.failing_forms)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    if (among(fake_link.elsewhere_forms)) {
        if (fake_link.elsewhere.size() >= size) {
            return static_cast<DWORD>(fake_link.elsewhere.size() + 1);
        }
        std::ranges::copy(fake_link.elsewhere, buffer);
        buffer[fake_link.elsewhere.size()] = L'\0';
        return static_cast<DWORD>(fake_link.elsewhere.size());
    }
    if (among(fake_link.opening_forms)) {
        return GetFinalPathNameByHandleW(file, buffer, size, flags & ~form);
    }
    return GetFinalPathNameByHandleW(file, buffer, size, flags);
}

class ConfigFileThroughALink : public testing::SettingsFolderTest {
protected:
    void SetUp() override {
        testing::SettingsFolderTest::SetUp();
        platform::link_calls() = {fake_entry_attributes, fake_final_path};
    }
    void TearDown() override { platform::link_calls() = system_calls_; }

private:
    platform::LinkCalls system_calls_ = platform::link_calls();
};

TEST_F(ConfigFileThroughALink, IsWrittenUnderANameOfItsTargetOrNotAtAll) {
    const fs::path elsewhere = tree.file("elsewhere.json", "elsewhere");
    const std::string not_resolved = "Could not find the file the symbolic link leads to: " +
                                     platform::error_text(ERROR_NOT_SUPPORTED);
    struct LinkCase {
        std::string label;
        FakeLink link;
        std::optional<std::string> error;
    };
    const std::vector<DWORD> every_form = {VOLUME_NAME_DOS, VOLUME_NAME_GUID, VOLUME_NAME_NT};
    const std::wstring elsewhere_name = platform::verbatim_path(elsewhere.native());
    const std::vector<LinkCase> cases = {
        {"every form given", {platform::reparse::tag_symbolic_link, {}, {}, {}, {}}, {}},
        {"no drive-letter form (a volume without a letter)",
         {platform::reparse::tag_symbolic_link, {VOLUME_NAME_DOS}, {}, {}, {VOLUME_NAME_GUID}},
         {}},
        {"a drive-letter form that names another file",
         {platform::reparse::tag_symbolic_link,
          {},
          {VOLUME_NAME_DOS},
          elsewhere_name,
          {VOLUME_NAME_GUID}},
         {}},
        {"a link no form names",
         {platform::reparse::tag_symbolic_link, every_form, {}, {}, {}},
         not_resolved},
        {"a junction no form names",
         {platform::reparse::tag_mount_point, every_form, {}, {}, {}},
         not_resolved},
        {"another kind of reparse point (a cloud file), which is the file itself",
         {0x9000601A, every_form, {}, {}, {}},
         {}},
    };
    for (const LinkCase& each : cases) {
        SCOPED_TRACE(each.label);
        fake_link = each.link;
        tree.file("vantory/settings.json", "old");

        const Result<void> saved = save_config(testing::config_with_filter("*.new"));

        if (each.error) {
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(saved.error(), *each.error);
            EXPECT_EQ(testing::read_file(settings()), "old");
        } else {
            ASSERT_TRUE(saved.ok()) << saved.error();
            EXPECT_EQ(testing::read_file(settings()),
                      config_to_text(testing::config_with_filter("*.new")));
        }
        EXPECT_EQ(testing::read_file(elsewhere), "elsewhere");
        EXPECT_EQ(testing::names_in(folder()), std::set<std::string>{"settings.json"});
    }
}

// A program beside this one that saves the settings file it is given over and over.
std::wstring save_loop_program() {
    std::wstring own(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
    own.resize(length);
    return (fs::path(own).parent_path() / L"vantory_save_loop.exe").native();
}

// An instance saving `saves` times; an invalid handle when it could not be started.
HANDLE start_instance_saving(const fs::path& settings, int saves, const std::wstring& filter) {
    std::wstring command = L"\"" + save_loop_program() + L"\" \"" + settings.native() + L"\" " +
                           std::to_wstring(saves) + L" " + filter;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &started) == FALSE) {
        return INVALID_HANDLE_VALUE;
    }
    CloseHandle(started.hThread);
    return started.hProcess;
}

// The whole file, opened as another program reading it would (letting others rename over it);
// nothing when it cannot be opened.
std::optional<std::string> read_as_a_reader(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::string text;
    char block[4096];
    DWORD got = 0;
    while (ReadFile(file, block, sizeof block, &got, nullptr) != FALSE && got > 0) {
        text.append(block, got);
    }
    CloseHandle(file);
    return text;
}

// Two instances save in turn while a reader looks at the settings file as fast as it can: the
// file is replaced in one step, so every look finds it, holding one whole text. (ReplaceFileW
// moves the old file away before the new one takes its name; a look then finds no file.)
TEST(SettingsSavedByTwoInstances, NeverLeaveAMomentWithoutTheFile) {
    TempTree tree;
    const fs::path settings =
        tree.file("settings.json", config_to_text(testing::config_with_filter("*.start")));
    const std::set<std::string> whole_texts = {
        config_to_text(testing::config_with_filter("*.start")),
        config_to_text(testing::config_with_filter("*.first")),
        config_to_text(testing::config_with_filter("*.second")),
    };
    constexpr int saves = 400;
    const HANDLE instances[] = {start_instance_saving(settings, saves, L"*.first"),
                                start_instance_saving(settings, saves, L"*.second")};
    for (const HANDLE instance : instances) {
        ASSERT_NE(instance, INVALID_HANDLE_VALUE)
            << "could not start " << fs::path(save_loop_program()).string() << ": "
            << platform::error_text(static_cast<int>(GetLastError()));
    }
    const std::wstring path = platform::verbatim_path(settings.native());
    long looks = 0;
    long missing = 0;
    long not_opened = 0;
    long mixed = 0;
    while (WaitForMultipleObjects(2, instances, TRUE, 0) == WAIT_TIMEOUT) {
        ++looks;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            ++missing;
        }
        if (looks % 16 == 0) {
            const std::optional<std::string> text = read_as_a_reader(path);
            if (!text) {
                ++not_opened;
            } else if (!whole_texts.contains(*text)) {
                ++mixed;
            }
        }
    }
    for (const HANDLE instance : instances) {
        DWORD status = 1;
        GetExitCodeProcess(instance, &status);
        CloseHandle(instance);
        EXPECT_EQ(status, 0u) << "an instance failed to save";
    }
    EXPECT_GT(looks, 0);
    EXPECT_EQ(missing, 0) << "of " << looks << " looks";
    EXPECT_EQ(not_opened, 0) << "of " << looks / 16 << " reads";
    EXPECT_EQ(mixed, 0);
    EXPECT_TRUE(whole_texts.contains(testing::read_file(settings)));
    EXPECT_EQ(testing::names_in(tree.root()), std::set<std::string>{"settings.json"});
}

// Replaced by a new file, the settings file still has what the user gave it: a hidden file stays
// hidden, and its creation time stays.
TEST(SettingsReplacedByANewFile, KeepTheOldFilesAttributesAndCreationTime) {
    TempTree tree;
    const fs::path settings = tree.file("settings.json", "old");
    const std::wstring path = platform::verbatim_path(settings.native());
    constexpr DWORD given = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    ASSERT_NE(SetFileAttributesW(path.c_str(), given), FALSE);
    if ((GetFileAttributesW(path.c_str()) & given) != given) {
        GTEST_SKIP() << "this file system keeps no such attributes";
    }
    WIN32_FILE_ATTRIBUTE_DATA before{};
    ASSERT_NE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &before), FALSE);
    Sleep(20); // a new file would have a later creation time

    const Result<void> replaced = platform::replace_file(settings, "new");

    ASSERT_TRUE(replaced.ok()) << replaced.error();
    EXPECT_EQ(testing::read_file(settings), "new");
    WIN32_FILE_ATTRIBUTE_DATA after{};
    ASSERT_NE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &after), FALSE);
    EXPECT_EQ(after.dwFileAttributes & given, given);
    EXPECT_EQ(CompareFileTime(&after.ftCreationTime, &before.ftCreationTime), 0);
    EXPECT_EQ(testing::names_in(tree.root()), std::set<std::string>{"settings.json"});
}

} // namespace
} // namespace vantory
