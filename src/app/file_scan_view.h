#pragma once

#include "actions/entry_path.h"
#include "app/app_state.h"
#include "app/panel_style.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantory {

// Entries past this many get no row of their own, only a count in the closing line. The cap
// bounds the work of drawing the list after every message, however long the scan result is.
inline constexpr std::size_t max_list_rows = 200;

// What a row offers beside its text.
enum class RowActions : std::uint8_t {
    None,                // a folder: nothing to open or delete from its row
    GoToFolderAndDelete, // a file
    ConfirmDelete,       // a file waiting for an answer: "Are you sure?", Yes, Delete and Cancel
};

// One row of the list, as it is drawn.
struct FileScanRow {
    // Shown whole, even where the widget shortens it to fit; its path as shown_path() shows it.
    std::string text;
    // The entry the buttons act on; its system path, not its text, says which file.
    EntryPath entry;
    std::string shown_path; // the entry's path as the buttons name it to a screen reader
    PanelStyle stripe = PanelStyle::StripeDark;
    RowActions actions = RowActions::None;

    friend bool operator==(const FileScanRow&, const FileScanRow&) = default;
};

// The list part of the File & Scan screen.
struct FileScanView {
    // "Found {n} items:", counting every entry; none when the list is empty, and then the list
    // panel is not shown either.
    std::optional<std::string> found;
    std::vector<FileScanRow> rows;
    std::optional<std::string> more; // "... and {m} more items" after the last row
    // Changes with every new list (App::list_number); the list then starts from its first row.
    std::uint64_t list_number = 0;

    friend bool operator==(const FileScanView&, const FileScanView&) = default;
};

// How far a running scan has got, as the screen shows it beside the status.
struct ScanProgressView {
    std::string entries; // "12,345 entries read"
    std::string folder;  // "Reading: {folder}", the folder as shown_path() shows it

    friend bool operator==(const ScanProgressView&, const ScanProgressView&) = default;
};

// None unless a scan is running and has reported how far it got.
std::optional<ScanProgressView> scan_progress_view(const App& app);

// Rows alternate starting with the darker stripe, so a lone row is dark.
PanelStyle stripe_for_row(std::size_t index);

FileScanView file_scan_view(const App& app);

} // namespace vantory
