#include "support/waiting.h"
#include "ui_test_support.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

namespace vantory::ui::testing {

class ClosingTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void ending_during_a_stuck_walk_hides_the_window_and_waits_for_nothing_data();
    void ending_during_a_stuck_walk_hides_the_window_and_waits_for_nothing();
};

namespace {

using vantory::testing::Gate;

// What a test sees of a walk blocked in a system call (a folder on a hung network mount): it
// ignores stop requests and returns only when released.
struct StuckWalk {
    Gate started;
    Gate release;
    Gate returned;
    Gate gone; // the scan thread, and every other holder of the walk, are done with it
};

TaskRunner::Walk stuck_walk(std::shared_ptr<StuckWalk> stuck) {
    struct Farewell {
        std::shared_ptr<StuckWalk> stuck;
        ~Farewell() { stuck->gone.open(); }
    };
    auto farewell = std::make_shared<Farewell>(Farewell{stuck});
    return [farewell](const std::string&, const std::string&, std::stop_token) -> Result<FileList> {
        farewell->stuck->started.open();
        farewell->stuck->release.wait();
        farewell->stuck->returned.open();
        return std::vector<FileInfo>{};
    };
}

} // namespace

void ClosingTest::ending_during_a_stuck_walk_hides_the_window_and_waits_for_nothing_data() {
    QTest::addColumn<bool>("by_exit");
    QTest::newRow("Exit") << true;
    QTest::newRow("closing the window") << false;
}

void ClosingTest::ending_during_a_stuck_walk_hides_the_window_and_waits_for_nothing() {
    QFETCH(bool, by_exit);
    QTemporaryDir tree;
    IsolatedHome home;
    RecordingHandler handler;
    auto stuck = std::make_shared<StuckWalk>();
    auto shell = std::make_unique<AppShell>(handler, stuck_walk(stuck));
    MainWindow& window = shell->window();
    QVERIFY(show_and_wait(window));
    QVERIFY(click(button(window, "File & Scan")));
    retype(find<QLineEdit>(window, "scanPathInput"), tree.path());
    QVERIFY(click(find<QPushButton>(window, "startScanButton")));
    QVERIFY(stuck->started.wait());
    QVERIFY(click(button(window, "Back to Main Menu")));
    QPushButton* exit = button(window, "Exit");
    QVERIFY(exit != nullptr);

    // The program's own event loop ends on exitRequested just like this one.
    QEventLoop loop;
    QObject::connect(shell.get(), &AppShell::exitRequested, &loop, &QEventLoop::exit);
    QTimer::singleShot(0, &loop, [&] {
        if (by_exit) {
            QTest::mouseClick(exit, Qt::LeftButton);
        } else {
            window.close();
        }
    });
    QTimer::singleShot(vantory::testing::wait_deadline, &loop, [&] { loop.exit(-1); });
    QCOMPARE(loop.exec(), 0);
    QVERIFY(!window.isVisible());

    shell.reset();
    QVERIFY2(!stuck->returned.is_open(), "closing waited for the stuck walk");

    // Once the system lets the call return, the thread ends without reaching for the window.
    stuck->release.open();
    QVERIFY(stuck->gone.wait());
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::ClosingTest)
#include "closing_test.moc"
