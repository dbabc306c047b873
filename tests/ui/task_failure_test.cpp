/*
 * Checks that failures and late results in background work reach the window as ordinary state. One
 * test drives an outlet directly from worker threads; the others run a whole shell, click through
 * a scan of a temporary folder and make the scan or the folder opening throw. Worker results
 * arrive through the event loop, so the tests wait with QTRY macros or qWait before they compare.
 */
#include "runtime/outlet.h"
#include "runtime/queued_delivery.h"
#include "ui/widget_factories.h"
#include "ui_test_support.h"

#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <functional>
#include <stdexcept>
#include <thread>

namespace vantory::ui::testing {

class TaskFailureTest : public QObject {
    Q_OBJECT

public:
    // Qt Test calls this before it constructs the application, the last moment at which the
    // platform can still be chosen.
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void results_from_a_worker_arrive_in_order_on_the_receivers_thread_until_closed();
    void a_walk_that_throws_ends_the_scan_with_its_failure();
    void a_failing_open_leaves_the_window_drawn_from_the_state_data();
    void a_failing_open_leaves_the_window_drawn_from_the_state();
};

namespace {

// Opening a folder through a desktop service that fails in a way nobody planned for.
class ThrowingHandler : public DefaultHandler {
public:
    explicit ThrowingHandler(std::function<void()> fail) : fail_(std::move(fail)) {}

    bool open_with_default_handler(const std::filesystem::path&) override {
        // When fail_ throws, the exception leaves from here and the return is not reached.
        fail_();
        return true;
    }

private:
    std::function<void()> fail_;
};

} // namespace

void TaskFailureTest::results_from_a_worker_arrive_in_order_on_the_receivers_thread_until_closed() {
    QObject receiver;
    QStringList handled;
    bool elsewhere = false;
    Outlet outlet(queued_delivery(&receiver, [&](Message message) {
        // Once set, the flag stays set, so a single call on the wrong thread fails the test even
        // if later ones are right.
        elsewhere = elsewhere || QThread::currentThread() != receiver.thread();
        handled.append(to_qstring(std::get<ScanPathChanged>(message).text));
    }));

    // The join blocks the receiver's thread, so neither message can be handled there until the
    // event loop runs in the QTRY_COMPARE below.
    std::thread([&outlet] {
        outlet.deliver(ScanPathChanged{"first"});
        outlet.deliver(ScanPathChanged{"second"});
    }).join();
    QTRY_COMPARE(handled, (QStringList{"first", "second"}));
    QVERIFY(!elsewhere);

    outlet.close();
    std::thread([&outlet] { outlet.deliver(ScanPathChanged{"after"}); }).join();
    // Runs the event loop for a while, so that a message let through after the close would be
    // handled and show up in the comparison.
    QTest::qWait(50);
    QCOMPARE(handled, (QStringList{"first", "second"}));
}

void TaskFailureTest::a_walk_that_throws_ends_the_scan_with_its_failure() {
    QTemporaryDir tree;
    IsolatedHome home;
    RecordingHandler handler;
    // The scan function given here throws instead of listing. Its body has no return statement, so
    // the result type must be spelled out.
    AppShell shell(handler,
                   [](const std::string&, const std::string&, std::stop_token, ScanProgress&)
                       -> Result<FileList> { throw std::runtime_error("the listing broke down"); });
    QVERIFY(show_and_wait(shell.window()));
    QVERIFY(click(button(shell.window(), "File & Scan")));
    retype(find<QLineEdit>(shell.window(), "scanPathInput"), tree.path());
    QVERIFY(click(find<QPushButton>(shell.window(), "startScanButton")));

    QTRY_COMPARE(status_text(shell.window()), QStringLiteral("Scan error: the listing broke down"));
    QVERIFY(find<QWidget>(shell.window(), "startScanButton")->isVisible());
    QVERIFY(!find<QWidget>(shell.window(), "stopScanButton")->isVisible());
}

void TaskFailureTest::a_failing_open_leaves_the_window_drawn_from_the_state_data() {
    QTest::addColumn<bool>("standard");
    QTest::newRow("a standard exception") << true;
    QTest::newRow("anything else") << false;
}

void TaskFailureTest::a_failing_open_leaves_the_window_drawn_from_the_state() {
    QFETCH(bool, standard);
    QTemporaryDir tree;
    const QString report = tree.path() + "/docs/report.txt";
    QVERIFY(make_file(report, 10));
    IsolatedHome home;
    ThrowingHandler handler([standard] {
        if (standard) {
            throw std::runtime_error("no file manager");
        }
        // An int does not derive from std::exception, so a handler for that type would miss it;
        // only catch (...) or a catch of int stops it.
        throw 42;
    });
    AppShell shell(handler);
    QVERIFY(show_and_wait(shell.window()));
    QVERIFY(click(button(shell.window(), "File & Scan")));
    retype(find<QLineEdit>(shell.window(), "scanPathInput"), tree.path());
    QVERIFY(click(find<QPushButton>(shell.window(), "startScanButton")));
    QTRY_VERIFY(!shell.state().is_scanning);

    const QString listed = listed_path(tree.path(), "docs/report.txt");
    QVERIFY(click(button_in(row_ending_with(shell.window(), listed), "Go to Folder")));

    QCOMPARE(status_text(shell.window()), to_qstring(shell.state().status));
    // The text is that of an opened folder although the handler threw: what counts is that window
    // and state agree.
    QCOMPARE(status_text(shell.window()), "Opened folder for: " + listed);
    // The tree holds one folder, docs, and one file in it, which makes two rows.
    QCOMPARE(visible_rows(shell.window()).size(), 2);
    // The window goes on taking messages.
    QVERIFY(click(button(shell.window(), "Back to Main Menu")));
    QVERIFY(button(shell.window(), "Exit") != nullptr);
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::TaskFailureTest)
#include "task_failure_test.moc"
