#include "ui_test_support.h"

#include <QLineEdit>
#include <QTest>

namespace vantory::ui::testing {

class FileScanTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void scan_lists_rows_under_the_count_with_the_summary_below();
    void choosing_an_order_reorders_the_rows();
    void stop_scan_brings_back_start_and_keeps_the_list_empty();
    void start_scan_on_a_bad_folder_reports_and_keeps_the_list_data();
    void start_scan_on_a_bad_folder_reports_and_keeps_the_list();
    void keyboard_focus_moves_between_start_and_stop();
};

namespace {

constexpr qint64 mib = 1024 * 1024;

} // namespace

void FileScanTest::scan_lists_rows_under_the_count_with_the_summary_below() {
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/alpha.txt", 2048));
    QVERIFY(make_file(tree.path() + "/sub/beta.bin", mib + mib / 2));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));

    QVERIFY(scan(fixture, tree.path()));

    QCOMPARE(find<QLabel>(fixture.window(), "foundLabel")->text(),
             QStringLiteral("Found 3 items:"));
    QCOMPARE(row_labels(fixture.window()),
             QStringList({"0.00 MB - " + listed_path(tree.path(), "alpha.txt"),
                          "[DIR] " + listed_path(tree.path(), "sub"),
                          "1.50 MB - " + listed_path(tree.path(), "sub/beta.bin")}));
    QList<QWidget*> rows = visible_rows(fixture.window());
    QCOMPARE(visible_buttons(rows[0]), QStringList({"Go to Folder", "Delete"}));
    QCOMPARE(visible_buttons(rows[1]), QStringList());
    QCOMPARE(status_text(fixture.window()),
             QStringLiteral("Scan complete! 2 files, 1 dirs. Size: 1.50 MB"));
    QVERIFY(!find<QWidget>(fixture.window(), "moreItemsLabel")->isVisible());
}

void FileScanTest::choosing_an_order_reorders_the_rows() {
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/a-small.txt", 1024));
    QVERIFY(make_file(tree.path() + "/b-large.txt", 3 * mib));
    QVERIFY(make_file(tree.path() + "/c-medium.txt", 2 * mib));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));

    QVERIFY(choose(find<QComboBox>(fixture.window(), "sortPicker"), "Size (Largest First)"));

    QCOMPARE(row_labels(fixture.window()),
             QStringList({"3.00 MB - " + listed_path(tree.path(), "b-large.txt"),
                          "2.00 MB - " + listed_path(tree.path(), "c-medium.txt"),
                          "0.00 MB - " + listed_path(tree.path(), "a-small.txt")}));
    QCOMPARE(fixture.shell.state().sort_order, SortOrder::SizeLargest);
}

void FileScanTest::stop_scan_brings_back_start_and_keeps_the_list_empty() {
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/one.txt", 10));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    auto* start = find<QPushButton>(fixture.window(), "startScanButton");
    auto* stop = find<QPushButton>(fixture.window(), "stopScanButton");
    auto* scanning = find<QLabel>(fixture.window(), "scanningLabel");
    QVERIFY(start->isVisible() && !stop->isVisible() && !scanning->isVisible());

    retype(find<QLineEdit>(fixture.window(), "scanPathInput"), tree.path());
    QVERIFY(click(start));
    // The result arrives through the event loop, so the scan is still shown as running here.
    QVERIFY(!start->isVisible() && stop->isVisible() && scanning->isVisible());
    QCOMPARE(status_text(fixture.window()),
             QStringLiteral("Scanning... (limited to 10,000 files)"));

    QVERIFY(click(stop));

    QVERIFY(start->isVisible() && !stop->isVisible() && !scanning->isVisible());
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Scan stopped."));
    QTRY_COMPARE(fixture.shell.scans_in_flight(), std::size_t{0});
    QCoreApplication::processEvents();
    QVERIFY(!find<QWidget>(fixture.window(), "foundLabel")->isVisible());
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Scan stopped."));
}

void FileScanTest::start_scan_on_a_bad_folder_reports_and_keeps_the_list_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("status");
    QTest::newRow("empty") << ""
                           << "Error: Path does not exist!";
    QTest::newRow("missing") << "/no/such/folder"
                             << "Error: Path does not exist!";
    QTest::newRow("a file") << "one.txt"
                            << "Error: Path is not a directory!";
}

void FileScanTest::start_scan_on_a_bad_folder_reports_and_keeps_the_list() {
    QFETCH(QString, folder);
    QFETCH(QString, status);
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/one.txt", 10));
    if (folder == "one.txt") {
        folder = tree.path() + "/one.txt";
    }
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));

    retype(find<QLineEdit>(fixture.window(), "scanPathInput"), folder);
    QVERIFY(click(find<QPushButton>(fixture.window(), "startScanButton")));

    QCOMPARE(status_text(fixture.window()), status);
    QVERIFY(find<QWidget>(fixture.window(), "startScanButton")->isVisible());
    QCOMPARE(visible_rows(fixture.window()).size(), 1);
}

void FileScanTest::keyboard_focus_moves_between_start_and_stop() {
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/one.txt", 10));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    retype(find<QLineEdit>(fixture.window(), "scanPathInput"), tree.path());
    auto* start = find<QPushButton>(fixture.window(), "startScanButton");
    auto* stop = find<QPushButton>(fixture.window(), "stopScanButton");
    start->setFocus(Qt::TabFocusReason);

    // The result arrives through the event loop, so the scan is still shown as running here.
    QTest::keyClick(start, Qt::Key_Space);
    QVERIFY(stop->isVisible());
    QVERIFY(stop->hasFocus());

    QTest::keyClick(stop, Qt::Key_Space);
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Scan stopped."));
    QVERIFY(start->isVisible());
    QVERIFY(start->hasFocus());
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::FileScanTest)
#include "file_scan_test.moc"
