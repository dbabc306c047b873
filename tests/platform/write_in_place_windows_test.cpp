// Writing a file over in place, with each system call failing in turn as a disk that fills up or
// goes away would make it: whichever step fails, the file ends holding its old text whole.

#include "platform/owned_handle_windows.h"
#include "platform/platform.h"
#include "platform/replace_file.h"
#include "platform/verbatim_path.h"
#include "platform/write_in_place_windows.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace vantory::platform {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempTree;

// How many more calls of the step under test succeed before one fails; -1 when none is to fail.
// One call fails, the ones after it work again, as they would once the disk has room.
int calls_before_failure = -1;

bool this_call_fails(DWORD error) {
    if (calls_before_failure == 0) {
        calls_before_failure = -1;
        SetLastError(error);
        return true;
    }
    if (calls_before_failure > 0) {
        --calls_before_failure;
    }
    return false;
}

BOOL reserve_then_fail(HANDLE file, LONGLONG length) {
    return this_call_fails(ERROR_DISK_FULL) ? FALSE : reserve_room(file, length);
}

// Writes half of what it is given each time, as a disk filling up does, until the failing call.
BOOL write_half_then_fail(HANDLE file, const void* bytes, DWORD size, DWORD* written,
                          LONGLONG offset) {
    if (this_call_fails(ERROR_DISK_FULL)) {
        return FALSE;
    }
    return write_at(file, bytes, std::max<DWORD>(1, size / 2), written, offset);
}

BOOL flush_then_fail(HANDLE file) {
    return this_call_fails(ERROR_WRITE_FAULT) ? FALSE : flush_to_disk(file);
}

BOOL cut_then_fail(HANDLE file, LONGLONG length) {
    return this_call_fails(ERROR_WRITE_FAULT) ? FALSE : set_end_of_file(file, length);
}

OwnedHandle open_file(const fs::path& path, DWORD access) {
    return OwnedHandle(CreateFileW(verbatim_path(path.native()).c_str(), access,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(SaveWriteInPlace, AFailureAtAnyStepLeavesTheOldText) {
    const struct {
        const char* step;
        InPlaceCalls calls;
        int successful_calls; // of the failing step, before it fails
        DWORD error;          // ERROR_SUCCESS: the write succeeds
    } steps[] = {
        {"the room reservation", {.reserve = reserve_then_fail}, 0, ERROR_DISK_FULL},
        {"the write, half way", {.write = write_half_then_fail}, 1, ERROR_DISK_FULL},
        {"the flush of the text", {.flush = flush_then_fail}, 0, ERROR_WRITE_FAULT},
        {"the cut to the new length", {.cut = cut_then_fail}, 0, ERROR_WRITE_FAULT},
        {"the flush of the new length", {.flush = flush_then_fail}, 1, ERROR_WRITE_FAULT},
        {"nothing", {}, -1, ERROR_SUCCESS},
    };
    const struct {
        const char* label;
        std::string old_text;
        std::string new_text;
    } sizes[] = {
        {"a longer new text", std::string(3000, 'o'), std::string(5000, 'n')},
        {"a shorter new text", std::string(5000, 'o'), std::string(3000, 'n')},
    };
    for (const auto& step : steps) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(step.step) + ", " + size.label);
            TempTree tree;
            const fs::path path = tree.file("settings.json", size.old_text);
            OwnedHandle file = open_file(path, GENERIC_READ | GENERIC_WRITE);
            ASSERT_TRUE(file.is_open());
            calls_before_failure = step.successful_calls;

            const Result<void> written = write_in_place(file.get(), size.new_text, step.calls);

            calls_before_failure = -1;
            file.close();
            if (step.error == ERROR_SUCCESS) {
                EXPECT_TRUE(written.ok()) << written.error();
            } else if (written.ok()) {
                ADD_FAILURE() << "the write succeeded";
            } else {
                EXPECT_EQ(written.error(), error_text(static_cast<int>(step.error)));
            }
            EXPECT_EQ(read_file(path), step.error == ERROR_SUCCESS ? size.new_text : size.old_text);
        }
    }
}

// Without a way to read the old text there is nothing to put back after a failure, so nothing
// is written.
TEST(SaveWriteInPlace, AFileThatCannotBeReadIsLeftAlone) {
    TempTree tree;
    const fs::path path = tree.file("settings.json", "old");
    OwnedHandle file = open_file(path, GENERIC_WRITE);
    ASSERT_TRUE(file.is_open());

    const Result<void> written = write_in_place(file.get(), "new text");

    file.close();
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(),
              "Cannot read the file to keep its old text while writing it in place: " +
                  error_text(ERROR_ACCESS_DENIED));
    EXPECT_EQ(read_file(path), "old");
}

// A file with a second name is written in place, so both names keep showing the same file.
TEST(SaveWriteInPlace, AFileWithASecondNameIsWrittenThroughBoth) {
    TempTree tree;
    const fs::path path = tree.file("settings.json", std::string(5000, 'o'));
    const fs::path second_name = tree.at("second-name.json");
    if (CreateHardLinkW(verbatim_path(second_name.native()).c_str(),
                        verbatim_path(path.native()).c_str(), nullptr) == FALSE) {
        GTEST_SKIP() << "no hard links here: " << error_text(static_cast<int>(GetLastError()));
    }

    const Result<void> replaced = replace_file(path, "new");

    ASSERT_TRUE(replaced.ok()) << replaced.error();
    EXPECT_EQ(read_file(path), "new");
    EXPECT_EQ(read_file(second_name), "new");
}

} // namespace
} // namespace vantory::platform
