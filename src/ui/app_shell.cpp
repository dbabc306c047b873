#include "ui/app_shell.h"

#include "app/initial_state.h"
#include "app/status_texts.h"
#include "app/update.h"
#include "runtime/queued_delivery.h"
#include "runtime/task_answer.h"
#include "ui/folder_dialog.h"
#include "ui/main_window.h"
#include "ui/widget_factories.h"

#include <chrono>
#include <exception>
#include <new>
#include <type_traits>

namespace vantory::ui {

namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// How long Start Scan waits for the folder check, about a frame: a responsive file system answers
// within it, a hung one leaves the check running while the window stays responsive.
constexpr std::chrono::milliseconds root_check_patience{16};

} // namespace

AppShell::AppShell(DefaultHandler& default_handler, QObject* parent)
    : AppShell(default_handler, system_operations(), parent) {}

AppShell::AppShell(DefaultHandler& default_handler, TaskRunner::Walk walk, QObject* parent)
    : AppShell(default_handler, system_operations_with(std::move(walk)), parent) {}

AppShell::AppShell(DefaultHandler& default_handler, TaskOperations operations, QObject* parent)
    : QObject(parent), app_(initial_state()), default_handler_(default_handler),
      window_(
          std::make_unique<MainWindow>([this](Message message) { dispatch(std::move(message)); })),
      runner_(queued_delivery(this, [this](Message message) { dispatch(std::move(message)); }),
              std::move(operations)) {
    connect(window_.get(), &MainWindow::closed, this, [this] { end(0); });
    window_->render(app_);
}

void AppShell::dispatch(Message message) {
    // An immediate answer (a folder check) is handled before the window is drawn.
    std::optional<Message> next = std::move(message);
    while (next) {
        std::optional<Task> task = update(app_, std::move(*next));
        next.reset();
        if (task) {
            next = perform_answering_failure(std::move(*task));
        }
    }
    window_->render(app_);
}

std::optional<Message> AppShell::perform_answering_failure(Task task) {
    // Catches a task that could not be performed (no thread for it, say) and delivers its failure
    // answer; running out of memory ends the program.
    std::string reason;
    try {
        return perform_or_throw(task);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        reason = failure_text(std::current_exception());
    }
    if (std::optional<Message> answer = failure_answer(task, reason)) {
        runner_.outlet()->deliver(std::move(*answer));
    }
    return std::nullopt;
}

std::optional<Message> AppShell::perform_or_throw(Task& task) {
    using Answer = std::optional<Message>;
    return std::visit(Overloaded{
                          [this](ScanTask& scan) -> Answer {
                              runner_.start(std::move(scan));
                              return {};
                          },
                          [this](StopScanTask& stop) -> Answer {
                              runner_.stop(stop);
                              return {};
                          },
                          [this](SortTask& sort) -> Answer {
                              runner_.start(std::move(sort));
                              return {};
                          },
                          [this](SaveConfigTask& save) -> Answer {
                              runner_.start(std::move(save));
                              return {};
                          },
                          [this](DeleteFileTask& deletion) -> Answer {
                              runner_.start(std::move(deletion));
                              return {};
                          },
                          [this](RootCheckTask& check) -> Answer {
                              return runner_.check(std::move(check), root_check_patience);
                          },
                          [this](FolderDialogTask& dialog) -> Answer {
                              // Through the outlet, so a picker still open at the end answers
                              // into nothing.
                              ask_for_folder(
                                  to_qstring(dialog.title),
                                  [outlet = runner_.outlet(),
                                   field = dialog.field](std::optional<std::string> folder) {
                                      outlet->deliver(folder_chosen(field, std::move(folder)));
                                  });
                              return {};
                          },
                          [this](OpenPathTask& open) -> Answer {
                              default_handler_.open_with_default_handler(open.path);
                              return {};
                          },
                          [this](ExitTask& exit) -> Answer {
                              end(exit.status);
                              return {};
                          },
                      },
                      task);
}

void AppShell::end(int status) {
    // From here on no deletion starts and the outlet posts no more results.
    runner_.close();
    // Hidden at once, so waiting for a save on the way out happens without a window.
    window_->hide();
    emit exit_requested(status);
}

} // namespace vantory::ui
