#include "ui/app_shell.h"

#include "app/failure_text.h"
#include "app/initial_state.h"
#include "app/update.h"
#include "scan/scanner.h"
#include "ui/folder_dialog.h"
#include "ui/main_window.h"
#include "ui/message_mailbox.h"
#include "ui/widget_factories.h"

#include <exception>
#include <type_traits>

namespace vantory::ui {

namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// What a task answers when it could not even be started (a worker thread refused, memory ran
// out), so the state never waits for a result that will not come.
std::optional<Message> failure_answer(const Task& task, const std::string& reason) {
    return std::visit(
        Overloaded{
            [&](const ScanTask& scan) -> std::optional<Message> {
                return ScanCompleted{scan.scan, Error{reason}};
            },
            [&](const SaveConfigTask&) -> std::optional<Message> {
                return ConfigSaved{Error{reason}};
            },
            [&](const DeleteFileTask&) -> std::optional<Message> {
                return FileDeleted{Error{reason}};
            },
            [&](const FolderDialogTask& dialog) -> std::optional<Message> {
                return folder_chosen(dialog.field, std::nullopt);
            },
            [&](const SortTask& sort) -> std::optional<Message> {
                return ListSorted{sort.order, Error{reason}};
            },
            [](const StopScanTask&) -> std::optional<Message> { return std::nullopt; },
            [](const OpenPathTask&) -> std::optional<Message> { return std::nullopt; },
            [](const ExitTask&) -> std::optional<Message> { return std::nullopt; },
        },
        task);
}

} // namespace

AppShell::AppShell(DefaultHandler& default_handler, QObject* parent)
    : AppShell(default_handler, scan_directory, parent) {}

AppShell::AppShell(DefaultHandler& default_handler, TaskRunner::Walk walk, QObject* parent)
    : QObject(parent), app_(initial_state()), default_handler_(default_handler),
      window_(
          std::make_unique<MainWindow>([this](Message message) { dispatch(std::move(message)); })),
      mailbox_(std::make_shared<MessageMailbox>(
          this, [this](Message message) { dispatch(std::move(message)); })),
      runner_([mailbox = mailbox_](Message message) { mailbox->post(std::move(message)); },
              std::move(walk)) {
    connect(window_.get(), &MainWindow::closed, this, [this] { emit exitRequested(0); });
    window_->render(app_);
}

AppShell::~AppShell() {
    mailbox_->close();
}

void AppShell::dispatch(Message message) {
    // Qt cannot carry an exception through its event loop. update() and the widgets report
    // failures through the state, so what is caught here is a resource failure part-way through
    // a message. Whatever part of it reached the state, the window is drawn again from the state
    // rather than left half-updated.
    try {
        std::optional<Task> task = update(app_, std::move(message));
        if (task) {
            perform(std::move(*task));
        }
        window_->render(app_);
        return;
    } catch (...) {
    }
    try {
        window_->render(app_);
    } catch (...) {
        return; // not even drawing works any more; the next message tries again
    }
}

void AppShell::perform(Task task) {
    std::string reason;
    try {
        perform_now(task);
        return;
    } catch (...) {
        reason = failure_text(std::current_exception());
    }
    if (std::optional<Message> answer = failure_answer(task, reason)) {
        mailbox_->post(std::move(*answer));
    }
}

void AppShell::perform_now(Task& task) {
    std::visit(
        Overloaded{
            [this](ScanTask& scan) { runner_.start(std::move(scan)); },
            [this](StopScanTask& stop) { runner_.stop(stop); },
            [this](SortTask& sort) { runner_.start(std::move(sort)); },
            [this](SaveConfigTask& save) { runner_.start(std::move(save)); },
            [this](DeleteFileTask& deletion) { runner_.start(std::move(deletion)); },
            [this](FolderDialogTask& dialog) {
                // Posted through the mailbox, which ~AppShell closes under its lock: a picker
                // still open at shutdown answers into nothing.
                ask_for_folder(to_qstring(dialog.title), [mailbox = mailbox_, field = dialog.field](
                                                             std::optional<std::string> folder) {
                    mailbox->post(folder_chosen(field, std::move(folder)));
                });
            },
            [this](OpenPathTask& open) { default_handler_.open_with_default_handler(open.path); },
            [this](ExitTask& exit) {
                // Gone from the screen at once: what the process still waits for on its way out
                // (a save being written) happens without a window.
                window_->hide();
                emit exitRequested(exit.status);
            },
        },
        task);
}

} // namespace vantory::ui
