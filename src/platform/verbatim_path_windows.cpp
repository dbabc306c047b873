/*
 * Converts Windows paths to and from the prefixed form by comparing prefixes and asking
 * GetFullPathNameW; no file is opened. verbatim_path runs a plain path through full_path_of once
 * and then adds the prefix, while shell_path and exact_typed_form use the same call as a test: a
 * path that comes back unchanged means the same with or without the prefix. Nothing is stored
 * between calls, but a relative path depends on the process's current folder at that moment.
 */
#include "platform/path_join.h"
#include "platform/verbatim_path.h"
#include "platform/windows_api.h"

#include <algorithm>

namespace vantory::platform {

namespace {

constexpr std::wstring_view verbatim_prefix = L"\\\\?\\";
constexpr std::wstring_view verbatim_unc_prefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view nt_prefix = L"\\??\\";
constexpr std::wstring_view device_prefix = L"\\\\.\\";

bool is_in_system_namespace(std::wstring_view path) {
    return path.starts_with(verbatim_prefix) || path.starts_with(nt_prefix) ||
           path.starts_with(device_prefix);
}

// GetFullPathNameW, which applies the Win32 rules. Empty when the system refuses the path.
std::wstring full_path_of(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        // On success the length leaves out the terminating NUL, so a result that fits is below the
        // buffer size. A 300-unit result answers 301 to the first buffer of 260, which grows to
        // 301; the next call answers 300 and the string is trimmed to that.
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            return {};
        }
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length); // too small: length counts the terminating NUL
    }
}

} // namespace

std::wstring verbatim_from_full_path(std::wstring_view full_path) {
    if (is_in_system_namespace(full_path)) {
        return std::wstring(full_path);
    }
    // The separator is required because "C:x" is relative to the current folder of drive C, which
    // a prefix would no longer resolve.
    if (full_path.size() >= 3 && is_drive_letter(full_path[0]) && full_path[1] == L':' &&
        is_path_separator(full_path[2])) {
        return std::wstring(verbatim_prefix) + std::wstring(full_path);
    }
    if (full_path.size() >= 3 && is_path_separator(full_path[0]) &&
        is_path_separator(full_path[1]) && !is_path_separator(full_path[2])) {
        return std::wstring(verbatim_unc_prefix) + std::wstring(full_path.substr(2));
    }
    return std::wstring(full_path);
}

bool is_verbatim(std::wstring_view path) {
    return path.starts_with(verbatim_prefix);
}

std::wstring without_verbatim_prefix(std::wstring_view path) {
    // The longer prefix is tested first because it begins with the shorter one, which would turn
    // "\\?\UNC\server\share" into the relative "UNC\server\share".
    if (path.starts_with(verbatim_unc_prefix)) {
        return L"\\\\" + std::wstring(path.substr(verbatim_unc_prefix.size()));
    }
    if (path.starts_with(verbatim_prefix)) {
        return std::wstring(path.substr(verbatim_prefix.size()));
    }
    return std::wstring(path);
}

std::wstring verbatim_path(std::wstring_view path) {
    if (path.empty() || path.find(L'\0') != std::wstring_view::npos) {
        return {};
    }
    // Only these two prefixes skip the Win32 rules; a device path ("\\.\C:\x") gets them once
    // here and then the verbatim prefix.
    if (path.starts_with(verbatim_prefix) || path.starts_with(nt_prefix)) {
        return std::wstring(path);
    }
    const std::wstring full = full_path_of(std::wstring(path));
    if (full.empty()) {
        return {};
    }
    // verbatim_from_full_path gives device paths back unchanged, so the prefix is swapped here:
    // "\\.\C:\x" becomes "\\?\C:\x".
    if (full.starts_with(device_prefix)) {
        return std::wstring(verbatim_prefix) + full.substr(device_prefix.size());
    }
    return verbatim_from_full_path(full);
}

bool names_a_device(std::wstring_view system_path) {
    for (const std::wstring_view prefix : {verbatim_prefix, nt_prefix, device_prefix}) {
        if (system_path.starts_with(prefix)) {
            const std::wstring_view rest = system_path.substr(prefix.size());
            // "\\?\C:" leaves "C:", without a separator, and counts as a device; "\\?\C:\" does
            // not. A bare prefix leaves nothing and counts too.
            return std::none_of(rest.begin(), rest.end(), is_path_separator<wchar_t>);
        }
    }
    return false;
}

std::wstring exact_typed_form(std::wstring_view full_path) {
    if (full_path.starts_with(verbatim_prefix) || full_path.starts_with(nt_prefix)) {
        return std::wstring(full_path);
    }
    const std::wstring plain(full_path);
    if (full_path_of(plain) == plain) {
        return plain;
    }
    return verbatim_from_full_path(plain);
}

std::wstring shell_path(std::wstring_view path) {
    if (!is_verbatim(path)) {
        return std::wstring(path);
    }
    const std::wstring plain = without_verbatim_prefix(path);
    // MAX_PATH includes the terminating NUL, so at most 259 units pass. "C:\dir." comes back as
    // "C:\dir", differs, and stays verbatim.
    if (plain.size() < MAX_PATH && full_path_of(plain) == plain) {
        return plain;
    }
    return std::wstring(path);
}

} // namespace vantory::platform
