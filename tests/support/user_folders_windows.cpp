/*
 * Swaps the user's registry hive for a scratch key while a guard lives. The constructor creates
 * the key, writes the roaming folder into it and only then overrides HKEY_CURRENT_USER; a step
 * that fails returns early and leaves `redirected` false. The destructor undoes the steps that
 * were reached, going by `overridden` and `hive`.
 */
#include "platform/platform.h"
#include "platform/windows_api.h"
#include "platform/windows_text.h"
#include "support/user_folders.h"

#include <atomic>
#include <cstdlib>

namespace vantory::testing {

namespace fs = std::filesystem;

namespace {

const std::wstring scratch_parent = L"Software\\Vantory tests";

} // namespace

struct ScopedUserFolders::State {
    std::wstring scratch; // below HKEY_CURRENT_USER
    HKEY hive = nullptr;
    bool overridden = false;
    bool redirected = false;
};

ScopedUserFolders::ScopedUserFolders(const fs::path& roaming, const fs::path&)
    : state_(std::make_unique<State>()) {
    // Process id and counter, as in 4242.0 and then 4242.1, keep the keys of parallel runs and of
    // successive guards apart.
    static std::atomic<unsigned> counter{0};
    state_->scratch = scratch_parent + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"." +
                      std::to_wstring(counter.fetch_add(1));
    if (RegCreateKeyExW(HKEY_CURRENT_USER, state_->scratch.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &state_->hive, nullptr) != ERROR_SUCCESS) {
        state_->hive = nullptr;
        return;
    }
    HKEY folders = nullptr;
    if (RegCreateKeyExW(state_->hive,
                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell "
                        L"Folders",
                        0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &folders,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    const std::wstring value = roaming.native();
    // The size is in bytes and includes the terminating null: 10 characters of 2 bytes each take
    // 22.
    const LSTATUS written = RegSetValueExW(
        folders, L"AppData", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(folders);
    if (written != ERROR_SUCCESS) {
        return;
    }
    state_->overridden = RegOverridePredefKey(HKEY_CURRENT_USER, state_->hive) == ERROR_SUCCESS;
    // Asks the program's own lookup, so an override that does not reach it counts as not
    // redirected.
    state_->redirected = state_->overridden && platform::config_folder() == roaming;
}

ScopedUserFolders::~ScopedUserFolders() {
    // The override must end first: the deletions below name HKEY_CURRENT_USER and have to reach
    // the real hive.
    if (state_->overridden) {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    }
    if (state_->hive != nullptr) {
        RegCloseKey(state_->hive);
        RegDeleteTreeW(HKEY_CURRENT_USER, state_->scratch.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, scratch_parent.c_str()); // only once it is empty
    }
}

bool ScopedUserFolders::redirected() const {
    return state_->redirected;
}

std::string ScopedUserFolders::home_text() const {
    const wchar_t* profile = _wgetenv(L"USERPROFILE");
    return profile == nullptr ? std::string(".") : platform::from_wide(profile);
}

} // namespace vantory::testing
