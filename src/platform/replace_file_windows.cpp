#include "platform/kept_properties_windows.h"
#include "platform/leftovers.h"
#include "platform/link_target.h"
#include "platform/owned_handle_windows.h"
#include "platform/platform.h"
#include "platform/replace_file.h"
#include "platform/replace_step_windows.h"
#include "platform/temporary_name.h"
#include "platform/verbatim_path.h"
#include "platform/windows_api.h"
#include "platform/write_in_place_windows.h"

#include <algorithm>
#include <optional>
#include <string>

namespace vantory::platform {

namespace {

namespace fs = std::filesystem;

Result<void> error_of(DWORD code) {
    return Error{error_text(static_cast<int>(code))};
}

Result<void> last_error() {
    return error_of(GetLastError());
}

fs::path folder_of(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(L".");
}

fs::path temporary_path_beside(const fs::path& target) {
    return folder_of(target) / temporary_name(target.filename().native());
}

// ERROR_SUCCESS, or the error of the write that failed.
DWORD write_all_giving_code(HANDLE handle, std::string_view content) {
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
        DWORD written = 0;
        if (WriteFile(handle, content.data(), chunk, &written, nullptr) == FALSE) {
            return GetLastError();
        }
        content.remove_prefix(written);
    }
    return ERROR_SUCCESS;
}

Result<void> write_all(HANDLE handle, std::string_view content) {
    const DWORD code = write_all_giving_code(handle, content);
    if (code != ERROR_SUCCESS) {
        return error_of(code);
    }
    return {};
}

// A device or pipe gets a plain write.
Result<void> write_to_device(OwnedHandle& file, std::string_view content) {
    Result<void> written = write_all(file.get(), content);
    if (written.ok() && FlushFileBuffers(file.get()) == FALSE) {
        written = last_error();
    }
    file.close();
    return written;
}

// Opens the file for writing, and also for reading where allowed, so that a write in place can
// keep the old text.
OwnedHandle open_for_writing(const fs::path& path) {
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    OwnedHandle both(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (both.is_open() || GetLastError() != ERROR_ACCESS_DENIED) {
        return both;
    }
    return OwnedHandle(CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Whether the volume has no room for a new file, while the old file's own room may still hold the
// new text.
bool is_out_of_room(DWORD code) {
    return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL;
}

// Moves a new file over the target: in one step where the system allows it, after giving the new
// file the old one's `kept` properties; else with ReplaceFileW, which keeps them itself. Nothing
// when no file may be created in the folder or the volume has no room for one, so the caller
// writes in place.
std::optional<Result<void>> replace_by_move(const fs::path& target,
                                            const std::optional<KeptProperties>* kept,
                                            std::string_view content) {
    const bool exists = kept != nullptr;
    fs::path temporary;
    HANDLE created = INVALID_HANDLE_VALUE;
    // DELETE for the rename by handle, READ_CONTROL and WRITE_DAC for the access rules.
    constexpr DWORD access = GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC;
    // CREATE_NEW fails on a name that exists, so a stale file of an ended process is never reused.
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = temporary_path_beside(target);
        created = CreateFileW(temporary.c_str(), access, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            const DWORD code = GetLastError();
            // Without an old file there is no room of its own to write the text in.
            if (is_out_of_room(code) && !exists) {
                return error_of(code);
            }
            return std::nullopt;
        }
    }
    if (created == INVALID_HANDLE_VALUE) {
        return error_of(ERROR_FILE_EXISTS);
    }
    OwnedHandle file(created);

    DWORD failure = write_all_giving_code(file.get(), content);
    if (failure == ERROR_SUCCESS && FlushFileBuffers(file.get()) == FALSE) {
        failure = GetLastError();
    }
    if (failure != ERROR_SUCCESS) {
        file.close();
        DeleteFileW(temporary.c_str());
        if (is_out_of_room(failure) && exists) {
            return std::nullopt;
        }
        return error_of(failure);
    }
    if (exists && kept->has_value() && (*kept)->give_to(file.get()) &&
        rename_in_one_step(file, temporary.native(), target.native(), system_one_step_renames())) {
        return Result<void>();
    }
    file.close();
    return move_into_place(target.native(), temporary.native(), exists, replace_keeping_attributes);
}

} // namespace

Result<void> replace_file(const fs::path& link_or_target_as_given, std::string_view content) {
    const fs::path link_or_target = verbatim_path(link_or_target_as_given.native());
    if (link_or_target.empty()) {
        return error_of(ERROR_INVALID_NAME);
    }
    // A link that cannot be resolved is not written, since a plain file would replace it.
    const Result<fs::path> resolved = link_target(link_or_target);
    if (!resolved.ok()) {
        return Error{resolved.error()};
    }
    const fs::path& target = resolved.value();
    remove_leftovers(target);

    // Opening for writing fails as a plain write would (read-only, no permission, a folder, a
    // link loop) before anything changes.
    OwnedHandle file = open_for_writing(link_or_target);
    if (!file.is_open()) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND) {
            return error_of(code);
        }
        if (std::optional<Result<void>> created = replace_by_move(target, nullptr, content)) {
            return *created;
        }
        // Not truncated on opening, in case a file appeared meanwhile.
        OwnedHandle fresh(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!fresh.is_open()) {
            return last_error();
        }
        return write_in_place(fresh.get(), content);
    }

    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(file.get(), &information) == FALSE) {
        return last_error();
    }
    // A move would leave other hard links with the old text, and must not replace a device.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        return write_to_device(file, content);
    }
    if (information.nNumberOfLinks > 1) {
        return write_in_place(file.get(), content);
    }
    const std::optional<KeptProperties> kept = KeptProperties::of(file.get());
    // A rename or ReplaceFileW needs the old file free of this handle's write access.
    file.close();
    if (std::optional<Result<void>> replaced = replace_by_move(target, &kept, content)) {
        return *replaced;
    }
    OwnedHandle again = open_for_writing(link_or_target);
    if (!again.is_open()) {
        return last_error();
    }
    return write_in_place(again.get(), content);
}

} // namespace vantory::platform
