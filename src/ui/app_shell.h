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
class MessageMailbox;

// Holds the one state, passes every widget event and every task result to update() on the UI
// thread, performs the task update() hands back, and renders the window after each message.
class AppShell : public QObject {
    Q_OBJECT

public:
    // Builds the first state with initial_state(). The shell opens folders through
    // `default_handler`, which must outlive it, and scans with `walk`.
    explicit AppShell(DefaultHandler& default_handler, QObject* parent = nullptr);
    AppShell(DefaultHandler& default_handler, TaskRunner::Walk walk, QObject* parent = nullptr);
    // With stand-ins for the calls into the system that tasks make.
    AppShell(DefaultHandler& default_handler, TaskOperations operations, QObject* parent = nullptr);
    // Waits for no call blocked in the system; gives the newest save asked for before a short
    // while to be written (see ~TaskRunner).
    ~AppShell() override;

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
    // Each gives back the message a task answered with at once, if any.
    std::optional<Message> perform(Task task);
    std::optional<Message> perform_now(Task& task);
    void end(int status);

    App app_;
    DefaultHandler& default_handler_;
    std::unique_ptr<MainWindow> window_;
    std::shared_ptr<MessageMailbox> mailbox_;
    TaskRunner runner_; // after mailbox_: it may deliver until it is destroyed
};

} // namespace vantory::ui
