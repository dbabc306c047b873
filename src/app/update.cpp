#include "app/update.h"

#include "actions/open_folder.h"
#include "app/status_texts.h"
#include "scan/ordering.h"
#include "scan/size_text.h"

namespace vantory {

namespace {

using MaybeTask = std::optional<Task>;

// One handler per message. std::visit needs an overload for every alternative, so a message
// without a handler does not compile.
struct Handlers {
    App& app;

    MaybeTask operator()(ScreenChanged& message) {
        app.screen = message.screen;
        app.pending_delete.reset();
        return {};
    }

    // The folder is checked on a worker thread, since a hung mount blocks the check; until
    // RootChecked arrives the screen offers Stop Scan and nothing else changes.
    MaybeTask operator()(StartScanPressed&) {
        app.root_check += 1;
        app.checking_root = true;
        app.is_scanning = true;
        return RootCheckTask{app.root_check, app.scan_path};
    }

    MaybeTask operator()(RootChecked& message) {
        // Stop Scan, or a newer Start Scan, came first.
        if (!app.checking_root || message.check != app.root_check) {
            return {};
        }
        app.checking_root = false;
        app.scan_progress.reset();
        if (message.error) {
            app.is_scanning = false;
            app.status = std::move(*message.error);
            return {};
        }
        app.status = status::scanning;
        app.summary_status.clear();
        app.files = FileList();
        app.pending_delete.reset();
        app.sorting_to.reset();
        app.current_scan += 1;
        // The folder that was checked, even if the field has changed since.
        return ScanTask{app.current_scan, std::move(message.root), app.config.scan_filter,
                        app.sort_order};
    }

    MaybeTask operator()(StopScanPressed&) {
        const bool was_scanning = app.is_scanning && !app.checking_root;
        app.is_scanning = false;
        app.checking_root = false;
        app.scan_progress.reset();
        app.status = status::scan_stopped;
        if (!was_scanning) {
            return {};
        }
        return StopScanTask{app.current_scan};
    }

    MaybeTask operator()(BackToMainMenu&) {
        app.screen = Screen::MainMenu;
        app.status = status::back_on_main_menu;
        return {};
    }

    MaybeTask operator()(ExitApp&) { return ExitTask{0}; }

    MaybeTask operator()(ScanPathChanged& message) {
        app.scan_path = std::move(message.text);
        return {};
    }

    MaybeTask operator()(ScanCompleted& message) {
        // Only the scan most recently started, and not stopped since, may fill the list.
        if (!app.is_scanning || message.scan != app.current_scan) {
            return {};
        }
        app.is_scanning = false;
        app.scan_progress.reset();
        if (!message.result.ok()) {
            app.status = status::scan_error(message.result.error());
            return {};
        }
        app.files = std::move(message.result).value();
        app.status = scan_summary(app.files, app.config.unit);
        app.summary_status = app.status;
        app.list_number += 1;
        if (message.order == app.sort_order) {
            return {};
        }
        // The order was changed while the scan ran.
        return sort_list();
    }

    MaybeTask operator()(ScanProgressed& message) {
        // Readings of a stopped or older scan, or that arrive after its result, are stale.
        if (!app.is_scanning || app.checking_root || message.scan != app.current_scan) {
            return {};
        }
        app.scan_progress = std::move(message.seen);
        return {};
    }

    MaybeTask operator()(ScanFilterChanged& message) {
        app.settings_filter = std::move(message.text);
        return {};
    }

    MaybeTask operator()(UnitChanged& message) {
        app.settings_unit = message.unit;
        return {};
    }

    MaybeTask operator()(SaveSettingsPressed&) {
        app.config.scan_filter = app.settings_filter;
        app.config.unit = app.settings_unit;
        app.config.default_path = app.settings_default_path;
        app.config.default_sort = app.settings_default_sort;
        // The list keeps its order until the next sort, though the pick list now shows the new
        // default; the result of a running sort is dropped.
        app.sort_order = app.settings_default_sort;
        app.sorting_to.reset();
        app.status = status::saving;
        return SaveConfigTask{app.config};
    }

    MaybeTask operator()(ConfigSaved& message) {
        app.status = message.result.ok() ? std::string(status::saved)
                                         : status::save_error(message.result.error());
        return {};
    }

    MaybeTask operator()(RequestDelete& message) {
        app.pending_delete = std::move(message.path);
        app.status = status::waiting_for_confirmation;
        return {};
    }

    MaybeTask operator()(ConfirmDelete&) {
        if (!app.pending_delete) {
            return {};
        }
        EntryPath path = std::move(*app.pending_delete);
        app.pending_delete.reset();
        app.status = status::deleting(path.text);
        return DeleteFileTask{std::move(path)};
    }

    MaybeTask operator()(CancelDelete&) {
        app.pending_delete.reset();
        app.status = status::deletion_cancelled;
        return {};
    }

    MaybeTask operator()(FileDeleted& message) {
        if (!message.result.ok()) {
            app.status = status::delete_error(message.result.error());
            return {};
        }
        const EntryPath& deleted = message.result.value();
        // Matched by system path too: names that are not valid UTF-8 can share a repaired text.
        if (const auto position = app.files.find(deleted.text, deleted.system)) {
            app.files.erase(*position);
        }
        app.status = status::deleted(deleted.text);
        return {};
    }

    MaybeTask operator()(OpenFolder& message) {
        const std::filesystem::path entry(message.path.system);
        std::optional<std::filesystem::path> parent = parent_folder(entry);
        if (!parent) {
            return OpenPathTask{shell_form(entry)}; // a root, or nothing: handed over as it is
        }
        app.status = status::opened_folder(message.path.text);
        return OpenPathTask{shell_form(against_working_folder(*parent))};
    }

    MaybeTask operator()(BrowseScanPathPressed&) {
        return FolderDialogTask{std::string(dialog_title::scan_path), FolderField::ScanPath};
    }

    MaybeTask operator()(ScanPathSelected& message) {
        if (message.path) {
            app.scan_path = std::move(*message.path);
        }
        return {};
    }

    MaybeTask operator()(BrowseDefaultPathPressed&) {
        return FolderDialogTask{std::string(dialog_title::default_path), FolderField::DefaultPath};
    }

    MaybeTask operator()(DefaultPathSelected& message) {
        if (message.path) {
            app.settings_default_path = std::move(*message.path);
        }
        return {};
    }

    MaybeTask operator()(DefaultPathChanged& message) {
        app.settings_default_path = std::move(message.text);
        return {};
    }

    MaybeTask operator()(SortChanged& message) {
        app.sort_order = message.order;
        MaybeTask task = sort_list();
        if (!task) {
            app.list_number += 1;
        }
        return task;
    }

    MaybeTask operator()(SettingsDefaultSortChanged& message) {
        app.settings_default_sort = message.order;
        return {};
    }

    MaybeTask operator()(ListSorted& message) {
        // Only the sort asked for last is put in place; records deleted while it ran stay gone.
        if (app.sorting_to != message.order) {
            return {};
        }
        if (!message.files.ok()) {
            // The sort failed: the list keeps its order.
            app.sorting_to.reset();
            return {};
        }
        if (!app.files.shares_records_with(message.files.value())) {
            return {}; // of a list that has been replaced since
        }
        app.files.adopt_order(std::move(message.files).value());
        app.sorting_to.reset();
        app.list_number += 1;
        return {};
    }

    // Sorts a short list here; a long one on a worker thread, while it keeps its order and the
    // screen says it is sorting.
    MaybeTask sort_list() {
        if (app.files.size() <= longest_list_sorted_at_once) {
            sort_files(app.files, app.sort_order);
            app.sorting_to.reset();
            return {};
        }
        app.sorting_to = app.sort_order;
        return SortTask{app.files, app.sort_order};
    }
};

} // namespace

std::optional<Task> update(App& app, Message message) {
    return std::visit(Handlers{app}, message);
}

} // namespace vantory
