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

// Entries past this many get no row, only a count in the closing line; this bounds the work of
// each render.
inline constexpr std::size_t max_list_rows = 200;

// What a row offers beside its text.
enum class RowActions : std::uint8_t {
    None,                // a folder: nothing to open or delete from its row
    GoToFolderAndDelete, // a file
    ConfirmDelete,       // a file waiting for an answer: "Are you sure?", Yes, Delete and Cancel
};

// One row of the list, as it is drawn.
struct FileScanRow {
    std::string text; // escaped by shown_path()
    // The entry the buttons act on; its system path, not its text, says which file.
    EntryPath entry;
    std::string shown_path; // the entry's path in the buttons' accessible names
    PanelStyle stripe = PanelStyle::StripeDark;
    RowActions actions = RowActions::None;
    // For a folder, what the list holds below it (its tooltip and accessible description).
    std::string details;

    friend bool operator==(const FileScanRow&, const FileScanRow&) = default;
};

// The list part of the File & Scan screen.
struct FileScanView {
    // "Found {n} items:"; none for an empty list, which then has no list panel.
    std::optional<std::string> found;
    std::vector<FileScanRow> rows;
    std::optional<std::string> more; // "... and {m} more items" after the last row
    // App::list_number; a new value scrolls the list back to its first row.
    std::uint64_t list_number = 0;

    friend bool operator==(const FileScanView&, const FileScanView&) = default;
};

// How far a running scan has got, as the screen shows it beside the status.
struct ScanProgressView {
    std::string entries; // "12,345 entries read"
    std::string folder;  // "Reading: {folder}", escaped by shown_path()

    friend bool operator==(const ScanProgressView&, const ScanProgressView&) = default;
};

// None unless a scan is running and has reported how far it got.
std::optional<ScanProgressView> scan_progress_view(const App& app);

// The lines under the status that say which folders the list leaves out, while the status is the
// summary of the scan that made the list; none otherwise.
std::vector<std::string> unlisted_lines(const App& app);

// Whether one of the rows drawn asks "Are you sure?".
bool a_row_asks(const App& app);

// Rows alternate starting with the darker stripe, so a lone row is dark.
PanelStyle stripe_for_row(std::size_t index);

FileScanView file_scan_view(const App& app);

} // namespace vantory
