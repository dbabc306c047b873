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
// Identifies the folder check of one press of Start Scan, so a late answer can be told apart.
using RootCheckId = std::uint64_t;

// Every event that reaches update(). Each message owns its payload and holds no reference into
// the state, so task results can cross from a worker thread to the UI thread.
struct ScreenChanged {
    Screen screen = Screen::MainMenu;
};
struct StartScanPressed {};
// Return in the folder field: a Start Scan, unless a scan is running.
struct ScanPathSubmitted {};
struct StopScanPressed {};
struct BackToMainMenu {};
struct ExitApp {};
struct ScanPathChanged {
    std::string text;
};
struct ScanCompleted {
    ScanId scan = 0;
    Result<FileList> result{FileList{}};
    // The order the list arrives in: the worker sorts it as the scan was asked to (ScanTask).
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
// A list too long to sort between two frames, sorted on a worker thread: the same records in
// `order`, or the failure that kept it from being sorted.
struct ListSorted {
    SortOrder order = SortOrder::NameAZ;
    Result<FileList> files{FileList{}};
};
// What the folder check of a Start Scan found, made on a worker thread: nothing when `root`
// names a folder, otherwise the error to show.
struct RootChecked {
    RootCheckId check = 0;
    std::string root;
    std::optional<std::string> error;
};

// How far the scan `scan` has got, sampled a few times a second while it runs.
struct ScanProgressed {
    ScanId scan = 0;
    ScanProgress::Snapshot seen;
};

using Message = std::variant<
    ScreenChanged, StartScanPressed, StopScanPressed, BackToMainMenu, ExitApp, ScanPathChanged,
    ScanCompleted, ScanFilterChanged, UnitChanged, SaveSettingsPressed, ConfigSaved, RequestDelete,
    ConfirmDelete, CancelDelete, FileDeleted, OpenFolder, BrowseScanPathPressed, ScanPathSelected,
    BrowseDefaultPathPressed, DefaultPathSelected, DefaultPathChanged, SortChanged,
    SettingsDefaultSortChanged, ListSorted, RootChecked, ScanProgressed, ScanPathSubmitted>;

} // namespace vantory
