#include "settings/config_file.h"

#include "platform/platform.h"
#include "platform/replace_file.h"
#include "platform/small_file.h"
#include "settings/config_text.h"

#include <optional>
#include <string>
#include <system_error>

namespace vantory {

namespace {

namespace fs = std::filesystem;

} // namespace

Result<fs::path> config_file_path_creating_folder() {
    const std::optional<fs::path> roaming = platform::config_folder();
    if (!roaming) {
        return Error{"Could not find config directory"};
    }
    const fs::path folder = *roaming / "vantory";
    // Anything that can be queried counts as present, even a file of that name: reading or
    // writing the settings then fails and reports it.
    std::error_code query_error;
    const bool present = fs::exists(folder, query_error);
    if (!present || query_error) {
        const Result<void> created = platform::create_folders(folder);
        if (!created.ok()) {
            return Error{created.error()};
        }
    }
    return folder / "settings.json";
}

AppConfig load_config() {
    try {
        const Result<fs::path> path = config_file_path_creating_folder();
        if (!path.ok()) {
            return AppConfig{};
        }
        const std::optional<std::string> bytes =
            platform::read_small_file(path.value(), largest_settings_file);
        if (!bytes) {
            return AppConfig{};
        }
        return config_from_text(*bytes).value_or(AppConfig{});
    } catch (const std::exception&) {
        // Start-up must go on with the defaults whatever went wrong (for instance no memory).
        return AppConfig{};
    }
}

Result<void> save_config(const AppConfig& config) {
    try {
        const Result<fs::path> path = config_file_path_creating_folder();
        if (!path.ok()) {
            return Error{path.error()};
        }
        const std::string text = config_to_text(config);
        // The next start would not read a larger file.
        if (text.size() > largest_settings_file) {
            return Error{"The settings are larger than 1 MiB and would not be read back"};
        }
        return platform::replace_file(path.value(), text);
    } catch (const std::system_error& error) {
        return Error{platform::error_text(error.code().value())};
    } catch (const std::exception& error) {
        return Error{error.what()};
    }
}

} // namespace vantory
