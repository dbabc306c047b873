// Saves settings into the file it is given, over and over, as an instance of the program saving
// does: save_loop <settings file> <saves> <filter>. Exit status 0 when every save succeeded.

#include "platform/replace_file.h"
#include "platform/windows_api.h"
#include "settings/app_config.h"
#include "settings/config_text.h"

#include <cstdio>
#include <filesystem>
#include <shellapi.h>
#include <string>

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 4) {
        std::fputs("usage: save_loop <settings file> <saves> <filter>\n", stderr);
        return 2;
    }
    const std::filesystem::path settings(arguments[1]);
    const int saves = std::stoi(arguments[2]);
    vantory::AppConfig config;
    config.scan_filter = std::filesystem::path(arguments[3]).string();
    LocalFree(static_cast<void*>(arguments));
    const std::string text = vantory::config_to_text(config);
    for (int save = 0; save < saves; ++save) {
        const vantory::Result<void> saved = vantory::platform::replace_file(settings, text);
        if (!saved.ok()) {
            std::fprintf(stderr, "save %d: %s\n", save, saved.error().c_str());
            return 1;
        }
    }
    return 0;
}
