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
    AppConfig config;   // settings in force
    std::string status; // the status line
    // The summary the last scan's list set as the status. While the status is still that text,
    // the status panel also says which folders the list leaves out.
    std::string summary_status;
    std::string settings_filter;       // draft on the Settings screen
    std::string settings_default_path; // draft on the Settings screen
    // The last scan's entries: in sort_order, except while sorting_to is set and after a save
    // changed sort_order (the list keeps its order until the next sort).
    FileList files;
    std::string scan_path;
    // The file whose deletion awaits Yes or Cancel; matched by text and system path.
    std::optional<EntryPath> pending_delete;
    bool is_scanning = false;
    // How far the current scan has got, while it runs; none before its first report.
    std::optional<ScanProgress::Snapshot> scan_progress;
    SizeUnit settings_unit = SizeUnit::MB; // draft on the Settings screen
    Screen screen = Screen::MainMenu;
    SortOrder settings_default_sort = SortOrder::NameAZ; // draft on the Settings screen
    SortOrder sort_order = SortOrder::NameAZ;
    // The order a long list is being sorted into on a worker thread; the list keeps its old
    // order until the result arrives.
    std::optional<SortOrder> sorting_to;

    // The newest scan; results of stopped or older scans are dropped.
    ScanId current_scan = 0;

    // Counts Start Scan presses. While the newest press's folder check runs, checking_root and
    // is_scanning are set (so Stop Scan is offered); only that check's answer starts a scan.
    RootCheckId root_check = 0;
    bool checking_root = false;

    // Counts the lists shown: a scan result or a new order scrolls the list back to its first
    // row, a deletion does not.
    std::uint64_t list_number = 0;

    friend bool operator==(const App&, const App&) = default;
};

} // namespace vantory
