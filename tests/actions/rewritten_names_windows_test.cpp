// Names that the Win32 layer would rewrite in a plain path: a trailing dot or space, a folder
// "x." beside "x". Each row lists, deletes and opens its own entry, never its look-alike.

#include "actions/delete_file.h"
#include "app/update.h"
#include "platform/owned_handle_windows.h"
#include "platform/platform.h"
#include "platform/verbatim_path.h"
#include "platform/windows_api.h"
#include "scan/root_check.h"
#include "scan/scanner.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantory {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;
using ::testing::UnorderedElementsAreArray;

// The file at a verbatim path, or nothing when there is none.
std::optional<std::string> read_verbatim(const std::wstring& path) {
    const platform::OwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                 nullptr));
    if (!file.is_open()) {
        return std::nullopt;
    }
    std::string content(64, '\0');
    DWORD read = 0;
    ReadFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
    content.resize(read);
    return content;
}

bool write_verbatim(const std::wstring& path, const std::string& content) {
    const platform::OwnedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.is_open()) {
        return false;
    }
    DWORD written = 0;
    WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    return written == content.size();
}

struct Planted {
    std::string relative; // below the root, with '\'
    std::string content;  // empty for a folder
};

// Side by side: names that a plain path would take for one another.
const std::vector<Planted> planted = {
    {"a", "plain a"},
    {"a.", "a with a dot"},
    {"b ", "b with a space"},
    {"b", "plain b"},
    {"x", ""},
    {"x\\in-x.txt", "inside x"},
    {"x.", ""},
    {"x.\\in-x-dot.txt", "inside x."},
};

class RewrittenNames : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = platform::verbatim_path(tree_.root().native());
        for (const Planted& each : planted) {
            const std::wstring path = at(each.relative);
            const bool made = each.content.empty() ? CreateDirectoryW(path.c_str(), nullptr) != 0
                                                   : write_verbatim(path, each.content);
            if (!made) {
                GTEST_SKIP() << "this file system refuses the name '" << each.relative << "'";
            }
        }
    }

    std::wstring at(const std::string& relative) const {
        return root_ + L"\\" + fs::path(relative).native();
    }
    std::string text(const std::string& relative) const {
        return tree_.root_text() + "\\" + relative;
    }

    TempTree tree_;
    std::wstring root_;
};

TEST_F(RewrittenNames, EachIsListedWithItsOwnSizeAndContents) {
    std::string forward_root = tree_.root_text();
    std::replace(forward_root.begin(), forward_root.end(), '\\', '/');
    // However the root is spelled, the rows begin with it as typed and below it each name is
    // taken exactly; the device form too, which Win32 would otherwise rewrite at every use.
    const std::vector<std::string> roots = {
        tree_.root_text(),     "\\\\?\\" + tree_.root_text(),        "\\\\.\\" + tree_.root_text(),
        "//./" + forward_root, "\\\\.\\" + tree_.root_text() + "\\",
    };
    for (const std::string& root : roots) {
        SCOPED_TRACE(root);
        const std::string joined = root.ends_with('\\') ? root : root + "\\";
        const Result<FileList> scanned = scan_directory(root, "*");
        ASSERT_TRUE(scanned.ok());
        std::vector<std::string> expected;
        for (const Planted& each : planted) {
            expected.push_back(joined + each.relative);
        }
        std::vector<std::string> listed;
        for (const FileInfo& entry : scanned.value().infos()) {
            listed.push_back(entry.path);
            const auto it = std::find_if(planted.begin(), planted.end(), [&](const Planted& p) {
                return joined + p.relative == entry.path;
            });
            ASSERT_NE(it, planted.end()) << entry.path;
            EXPECT_EQ(entry.size, it->content.size()) << entry.path;
            EXPECT_EQ(entry.system_path, at(it->relative)) << entry.path;
        }
        EXPECT_THAT(listed, UnorderedElementsAreArray(expected));
    }
}

// The folder picker names a folder as the file system does ("…\\x."); its answer is then read
// like typed text, so it must name that very folder when read so.
TEST_F(RewrittenNames, PickedFolderIsScannedAsItselfNotItsLookAlike) {
    struct Case {
        std::string folder;
        bool plain_kept; // the Win32 rules leave the plain form alone
        std::string inside;
    };
    const std::vector<Case> cases = {
        {"x", true, "in-x.txt"},
        {"x.", false, "in-x-dot.txt"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.folder);
        const std::wstring picked = tree_.root().native() + L"\\" + fs::path(each.folder).native();
        const std::wstring answer = platform::exact_typed_form(picked);
        EXPECT_EQ(answer, each.plain_kept ? picked : at(each.folder));
        const std::string typed = platform::path_to_text(answer);

        ASSERT_EQ(check_scan_root(typed), std::nullopt);
        const Result<FileList> scanned = scan_directory(typed, "*");
        ASSERT_TRUE(scanned.ok());
        std::vector<std::string> listed;
        for (const FileInfo& entry : scanned.value().infos()) {
            listed.push_back(entry.path);
        }
        EXPECT_THAT(listed, ::testing::ElementsAre(typed + "\\" + each.inside));
    }
    for (const std::string folder : {"a.", "b "}) {
        SCOPED_TRACE(folder);
        const std::wstring picked = tree_.root().native() + L"\\" + fs::path(folder).native();
        EXPECT_EQ(platform::exact_typed_form(picked), at(folder));
    }
}

TEST_F(RewrittenNames, DeleteRemovesTheRowsOwnFileAndNoOther) {
    const Result<FileList> scanned = scan_directory(tree_.root_text(), "*");
    ASSERT_TRUE(scanned.ok());
    std::vector<std::string> remaining;
    for (const Planted& each : planted) {
        if (!each.content.empty()) {
            remaining.push_back(each.relative);
        }
    }
    // The look-alike with the extra character first: a plain path would remove the other one.
    for (const std::string doomed : {"a.", "b ", "x.\\in-x-dot.txt", "a"}) {
        SCOPED_TRACE(doomed);
        const std::vector<FileInfo> entries = scanned.value().infos();
        const auto row = std::find_if(entries.begin(), entries.end(),
                                      [&](const FileInfo& f) { return f.path == text(doomed); });
        ASSERT_NE(row, entries.end());

        const Result<EntryPath> deleted = delete_file(EntryPath{row->path, row->system_path});

        ASSERT_TRUE(deleted.ok()) << deleted.error();
        EXPECT_EQ(read_verbatim(at(doomed)), std::nullopt);
        std::erase(remaining, doomed);
        for (const std::string& kept : remaining) {
            const auto planted_entry =
                std::find_if(planted.begin(), planted.end(),
                             [&](const Planted& p) { return p.relative == kept; });
            EXPECT_EQ(read_verbatim(at(kept)), planted_entry->content) << kept << " must stay";
        }
    }
}

TEST_F(RewrittenNames, GoToFolderOpensTheFolderThatHoldsTheRow) {
    struct Case {
        std::string row;
        std::wstring opened;
    };
    // A folder the plain path names correctly goes to the file manager as typed; "x." only
    // keeps its name in the verbatim form.
    const std::vector<Case> cases = {
        {"a.", tree_.root().native()},
        {"b ", tree_.root().native()},
        {"x\\in-x.txt", tree_.root().native() + L"\\x"},
        {"x.\\in-x-dot.txt", at("x.")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.row);
        App app;
        const std::optional<Task> task =
            update(app, OpenFolder{EntryPath{text(each.row), at(each.row)}});
        ASSERT_TRUE(task.has_value());
        const auto* open = std::get_if<OpenPathTask>(&*task);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->path.native(), each.opened);
        EXPECT_EQ(app.status, "Opened folder for: " + text(each.row));
    }
}

TEST(DeepTreeOnWindows, FolderNestedPast260CharactersIsListedLikeAnyOther) {
    TempTree tree;
    const std::string segment(50, 'd');
    std::string relative;
    std::vector<std::string> expected;
    for (int level = 1; level <= 7; ++level) {
        relative += (level > 1 ? "\\" : "") + segment + std::to_string(level);
        const std::wstring folder = platform::verbatim_path((tree.root() / relative).native());
        ASSERT_NE(CreateDirectoryW(folder.c_str(), nullptr), FALSE) << "level " << level;
        ASSERT_TRUE(write_verbatim(folder + L"\\f.txt", "x"));
        if (level <= 6) {
            expected.push_back(tree.root_text() + "\\" + relative);
        }
        if (level <= 5) {
            expected.push_back(tree.root_text() + "\\" + relative + "\\f.txt");
        }
    }
    ASSERT_GT(expected.back().size(), 300u);

    const Result<FileList> scanned = scan_directory(tree.root_text(), "*");

    ASSERT_TRUE(scanned.ok());
    std::vector<std::string> listed;
    for (const FileInfo& entry : scanned.value().infos()) {
        listed.push_back(entry.path);
    }
    // Each folder's own order is the listing's; the set and the depth are what count here.
    EXPECT_THAT(listed, UnorderedElementsAreArray(expected));
}

} // namespace
} // namespace vantory
