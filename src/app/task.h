#pragma once

#include "actions/entry_path.h"
#include "app/message.h"
#include "settings/app_config.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace vantory {

// Work that update() hands to the shell. Every task is a value holding copies of what it needs,
// never a reference into the state.

// Walks `root` on a worker thread; answers with ScanCompleted carrying `scan`.
struct ScanTask {
    ScanId scan = 0;
    std::string root;
    std::string filter;
    SortOrder order = SortOrder::NameAZ; // the worker sorts the list into this order

    friend bool operator==(const ScanTask&, const ScanTask&) = default;
};

// Checks on a worker thread that `root` names a folder, so a hung mount blocks that thread and
// not the UI thread; answers with RootChecked carrying `check`.
struct RootCheckTask {
    RootCheckId check = 0;
    std::string root;

    friend bool operator==(const RootCheckTask&, const RootCheckTask&) = default;
};

// Asks a running walk to return early; its result is not delivered.
struct StopScanTask {
    ScanId scan = 0;

    friend bool operator==(const StopScanTask&, const StopScanTask&) = default;
};

// Sorts a copy of a long list on a worker thread; answers with ListSorted. A newer sort replaces
// the one waiting and stops the one running.
struct SortTask {
    FileList files;
    SortOrder order = SortOrder::NameAZ;

    friend bool operator==(const SortTask& a, const SortTask& b) {
        return a.order == b.order && a.files.shares_records_with(b.files) &&
               a.files.record_order() == b.files.record_order();
    }
};

// Writes the settings file; answers with ConfigSaved. Saves run one after another.
struct SaveConfigTask {
    AppConfig config;

    friend bool operator==(const SaveConfigTask&, const SaveConfigTask&) = default;
};

// Removes one file; answers with FileDeleted.
struct DeleteFileTask {
    EntryPath path;

    friend bool operator==(const DeleteFileTask&, const DeleteFileTask&) = default;
};

enum class FolderField { ScanPath, DefaultPath };

// Shows a folder dialog; answers with ScanPathSelected or DefaultPathSelected.
struct FolderDialogTask {
    std::string title;
    FolderField field = FolderField::ScanPath;

    friend bool operator==(const FolderDialogTask&, const FolderDialogTask&) = default;
};

// Hands a folder to the desktop's default handler from the UI thread; answers nothing.
struct OpenPathTask {
    // In the system's native form; absolute unless it is a bare root or empty.
    std::filesystem::path path;

    // Byte for byte: std::filesystem::path's own == takes "a//b" and "a/b" as equal.
    friend bool operator==(const OpenPathTask& a, const OpenPathTask& b) {
        return a.path.native() == b.path.native();
    }
};

// Ends the program: no more results are delivered, running scans are asked to stop, waiting
// deletions are dropped, and the newest waiting save gets save_patience_at_close (~TaskRunner).
struct ExitTask {
    int status = 0;

    friend bool operator==(const ExitTask&, const ExitTask&) = default;
};

using Task = std::variant<ScanTask, StopScanTask, SortTask, SaveConfigTask, DeleteFileTask,
                          FolderDialogTask, OpenPathTask, ExitTask, RootCheckTask>;

// The message a folder dialog answers with, given its field and the chosen folder (or nothing).
Message folder_chosen(FolderField field, std::optional<std::string> folder);

// What a task answers when it fails or cannot be started, so the state never waits for a result
// that will not come; nothing for a task that answers nothing.
std::optional<Message> failure_answer(const Task& task, const std::string& reason);

} // namespace vantory
