/*
 * Seeds the state from one load of the settings, copying values into separate fields, so that
 * changing a field leaves app.config as loaded.
 */
#include "app/initial_state.h"

#include "app/status_texts.h"
#include "platform/platform.h"
#include "settings/config_file.h"

namespace vantory {

namespace {

std::string home_text() {
    std::optional<std::filesystem::path> home = platform::home_folder();
    if (!home) {
        return ".";
    }
    return platform::path_to_text(*home);
}

} // namespace

App initial_state() {
    App app;
    app.config = load_config();
    // With no default path the scan starts from the home folder, or "." without one, while
    // settings_default_path stays empty.
    app.scan_path = app.config.default_path.empty() ? home_text() : app.config.default_path;
    app.status = status::welcome(app.scan_path);
    app.settings_filter = app.config.scan_filter;
    app.settings_default_path = app.config.default_path;
    app.settings_unit = app.config.unit;
    app.settings_default_sort = app.config.default_sort;
    app.sort_order = app.config.default_sort;
    return app;
}

} // namespace vantory
