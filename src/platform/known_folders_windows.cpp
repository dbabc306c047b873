// The user's known folders. A file of its own so that the widget tests can link replacements.

#include "platform/platform.h"
#include "platform/windows_api.h"

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

namespace vantory::platform {

namespace {

std::optional<std::filesystem::path> known_folder(const KNOWNFOLDERID& id) {
    PWSTR buffer = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &buffer);
    // The buffer must be released even when the call fails; CoTaskMemFree accepts null.
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(result) && buffer != nullptr) {
        folder = std::filesystem::path(std::wstring(buffer));
    }
    CoTaskMemFree(buffer);
    return folder;
}

} // namespace

std::optional<std::filesystem::path> config_folder() {
    return known_folder(FOLDERID_RoamingAppData);
}

std::optional<std::filesystem::path> home_folder() {
    return known_folder(FOLDERID_Profile);
}

} // namespace vantory::platform
