#pragma once

#include "actions/entry_path.h"
#include "app/screen.h"
#include "platform/result.h"
#include "scan/file_list.h"
#include "scan/scan_progress.h"
#include "scan/size_unit.h"
#include "scan/sort_order.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantory {

// Identifies one accepted Start Scan, so a late result can be told from the current one.
using ScanId = std::uint64_t;
// Identifies the folder check of one Start Scan press, so a late answer can be told apart.
using RootCheckId = std::uint64_t;

// Every event that reaches update(). Each message owns its payload and holds no reference into
// the state, so task results can cross from a worker thread to the UI thread.
struct ScreenChanged {
    Screen screen = Screen::MainMenu;
};
struct StartScanPressed {};
struct StopScanPressed {};
struct BackToMainMenu {};
struct ExitApp {};
struct ScanPathChanged {
    std::string text;
};
struct ScanCompleted {
    ScanId scan = 0;
    Result<FileList> result{FileList{}};
    // The order the worker sorted the list into (ScanTask::order).
    SortOrder order = SortOrder::NameAZ;
};
struct ScanFilterChanged {
    std::string text;
};
struct UnitChanged {
    SizeUnit unit = SizeUnit::MB;
};
struct SaveSettingsPressed {};
struct ConfigSaved {
    Result<void> result;
};
struct RequestDelete {
    EntryPath path; // of the row whose Delete was pressed
};
struct ConfirmDelete {};
struct CancelDelete {};
struct FileDeleted {
    Result<EntryPath> result{EntryPath{}}; // the deleted entry, or the failure
};
struct OpenFolder {
    EntryPath path; // of the row whose Go to Folder was pressed
};
struct BrowseScanPathPressed {};
struct ScanPathSelected {
    std::optional<std::string> path; // nothing when the dialog was cancelled
};
struct BrowseDefaultPathPressed {};
struct DefaultPathSelected {
    std::optional<std::string> path; // nothing when the dialog was cancelled
};
struct DefaultPathChanged {
    std::string text;
};
struct SortChanged {
    SortOrder order = SortOrder::NameAZ;
};
struct SettingsDefaultSortChanged {
    SortOrder order = SortOrder::NameAZ;
};
// A long list sorted into `order` on a worker thread, or the failure.
struct ListSorted {
    SortOrder order = SortOrder::NameAZ;
    Result<FileList> files{FileList{}};
};
// The answer of a Start Scan's folder check: `error` is the status text to show when `root` is
// not a folder.
struct RootChecked {
    RootCheckId check = 0;
    std::string root;
    std::optional<std::string> error;
};

// How far the scan `scan` has got, sampled every scan_progress_interval while it runs.
struct ScanProgressed {
    ScanId scan = 0;
    ScanProgress::Snapshot seen;
};

using Message =
    std::variant<ScreenChanged, StartScanPressed, StopScanPressed, BackToMainMenu, ExitApp,
                 ScanPathChanged, ScanCompleted, ScanFilterChanged, UnitChanged,
                 SaveSettingsPressed, ConfigSaved, RequestDelete, ConfirmDelete, CancelDelete,
                 FileDeleted, OpenFolder, BrowseScanPathPressed, ScanPathSelected,
                 BrowseDefaultPathPressed, DefaultPathSelected, DefaultPathChanged, SortChanged,
                 SettingsDefaultSortChanged, ListSorted, RootChecked, ScanProgressed>;

} // namespace vantory
