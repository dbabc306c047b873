// Deletion where Windows has rules of its own: the read-only attribute and open handles.

#include "actions/delete_file.h"
#include "platform/owned_handle_windows.h"
#include "platform/platform.h"
#include "platform/windows_api.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

namespace vantory {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// The entry as the list holds it: its text, and the path the system names it by.
EntryPath entry_of(const fs::path& path) {
    return EntryPath{platform::path_to_text(path), path.native()};
}

DWORD attributes_of(const fs::path& path) {
    return GetFileAttributesW(path.c_str());
}

// Opens `path`, sharing only what `share` allows.
platform::OwnedHandle hold_open(const fs::path& path, DWORD share) {
    return platform::OwnedHandle(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

TEST(DeleteFileOnWindows, ReadOnlyFolderIsNeitherRemovedNorChanged) {
    TempTree tree;
    const fs::path folder = tree.folder("kept");
    ASSERT_NE(SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_READONLY), FALSE);
    if ((attributes_of(folder) & FILE_ATTRIBUTE_READONLY) == 0) {
        GTEST_SKIP() << "this file system keeps no read-only attribute on a folder (wine)";
    }

    const Result<EntryPath> result = delete_file(entry_of(folder));

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), platform::error_text(ERROR_ACCESS_DENIED));
    const DWORD attributes = attributes_of(folder);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(DeleteFileOnWindows, FileOpenElsewhereWithoutSharedDeleteStaysAsItWas) {
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "writable");
        TempTree tree;
        const fs::path file = tree.file("busy.txt", "x");
        if (read_only) {
            ASSERT_NE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY), FALSE);
        }
        const DWORD before = attributes_of(file);
        {
            const platform::OwnedHandle other = hold_open(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
            ASSERT_TRUE(other.is_open());

            const Result<EntryPath> result = delete_file(entry_of(file));

            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(), platform::error_text(ERROR_SHARING_VIOLATION));
        }
        EXPECT_EQ(attributes_of(file), before);
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(DeleteFileOnWindows, ReadOnlyFileKeepsItsOtherAttributesUntilItGoes) {
    // Clearing only the read-only attribute must not make the system refuse the file for some
    // other attribute; and a file whose only attribute is read-only needs NORMAL, not zero.
    for (const DWORD extra : {DWORD{0}, DWORD{FILE_ATTRIBUTE_HIDDEN},
                              DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
        SCOPED_TRACE(extra);
        TempTree tree;
        const fs::path file = tree.file("locked.txt", "x");
        ASSERT_NE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | extra), FALSE);

        const Result<EntryPath> result = delete_file(entry_of(file));

        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(attributes_of(file), INVALID_FILE_ATTRIBUTES);
    }
}

TEST(DeleteFileOnWindows, OtherNamesOfAReadOnlyFileStayReadOnly) {
    // Where the system cannot ignore the attribute itself it is cleared for the delete; it is
    // the file's, not the name's, so the names that keep the file must get it back.
    TempTree tree;
    const fs::path file = tree.file("one.txt", "x");
    const fs::path other = tree.at("other.txt");
    if (CreateHardLinkW(other.c_str(), file.c_str(), nullptr) == FALSE) {
        GTEST_SKIP() << "this file system has no hard links";
    }
    ASSERT_NE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY), FALSE);
    ASSERT_NE(attributes_of(other) & FILE_ATTRIBUTE_READONLY, 0u);

    const Result<EntryPath> result = delete_file(entry_of(file));

    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(attributes_of(file), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes_of(other) & FILE_ATTRIBUTE_READONLY, 0u);
    SetFileAttributesW(other.c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
} // namespace vantory
