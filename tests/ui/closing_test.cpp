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
    void ending_during_a_hung_call_hides_the_window_and_waits_for_nothing_data();
    void ending_during_a_hung_call_hides_the_window_and_waits_for_nothing();
    void ending_during_a_hung_removal_starts_no_removal_that_had_not_begun_data();
    void ending_during_a_hung_removal_starts_no_removal_that_had_not_begun();
};

namespace {

void add_ending_rows() {
    QTest::addColumn<bool>("by_exit");
    QTest::newRow("Exit") << true;
    QTest::newRow("closing the window") << false;
}

} // namespace

void ClosingTest::ending_during_a_hung_call_hides_the_window_and_waits_for_nothing_data() {
    QTest::addColumn<int>("hanging");
    QTest::addColumn<bool>("by_exit");
    for (const auto& [name, hanging] : {std::pair{"walk", HangingOperation::Walk},
                                        std::pair{"folder check", HangingOperation::FolderCheck}}) {
        QTest::addRow("%s, Exit", name) << static_cast<int>(hanging) << true;
        QTest::addRow("%s, closing the window", name) << static_cast<int>(hanging) << false;
    }
}

void ClosingTest::ending_during_a_hung_call_hides_the_window_and_waits_for_nothing() {
    QFETCH(int, hanging);
    QFETCH(bool, by_exit);
    QTemporaryDir tree;
    IsolatedHome home;
    RecordingHandler handler;
    auto hung = std::make_shared<HungCall>(tree.path().toStdString());
    auto shell = std::make_unique<AppShell>(
        handler, operations_hanging(static_cast<HangingOperation>(hanging), hung));
    MainWindow& window = shell->window();
    QVERIFY(show_and_wait(window));
    QVERIFY(click(button(window, "File & Scan")));
    retype(find<QLineEdit>(window, "scanPathInput"), tree.path());
    QVERIFY(click(find<QPushButton>(window, "startScanButton")));
    QVERIFY(hung->started.wait());

    QVERIFY(end_program(*shell, by_exit));
    shell.reset();
    QVERIFY2(!hung->returned.is_open(), "closing waited for the hung call");

    // Once the system lets the call return, its thread ends without reaching for the window.
    hung->release.open();
    QVERIFY(hung->gone.wait());
}

void ClosingTest::ending_during_a_hung_removal_starts_no_removal_that_had_not_begun_data() {
    add_ending_rows();
}

// Yes, Delete pressed twice on the row of a file on a hung mount, then the program ends. The
// second removal, which waits for the first, never begins: not when the mount answers again
// while the process is still on its way out, nor at all.
void ClosingTest::ending_during_a_hung_removal_starts_no_removal_that_had_not_begun() {
    QFETCH(bool, by_exit);
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/a.txt", 10));
    const QString listed = listed_path(tree.path(), "a.txt");
    IsolatedHome home;
    RecordingHandler handler;
    auto hung = std::make_shared<HungCall>(listed.toStdString());
    auto shell =
        std::make_unique<AppShell>(handler, operations_hanging(HangingOperation::Removal, hung));
    QVERIFY(show_and_wait(shell->window()));
    QVERIFY(click(button(shell->window(), "File & Scan")));
    QVERIFY(scan(*shell, tree.path()));
    for (int press = 0; press < 2; ++press) {
        QVERIFY(click(button_in(row_ending_with(shell->window(), listed), "Delete")));
        QVERIFY(click(button_in(row_ending_with(shell->window(), listed), "Yes, Delete")));
    }
    QVERIFY(hung->started.wait());

    QVERIFY(end_program(*shell, by_exit));
    hung->release.open();
    QVERIFY(hung->returned.wait());
    QTest::qWait(50); // room for a removal that wrongly begins now
    shell.reset();

    QVERIFY(hung->gone.wait());
    QCOMPARE(hung->calls.load(), 1);
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::ClosingTest)
#include "closing_test.moc"
