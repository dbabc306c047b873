#pragma once

#include "app/message.h"
#include "app/screen.h"
#include "scan/file_list.h"
#include "scan/scan_progress.h"
#include "scan/size_unit.h"
#include "scan/sort_order.h"
#include "settings/app_config.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantory {

// The one state record of the program. Only initial_state() and update() change it.
struct App {
    AppConfig config;                  // settings in force
    std::string status;                // the status line
    std::string settings_filter;       // draft on the Settings screen
    std::string settings_default_path; // draft on the Settings screen
    FileList files;                    // in sort_order after ScanCompleted and SortChanged
    std::string scan_path;
    // The entry waiting for Yes or Cancel: only its own row shows the confirmation (matched by
    // text and system path), and Yes removes the file at its system path.
    std::optional<EntryPath> pending_delete;
    bool is_scanning = false;
    // How far the current scan has got, while it runs; none before its first report.
    std::optional<ScanProgress::Snapshot> scan_progress;
    SizeUnit settings_unit = SizeUnit::MB; // draft on the Settings screen
    Screen screen = Screen::MainMenu;
    SortOrder settings_default_sort = SortOrder::NameAZ; // draft on the Settings screen
    SortOrder sort_order = SortOrder::NameAZ;
    // The order a long list is being sorted into on a worker thread; until it arrives the list
    // keeps the order it had.
    std::optional<SortOrder> sorting_to;

    // The most recently accepted scan. Its result is applied only while is_scanning is set;
    // results of stopped or superseded scans are dropped.
    ScanId current_scan = 0;

    // Counts the presses of Start Scan. While the folder check of the last one is under way
    // (a folder on a slow or hung mount), checking_root is set, together with is_scanning so
    // that Stop Scan is offered; only that check's answer is applied, and it starts the scan.
    RootCheckId root_check = 0;
    bool checking_root = false;

    // Counts the lists shown so far. A scan result or a new order is a new list, which the
    // screen shows from its first row; a deletion leaves the list where the reader was.
    std::uint64_t list_number = 0;

    friend bool operator==(const App&, const App&) = default;
};

} // namespace vantory
