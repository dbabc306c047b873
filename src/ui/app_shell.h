#pragma once

#include "actions/open_folder.h"
#include "app/app_state.h"
#include "app/message.h"
#include "app/task.h"
#include "runtime/task_runner.h"

#include <QObject>
#include <cstddef>
#include <memory>
#include <optional>

namespace vantory::ui {

class MainWindow;

// Holds the one state, passes every widget event and every task result to update() on the UI
// thread, performs the task update() hands back, and renders the window after each message.
class AppShell : public QObject {
    Q_OBJECT

public:
    // Builds the first state with initial_state(). The shell opens folders through
    // `default_handler`, which must outlive it, and scans with `walk`.
    explicit AppShell(DefaultHandler& default_handler, QObject* parent = nullptr);
    AppShell(DefaultHandler& default_handler, TaskRunner::Walk walk, QObject* parent = nullptr);
    // With replacements for the system calls that tasks make (for tests).
    AppShell(DefaultHandler& default_handler, TaskOperations operations, QObject* parent = nullptr);
    // Gives the newest waiting save up to save_patience_at_close and waits for nothing else
    // (see ~TaskRunner).
    ~AppShell() override = default;

    MainWindow& window() const { return *window_; }
    const App& state() const { return app_; }

    // UI thread only.
    void dispatch(Message message);

    std::size_t scans_in_flight() { return runner_.scans_in_flight(); }

signals:
    // Exit was pressed or the window was closed; the window is hidden already, and the owner of
    // the event loop ends it.
    void exit_requested(int status);

private:
    // Each returns the task's immediate answer, if any. The first delivers the task's failure
    // answer when the task cannot be performed; the second throws.
    std::optional<Message> perform_answering_failure(Task task);
    std::optional<Message> perform_or_throw(Task& task);
    void end(int status);

    App app_;
    DefaultHandler& default_handler_;
    std::unique_ptr<MainWindow> window_;
    // Declared last, so it is destroyed (closing its outlet) before the members it delivers to.
    TaskRunner runner_;
};

} // namespace vantory::ui
