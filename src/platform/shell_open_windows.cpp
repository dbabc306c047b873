#include "platform/shell_open.h"
#include "platform/windows_api.h"

#include <shellapi.h>

namespace vantory::platform {

bool shell_open(const std::wstring& path) {
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success as a value greater than 32, cast to a handle.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace vantory::platform
