#include "app/file_scan_view.h"

#include "app/count_text.h"
#include "app/folder_texts.h"
#include "app/shown_path.h"
#include "scan/size_text.h"

#include <algorithm>
#include <cstddef>

namespace vantory {

namespace {

RowActions row_actions(const FileEntry& entry, const EntryPath& path,
                       const std::optional<EntryPath>& pending) {
    if (entry.is_dir) {
        return RowActions::None;
    }
    // Compared with the system path too: names that are not valid UTF-8 can share a repaired
    // text, and only the row whose Delete was pressed may ask.
    if (pending.has_value() && *pending == path) {
        return RowActions::ConfirmDelete;
    }
    return RowActions::GoToFolderAndDelete;
}

} // namespace

std::optional<ScanProgressView> scan_progress_view(const App& app) {
    if (!app.is_scanning || app.checking_root || !app.scan_progress) {
        return std::nullopt;
    }
    const ScanProgress::Snapshot& seen = *app.scan_progress;
    return ScanProgressView{grouped_digits(seen.entries) +
                                (seen.entries == 1 ? " entry read" : " entries read"),
                            "Reading: " + shown_path(seen.folder)};
}

std::vector<std::string> unlisted_lines(const App& app) {
    if (app.summary_status.empty() || app.status != app.summary_status) {
        return {};
    }
    return unlisted_folder_lines(app.files.unlisted_folders());
}

bool a_row_asks(const App& app) {
    if (!app.pending_delete) {
        return false;
    }
    const std::size_t shown = std::min(app.files.size(), max_list_rows);
    for (std::size_t i = 0; i < shown; ++i) {
        const FileEntry entry = app.files[i];
        // The text first, so that a system path is made only for the row that may ask.
        if (entry.path == app.pending_delete->text &&
            row_actions(entry, EntryPath{std::string(entry.path), app.files.system_path(i)},
                        app.pending_delete) == RowActions::ConfirmDelete) {
            return true;
        }
    }
    return false;
}

PanelStyle stripe_for_row(std::size_t index) {
    return index % 2 == 0 ? PanelStyle::StripeDark : PanelStyle::StripeLight;
}

FileScanView file_scan_view(const App& app) {
    FileScanView view;
    if (app.files.empty()) {
        return view;
    }
    view.list_number = app.list_number;
    // A list being sorted on a worker thread keeps its old order meanwhile; the line says so.
    view.found = "Found " + std::to_string(app.files.size()) +
                 (app.sorting_to ? " items (sorting...):" : " items:");
    const std::size_t shown = std::min(app.files.size(), max_list_rows);
    view.rows.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        const FileEntry entry = app.files[i];
        EntryPath path{std::string(entry.path), app.files.system_path(i)};
        const RowActions actions = row_actions(entry, path, app.pending_delete);
        std::string details;
        if (const std::optional<FolderContents> below = app.files.contents_below(i)) {
            details = folder_details(*below, app.files.unlisted_reason(i), app.config.unit);
        }
        // The saved unit, not the Settings draft; the text before the path needs no escapes.
        view.rows.push_back({shown_path(entry_row_text(entry, app.config.unit)), std::move(path),
                             shown_path(entry.path), stripe_for_row(i), actions,
                             std::move(details)});
    }
    if (app.files.size() > max_list_rows) {
        view.more = "... and " + std::to_string(app.files.size() - max_list_rows) + " more items";
    }
    return view;
}

} // namespace vantory
