#include "platform/link_target.h"
#include "platform/platform.h"
#include "platform/replace_file.h"
#include "platform/windows_api.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace vantory::platform {

namespace {

namespace fs = std::filesystem;

fs::path temporary_name_beside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    std::wstring name = L"." + target.filename().wstring() + L"." +
                        std::to_wstring(GetCurrentProcessId()) + L"." +
                        std::to_wstring(counter.fetch_add(1)) + L".tmp";
    return target.parent_path() / name;
}

Result<void> last_error() {
    return Error{error_text(static_cast<int>(GetLastError()))};
}

Result<void> write_all(HANDLE handle, std::string_view content) {
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
        DWORD written = 0;
        if (WriteFile(handle, content.data(), chunk, &written, nullptr) == FALSE) {
            return last_error();
        }
        content.remove_prefix(written);
    }
    return {};
}

} // namespace

Result<void> replace_file(const fs::path& link_or_target, std::string_view content) {
    const fs::path target = link_target(link_or_target);
    fs::path temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    // CREATE_NEW fails on a name that exists, so a stale file of an ended process is never reused.
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = temporary_name_beside(target);
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            return last_error();
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        return Error{error_text(ERROR_FILE_EXISTS)};
    }

    Result<void> written = write_all(handle, content);
    if (written.ok() && FlushFileBuffers(handle) == FALSE) {
        written = last_error();
    }
    CloseHandle(handle);
    if (!written.ok()) {
        DeleteFileW(temporary.c_str());
        return written;
    }
    if (MoveFileExW(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == FALSE) {
        Result<void> failure = last_error();
        DeleteFileW(temporary.c_str());
        return failure;
    }
    return {};
}

} // namespace vantory::platform
