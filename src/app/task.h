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
    SortOrder order = SortOrder::NameAZ; // the list arrives sorted so, by the worker

    friend bool operator==(const ScanTask&, const ScanTask&) = default;
};

// Checks on a worker thread that `root` names a folder; answers with RootChecked carrying
// `check`. A folder on a mount that stopped answering keeps the check waiting, not the window.
struct RootCheckTask {
    RootCheckId check = 0;
    std::string root;

    friend bool operator==(const RootCheckTask&, const RootCheckTask&) = default;
};

// Asks a running walk to return early; its result will be dropped.
struct StopScanTask {
    ScanId scan = 0;

    friend bool operator==(const StopScanTask&, const StopScanTask&) = default;
};

// Sorts a copy of a long list on a worker thread; answers with ListSorted. A newer sort makes the
// one waiting or running pointless.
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

// Shows the system's folder dialog; answers with ScanPathSelected or DefaultPathSelected.
struct FolderDialogTask {
    std::string title;
    FolderField field = FolderField::ScanPath;

    friend bool operator==(const FolderDialogTask&, const FolderDialogTask&) = default;
};

// Hands a folder to the desktop's default handler, right away on the UI thread. Answers nothing.
struct OpenPathTask {
    // In the system's own form; absolute, unless it is a bare root or empty.
    std::filesystem::path path;

    // Byte for byte: std::filesystem::path's own == takes "a//b" and "a/b" as equal.
    friend bool operator==(const OpenPathTask& a, const OpenPathTask& b) {
        return a.path.native() == b.path.native();
    }
};

// Ends the program: scans, folder checks and deletions not yet under way are abandoned, while
// the newest save asked for before it is still written, for a short while (see ~TaskRunner).
struct ExitTask {
    int status = 0;

    friend bool operator==(const ExitTask&, const ExitTask&) = default;
};

using Task = std::variant<ScanTask, StopScanTask, SortTask, SaveConfigTask, DeleteFileTask,
                          FolderDialogTask, OpenPathTask, ExitTask, RootCheckTask>;

// The message a folder dialog answers with, given its field and the chosen folder (or nothing).
Message folder_chosen(FolderField field, std::optional<std::string> folder);

// What a task answers when it fails or cannot even be started, so that the state never waits
// for a result that will not come; nothing for a task that answers nothing.
std::optional<Message> failure_answer(const Task& task, const std::string& reason);

} // namespace vantory
