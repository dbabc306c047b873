#pragma once

#include "actions/open_folder.h"
#include "app/app_state.h"
#include "app/message.h"
#include "app/task.h"
#include "app/task_runner.h"

#include <QObject>
#include <cstddef>
#include <memory>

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
    // Never waits for a scan, even one blocked in a system call; finishes the saves and deletions
    // asked for before (see ~TaskRunner).
    ~AppShell() override;

    MainWindow& window() const { return *window_; }
    const App& state() const { return app_; }

    // UI thread only.
    void dispatch(Message message);

    std::size_t scans_in_flight() { return runner_.scans_in_flight(); }

signals:
    // Exit was pressed or the window was closed; the window is hidden already, and the owner of
    // the event loop ends it.
    void exitRequested(int status);

private:
    void perform(Task task);
    void perform_now(Task& task);

    App app_;
    DefaultHandler& default_handler_;
    std::unique_ptr<MainWindow> window_;
    std::shared_ptr<MessageMailbox> mailbox_;
    TaskRunner runner_; // after mailbox_: it may deliver until it is destroyed
};

} // namespace vantory::ui
