/*
 * Checks that the window stays usable while one file system call on a chosen path does not come
 * back. Each test builds a shell whose operations hang on the path held by a shared HungCall,
 * waits for started, works the window meanwhile, and then opens release to let the call finish.
 * The shell is destroyed last and gone is awaited, so a test that passes ends only after that
 * signal.
 */
#include "support/waiting.h"
#include "ui_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace vantory::ui::testing {

// A file system that stops answering (a FUSE folder whose calls hang, a hard-mounted share
// whose server is gone), with the hang injected into the one call that meets it.
class HungMountTest : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it creates the application, which is the last moment the
    // platform plugin can still be chosen.
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void a_hung_folder_check_leaves_the_window_answering_and_stop_working();
    void a_hung_removal_holds_up_no_other_file();
};

void HungMountTest::a_hung_folder_check_leaves_the_window_answering_and_stop_working() {
    QTemporaryDir shown;
    QVERIFY(make_file(shown.path() + "/one.txt", 10));
    QTemporaryDir mount;
    IsolatedHome home;
    RecordingHandler handler;
    auto hung = std::make_shared<HungCall>(mount.path().toStdString());
    // Held by pointer so that the test can destroy the shell while home and handler still live,
    // and wait for gone afterwards.
    auto shell = std::make_unique<AppShell>(
        handler, operations_hanging(HangingOperation::FolderCheck, hung));
    MainWindow& window = shell->window();
    QVERIFY(show_and_wait(window));
    QVERIFY(click(button(window, "File & Scan")));
    QVERIFY(scan(*shell, shown.path()));
    // The finished scan is the baseline: summary and rows must stay as they are while the second
    // check hangs.
    const QString summary = status_text(window);
    const QStringList rows = row_labels(window);
    QCOMPARE(rows.size(), 1);

    retype(find<QLineEdit>(window, "scanPathInput"), mount.path());
    QVERIFY(click(find<QPushButton>(window, "startScanButton")));
    // Without this wait the checks below could run before the call hangs, and would then prove
    // nothing.
    QVERIFY(hung->started.wait());

    // The press came back while the check hangs; until it answers, only Stop Scan is new.
    QVERIFY(find<QWidget>(window, "stopScanButton")->isVisible());
    QCOMPARE(status_text(window), summary);
    QCOMPARE(row_labels(window), rows);
    wait_past_a_double_click();
    QVERIFY(click(find<QPushButton>(window, "stopScanButton")));
    QCOMPARE(status_text(window), QStringLiteral("Scan stopped."));
    QVERIFY(find<QWidget>(window, "startScanButton")->isVisible());

    // The mount answers at last: that it is a folder no longer starts a scan.
    hung->release.open();
    QVERIFY(hung->returned.wait());
    QTest::qWait(100); // room for the late answer to arrive
    // A late answer that was still accepted would show here as another status, a running scan or
    // replaced rows.
    QCOMPARE(status_text(window), QStringLiteral("Scan stopped."));
    QVERIFY(!shell->state().is_scanning);
    QCOMPARE(shell->scans_in_flight(), std::size_t{0});
    QCOMPARE(row_labels(window), rows);

    shell.reset();
    QVERIFY(hung->gone.wait());
}

void HungMountTest::a_hung_removal_holds_up_no_other_file() {
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/a.txt", 10));
    QVERIFY(make_file(tree.path() + "/b.txt", 10));
    const QString a = listed_path(tree.path(), "a.txt");
    const QString b = listed_path(tree.path(), "b.txt");
    IsolatedHome home;
    RecordingHandler handler;
    // The hang is tied to the path of a.txt alone, so the removal of b.txt runs normally.
    auto hung = std::make_shared<HungCall>(a.toStdString());
    auto shell =
        std::make_unique<AppShell>(handler, operations_hanging(HangingOperation::Removal, hung));
    MainWindow& window = shell->window();
    QVERIFY(show_and_wait(window));
    QVERIFY(click(button(window, "File & Scan")));
    QVERIFY(scan(*shell, tree.path()));

    QVERIFY(click(button_in(row_ending_with(window, a), "Delete")));
    QVERIFY(click(button_in(row_ending_with(window, a), "Yes, Delete")));
    // The removal of a.txt must be stuck before b.txt is confirmed, or b.txt might succeed just by
    // going first.
    QVERIFY(hung->started.wait());
    QVERIFY(click(button_in(row_ending_with(window, b), "Delete")));
    QVERIFY(click(button_in(row_ending_with(window, b), "Yes, Delete")));

    QTRY_COMPARE(status_text(window), "Successfully deleted: " + b);
    QVERIFY(!QFileInfo::exists(tree.path() + "/b.txt"));
    QVERIFY(row_ending_with(window, b) == nullptr);
    QVERIFY(row_ending_with(window, a) != nullptr);

    hung->release.open();
    // The held-up removal is delayed, not dropped: once released it completes and reports like the
    // other one.
    QTRY_COMPARE(status_text(window), "Successfully deleted: " + a);
    shell.reset();
    QVERIFY(hung->gone.wait());
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::HungMountTest)
#include "hung_mount_test.moc"
