#include "platform/platform.h"
#include "platform/system_path.h"
#include "platform/utf8_text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantory::platform {

namespace {

// A path the kernel would silently cut at its first NUL byte names some other entry.
bool has_nul_byte(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

// Accept both the GNU strerror_r (returns the text; g++ defines _GNU_SOURCE) and the POSIX one
// (fills the buffer, returns 0).
[[maybe_unused]] const char* described(int result, const char* buffer) {
    return result == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* described(const char* result, const char*) {
    return result;
}

std::optional<std::filesystem::path> home_from_password_database() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::size_t size = suggested > 0 ? static_cast<std::size_t>(suggested) : 1024;
    // The entry may need more room than suggested; grow until it fits or the lookup really fails.
    while (size <= (std::size_t{1} << 20)) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* found = nullptr;
        const int result = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (result == ERANGE) {
            size *= 2;
            continue;
        }
        if (result != 0 || found == nullptr || found->pw_dir == nullptr ||
            found->pw_dir[0] == '\0') {
            return std::nullopt;
        }
        return std::filesystem::path(found->pw_dir);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> config_folder() {
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and must be ignored.
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    if (configured != nullptr && configured[0] == '/') {
        return std::filesystem::path(configured);
    }
    std::optional<std::filesystem::path> home = home_folder();
    if (!home) {
        return std::nullopt;
    }
    return *home / ".config";
}

std::optional<std::filesystem::path> home_folder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home);
    }
    return home_from_password_database();
}

std::string error_text(int code) {
    char buffer[256] = {};
    const char* description = described(strerror_r(code, buffer, sizeof buffer), buffer);
    std::string text = description != nullptr && description[0] != '\0'
                           ? std::string(description)
                           : "Unknown error " + std::to_string(code);
    return text + " (os error " + std::to_string(code) + ")";
}

Result<void> create_folders(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return Error{error_text(error.value())};
    }
    return {};
}

Result<void> remove_file(const std::filesystem::path& path) {
    if (has_nul_byte(path.native())) {
        return Error{error_text(EINVAL)};
    }
    // unlink never removes a folder (EISDIR on Linux) and removes a link, not what it points to.
    if (unlink(path.c_str()) != 0) {
        return Error{error_text(errno)};
    }
    return {};
}

PathKind path_kind(const std::string& path) {
    if (path.empty() || has_nul_byte(path)) {
        return PathKind::Missing;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return PathKind::Missing;
    }
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::Other;
}

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string path_to_text(const std::filesystem::path& path) {
    return repair_utf8(path.native());
}

SystemPath system_path_from_text(std::string_view text) {
    return SystemPath(text);
}

} // namespace vantory::platform
