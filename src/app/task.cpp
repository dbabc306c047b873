/*
 * Turns a task's outcome into the message that reports it to update(). folder_chosen() picks the
 * message by the field the folder is for; failure_answer() picks it by the task's type and reuses
 * folder_chosen() for a failed dialog.
 */
#include "app/task.h"

#include "app/status_texts.h"

namespace vantory {

Message folder_chosen(FolderField field, std::optional<std::string> folder) {
    switch (field) {
    case FolderField::ScanPath:
        return ScanPathSelected{std::move(folder)};
    case FolderField::DefaultPath:
        return DefaultPathSelected{std::move(folder)};
    }
    return ScanPathSelected{std::move(folder)};
}

namespace {

// Joins the lambdas into one overload set; with no catch-all among them, a new task type without
// its own lambda fails to compile.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

std::optional<Message> failure_answer(const Task& task, const std::string& reason) {
    using Answer = std::optional<Message>;
    return std::visit(
        Overloaded{
            [&](const ScanTask& scan) -> Answer {
                return ScanCompleted{scan.scan, Error{reason}};
            },
            [&](const SaveConfigTask&) -> Answer { return ConfigSaved{Error{reason}}; },
            [&](const DeleteFileTask&) -> Answer { return FileDeleted{Error{reason}}; },
            [&](const FolderDialogTask& dialog) -> Answer {
                // A failed dialog answers like a cancelled one: no folder, and the reason is
                // dropped.
                return folder_chosen(dialog.field, std::nullopt);
            },
            [&](const SortTask& sort) -> Answer {
                return ListSorted{sort.order, Error{reason}};
            },
            [&](const RootCheckTask& check) -> Answer {
                // `error` is shown as it stands, so the "Scan error: " prefix goes in here.
                return RootChecked{check.check, check.root, status::scan_error(reason)};
            },
            [](const StopScanTask&) -> Answer { return std::nullopt; },
            [](const OpenPathTask&) -> Answer { return std::nullopt; },
            [](const ExitTask&) -> Answer { return std::nullopt; },
        },
        task);
}

} // namespace vantory
