#include "platform/shell_open.h"
#include "platform/windows_api.h"

#include <objbase.h>
#include <shellapi.h>
#include <system_error>
#include <thread>
#include <utility>

namespace vantory::platform {

bool open_with_shell(const std::wstring& path) {
    // The shell's handlers may be COM objects, which need the calling thread to be in an
    // apartment of its own.
    const HRESULT apartment =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(apartment)) {
        CoUninitialize();
    }
    // ShellExecuteW reports success as a value greater than 32, cast to a handle.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool shell_open(std::wstring path, std::function<bool(const std::wstring&)> open) {
    try {
        // Never joined: a call stuck in the system must not hold the window or the exit.
        std::thread([path = std::move(path), open = std::move(open)] { open(path); }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace vantory::platform
