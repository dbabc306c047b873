/*
 * Drives the File & Scan screen through clicks and keys, then checks what the window shows: rows,
 * count, status, focus, scroll place and progress. Where the files themselves matter, a temporary
 * tree is really scanned through ShellFixture; where timing or length matters, the shell is built
 * with a scan function of the test's own. Two of those functions run until a gate opens, and the
 * gate is the state shared between the test and the running scan. A test shows the window, opens
 * File & Scan, enters a folder and starts; before it presses Stop Scan it waits until a
 * double-click is over. What the click itself changes is checked at once, and what a scan or a
 * deletion brings later is waited for.
 */
#include "app/file_scan_view.h"
#include "app/update.h"
#include "runtime/task_runner.h"
#include "support/file_lists.h"
#include "support/waiting.h"
#include "ui_test_support.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <memory>
#include <thread>

namespace vantory::ui::testing {

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table for
// the slot of the same name, which then runs once per row. Each run builds its own fixture and
// folders, so no test depends on what another left behind.
class FileScanTest : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application. The platform is fixed when the
    // application is constructed, so choosing it in initTestCase would be too late.
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void scan_lists_rows_under_the_count_with_the_summary_below();
    void choosing_an_order_reorders_the_rows();
    void stop_scan_brings_back_start_and_keeps_the_list_empty();
    void start_scan_on_a_bad_folder_reports_and_keeps_the_list_data();
    void start_scan_on_a_bad_folder_reports_and_keeps_the_list();
    void keyboard_focus_moves_between_start_and_stop();
    void a_double_click_on_start_does_not_stop_the_scan();
    void an_open_pick_list_closes_when_its_control_moves_as_the_scan_ends();
    void a_new_list_starts_at_the_top_and_a_deletion_keeps_the_place_data();
    void a_new_list_starts_at_the_top_and_a_deletion_keeps_the_place();
    void a_long_list_takes_a_new_order_from_a_worker();
    void a_long_scan_shows_a_growing_count_that_goes_with_it_data();
    void a_long_scan_shows_a_growing_count_that_goes_with_it();
    void the_status_panel_says_which_folders_the_list_leaves_out();
    void a_folder_row_tells_what_is_listed_below_it();
};

namespace {

// Typed as qint64 so that sizes such as 3 * mib are worked out in 64 bits. Rows divide by this
// unit and keep two decimals: mib + mib / 2 bytes reads "1.50 MB", and 2048 bytes reads "0.00 MB".
constexpr qint64 mib = qint64{1024} * 1024;

// A shell whose scans run until stopped, or until the fixture ends.
struct HeldScanFixture {
    // Has to be spelled out, since declaring the copy constructor takes the implicit default one
    // away. Copying is ruled out because a copy would share the gate, and its destructor would
    // open it under the original.
    HeldScanFixture() = default;
    HeldScanFixture(const HeldScanFixture&) = delete;
    HeldScanFixture& operator=(const HeldScanFixture&) = delete;
    // The body runs before any member is destroyed, so a scan still waiting is let go before the
    // shell is taken down, also when a failed check leaves the test early.
    ~HeldScanFixture() { release->open(); }

    MainWindow& window() const { return shell.window(); }

    // The order of these members matters: they are built from the top down and destroyed from the
    // bottom up. The shell comes last because its initialiser uses the handler and copies
    // `release`.
    IsolatedHome home;
    RecordingHandler handler;
    std::shared_ptr<vantory::testing::Gate> release = std::make_shared<vantory::testing::Gate>();
    // The lambda holds its own share of the gate, so the gate lives as long as the scan function
    // does, even past the fixture.
    AppShell shell{handler,
                   [release = release](const std::string&, const std::string&, std::stop_token stop,
                                       ScanProgress&) -> Result<FileList> {
                       // Returns when the gate opens or when a stop is requested through the
                       // token. Both ways end in the same empty list, so a test that needs rows
                       // cannot use this fixture.
                       release->wait(stop);
                       return std::vector<FileInfo>{};
                   }};
};

// A shell whose scans read an entry every millisecond, in a new folder every hundred, until
// `release` opens; asked to stop, they go on all the same, as a walk held up in the system does.
struct CountingScanFixture {
    CountingScanFixture() = default;
    CountingScanFixture(const CountingScanFixture&) = delete;
    CountingScanFixture& operator=(const CountingScanFixture&) = delete;
    // The scan function leaves its stop token unnamed and never looks at it, so opening the gate
    // is the one thing that ends its loop.
    ~CountingScanFixture() { release->open(); }

    MainWindow& window() const { return shell.window(); }

    IsolatedHome home;
    RecordingHandler handler;
    std::shared_ptr<vantory::testing::Gate> release = std::make_shared<vantory::testing::Gate>();
    // Reports progress until the gate opens, then answers with a single file of one byte, which
    // the summary gives as "1 files, 0 dirs. Size: 0.00 MB".
    AppShell shell{handler,
                   [release = release](const std::string& root, const std::string&, std::stop_token,
                                       ScanProgress& progress) -> Result<FileList> {
                       for (std::size_t read = 1; !release->is_open(); ++read) {
                           // True for 1, 101, 201 and so on, which name the folders part0, part1
                           // and part2. As it holds for the very first entry, a folder is set
                           // before any count is.
                           if (read % 100 == 1) {
                               progress.set_folder(root + "/part" + std::to_string(read / 100));
                           }
                           progress.set_entries(read);
                           std::this_thread::sleep_for(std::chrono::milliseconds(1));
                       }
                       return std::vector<FileInfo>{{root + "/found.txt", 1, false, 0}};
                   }};
};

// The count a progress text holds: "12,345 entries read" holds 12345.
qulonglong count_in(const QString& text) {
    // Keeping digits alone makes the result independent of the grouping sign. A text without
    // digits gives 0, and one with two numbers would run them together, so this suits texts that
    // hold a single count.
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit()) {
            digits.append(c);
        }
    }
    return digits.toULongLong();
}

// A shell whose every scan finds the same long list: more entries than are sorted between two
// frames, with sizes in no order.
struct LongListFixture {
    MainWindow& window() const { return shell.window(); }

    // The entries come in the order of their index, with sizes scattered by the multiplication:
    // index 0 has size 0, index 1 has 7919 % count. Because 7919 is prime, each size from 0 to
    // count - 1 occurs exactly once unless count is a multiple of 7919. The sorting test relies on
    // the largest, count - 1, being among them.
    static FileList long_list() {
        std::vector<FileInfo> files;
        // One past the limit is the shortest list that is too long to be sorted at once.
        const std::size_t count = longest_list_sorted_at_once + 1;
        for (std::size_t i = 0; i < count; ++i) {
            files.push_back({"/big/f" + std::to_string(i), (i * 7919) % count, false, 0});
        }
        return vantory::testing::listed(files);
    }

    IsolatedHome home;
    RecordingHandler handler;
    // Neither the folder nor the stop token is used and nothing is waited for, so this fixture
    // needs no gate and no destructor of its own.
    AppShell shell{handler,
                   [](const std::string&, const std::string&, std::stop_token,
                      ScanProgress&) -> Result<FileList> { return long_list(); }};
};

// What the user does to a long list scrolled to its end.
enum class ListChange { ScanAnotherFolder, ChooseAnotherOrder, DeleteAFile };

} // namespace

void FileScanTest::scan_lists_rows_under_the_count_with_the_summary_below() {
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/alpha.txt", 2048));
    QVERIFY(make_file(tree.path() + "/sub/beta.bin", mib + mib / 2));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));

    QVERIFY(scan(fixture, tree.path()));

    // The folder "sub" counts as an item beside the two files, hence three.
    QCOMPARE(find<QLabel>(fixture.window(), "foundLabel")->text(),
             QStringLiteral("Found 3 items:"));
    // The order by name puts a folder directly before what lies in it. A folder's row carries a
    // mark in place of a size.
    QCOMPARE(row_labels(fixture.window()),
             QStringList({"0.00 MB - " + listed_path(tree.path(), "alpha.txt"),
                          "[DIR] " + listed_path(tree.path(), "sub"),
                          "1.50 MB - " + listed_path(tree.path(), "sub/beta.bin")}));
    QList<QWidget*> rows = visible_rows(fixture.window());
    QCOMPARE(visible_buttons(rows[0]), QStringList({"Go to Folder", "Delete"}));
    QCOMPARE(visible_buttons(rows[1]), QStringList());
    // The total is 1.5 MB and 2048 bytes, about 1.502 MB, so the small file disappears in the
    // rounding.
    QCOMPARE(status_text(fixture.window()),
             QStringLiteral("Scan complete! 2 files, 1 dirs. Size: 1.50 MB"));
    QVERIFY(!find<QWidget>(fixture.window(), "moreItemsLabel")->isVisible());
}

void FileScanTest::choosing_an_order_reorders_the_rows() {
    QTemporaryDir tree;
    // The sizes follow neither the names nor their reverse: by name the order is a, b, c, by size
    // b, c, a. Rows left in name order, or merely turned round, would fail the check.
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
    HeldScanFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    auto* start = find<QPushButton>(fixture.window(), "startScanButton");
    auto* stop = find<QPushButton>(fixture.window(), "stopScanButton");
    auto* scanning = find<QLabel>(fixture.window(), "scanningLabel");
    QVERIFY(start->isVisible() && !stop->isVisible() && !scanning->isVisible());

    retype(find<QLineEdit>(fixture.window(), "scanPathInput"), tree.path());
    QVERIFY(click(start));
    // Checked without waiting: the buttons change places within the click, before the folder check
    // has answered.
    QVERIFY(!start->isVisible() && stop->isVisible() && scanning->isVisible());
    // The folder check answers within a frame, or on a loaded machine a little later.
    QTRY_COMPARE(status_text(fixture.window()),
                 QStringLiteral("Scanning... (limited to 10,000 files)"));
    // Stop Scan appears where Start was and takes no press that could be the second half of a
    // double-click, so clicking it sooner would leave the scan running.
    wait_past_a_double_click();

    QVERIFY(click(stop));

    QVERIFY(start->isVisible() && !stop->isVisible() && !scanning->isVisible());
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Scan stopped."));
    // The stopped scan's answer crosses threads; under wine on a busy machine that once took
    // longer than the five seconds QTRY_ waits by default.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.shell.scans_in_flight(), std::size_t{0}, 30'000);
    // Delivers whatever the ended scan still has queued for the window, so that the two checks
    // below would catch a late answer that changed the screen.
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
    // The temporary folder's path is not known while the table is filled, so this name is a marker
    // that the test replaces with the full path of its file.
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
    // A good scan comes first so that there is one row to keep; without it the last check could
    // not tell a kept list from an empty one.
    QVERIFY(scan(fixture, tree.path()));

    retype(find<QLineEdit>(fixture.window(), "scanPathInput"), folder);
    QVERIFY(click(find<QPushButton>(fixture.window(), "startScanButton")));

    QTRY_COMPARE(status_text(fixture.window()), status);
    QVERIFY(find<QWidget>(fixture.window(), "startScanButton")->isVisible());
    QCOMPARE(visible_rows(fixture.window()).size(), 1);
}

void FileScanTest::keyboard_focus_moves_between_start_and_stop() {
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/one.txt", 10));
    HeldScanFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    // A widget has the focus only while its window is active, so without this wait the hasFocus()
    // checks could fail for reasons that have nothing to do with the buttons.
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    retype(find<QLineEdit>(fixture.window(), "scanPathInput"), tree.path());
    auto* start = find<QPushButton>(fixture.window(), "startScanButton");
    auto* stop = find<QPushButton>(fixture.window(), "stopScanButton");
    start->setFocus(Qt::TabFocusReason);

    QTest::keyClick(start, Qt::Key_Space);
    QVERIFY(stop->isVisible());
    // Start is hidden at this moment, and Qt moves the focus away from a widget that is hidden. It
    // has to arrive at Stop Scan and not at some other control, or a second Space would not stop
    // the scan.
    QVERIFY(stop->hasFocus());
    wait_past_a_double_click();

    QTest::keyClick(stop, Qt::Key_Space);
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Scan stopped."));
    QVERIFY(start->isVisible());
    QVERIFY(start->hasFocus());
}

void FileScanTest::a_double_click_on_start_does_not_stop_the_scan() {
    QTemporaryDir tree;
    HeldScanFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    retype(find<QLineEdit>(fixture.window(), "scanPathInput"), tree.path());
    auto* start = find<QPushButton>(fixture.window(), "startScanButton");
    auto* stop = find<QPushButton>(fixture.window(), "stopScanButton");
    // Taken in window coordinates before the scan starts, since the same point is used again after
    // Start has given way to Stop Scan.
    const QPoint on_start = start->mapTo(&fixture.window(), start->rect().center());

    // Sent to the window, both clicks go to whatever lies under the pointer: the second one
    // meets Stop Scan.
    QTest::mouseDClick(fixture.window().windowHandle(), Qt::LeftButton, {}, on_start);

    QTRY_COMPARE(status_text(fixture.window()),
                 QStringLiteral("Scanning... (limited to 10,000 files)"));
    QVERIFY(stop->isVisible());
    // Makes sure that Stop Scan really covers the point that was clicked; if it lay elsewhere, the
    // second click would have missed it and the test would prove nothing.
    QVERIFY(stop->geometry().contains(stop->parentWidget()->mapFrom(&fixture.window(), on_start)));
    QVERIFY(fixture.shell.state().is_scanning);

    // A press once the double-click is over stops the scan as always.
    wait_past_a_double_click();
    QTest::mouseClick(fixture.window().windowHandle(), Qt::LeftButton, {}, on_start);
    QVERIFY(!fixture.shell.state().is_scanning);
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Scan stopped."));
}

void FileScanTest::an_open_pick_list_closes_when_its_control_moves_as_the_scan_ends() {
    QTemporaryDir tree;
    HeldScanFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    retype(find<QLineEdit>(fixture.window(), "scanPathInput"), tree.path());
    QVERIFY(click(find<QPushButton>(fixture.window(), "startScanButton")));
    auto* picker = find<QComboBox>(fixture.window(), "sortPicker");
    // The place of the control during the scan, to be compared with its place afterwards: the list
    // can only be expected to close once the control has moved left of this.
    const int scanning_x = picker->x();
    picker->showPopup();
    QTRY_VERIFY(picker->view()->isVisible());

    // Ends the scan without any click or key in the window, so the list cannot have been closed by
    // the user's input.
    fixture.release->open();

    QTRY_VERIFY(!fixture.shell.state().is_scanning);
    QTRY_VERIFY(picker->x() < scanning_x);
    QTRY_VERIFY(!picker->view()->isVisible());
    // Closing the list this way chooses nothing, so the order is still the one the screen began
    // with.
    QCOMPARE(fixture.shell.state().sort_order, SortOrder::NameAZ);
    // Opened again, it opens under the control where it now is.
    picker->showPopup();
    QTRY_VERIFY(picker->view()->isVisible());
    const QPoint list_at = picker->view()->mapToGlobal(QPoint(0, 0));
    QVERIFY(qAbs(list_at.x() - picker->mapToGlobal(QPoint(0, 0)).x()) < 10);
    picker->hidePopup();
}

void FileScanTest::a_new_list_starts_at_the_top_and_a_deletion_keeps_the_place_data() {
    QTest::addColumn<ListChange>("change");
    QTest::addColumn<bool>("from_the_top");
    QTest::newRow("another folder scanned") << ListChange::ScanAnotherFolder << true;
    QTest::newRow("another order chosen") << ListChange::ChooseAnotherOrder << true;
    QTest::newRow("a file deleted") << ListChange::DeleteAFile << false;
}

void FileScanTest::a_new_list_starts_at_the_top_and_a_deletion_keeps_the_place() {
    QFETCH(ListChange, change);
    QFETCH(bool, from_the_top);
    QTemporaryDir first;
    QTemporaryDir second;
    // Sizes that differ, so Size (Largest First) puts other files first.
    for (int i = 0; i < 60; ++i) {
        // The number is padded to two digits, so the order by name is first-00 to first-59. The
        // sizes rise with it from 0 to 590 bytes, so the largest first turns the whole list round.
        QVERIFY(make_file(first.path() + QStringLiteral("/first-%1.txt").arg(i, 2, 10, QChar('0')),
                          qint64{i} * 10));
        QVERIFY(make_file(second.path() + QStringLiteral("/second-%1.txt").arg(i), i));
    }
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, first.path()));
    QScrollBar* bar = find<QScrollArea>(fixture.window(), "resultScrollArea")->verticalScrollBar();
    // The range of the bar is known only once the rows have been laid out, which may come after
    // the scan has answered. With a maximum of 0 the place below would be 0 too, and both outcomes
    // would look alike.
    QTRY_VERIFY(bar->maximum() > 0);
    // Well down the list, with room below, so that one row fewer still leaves it there.
    bar->setValue(bar->maximum() / 2);
    const int place = bar->value();
    QVERIFY(place > 0);

    switch (change) {
    case ListChange::ScanAnotherFolder:
        QVERIFY(scan(fixture, second.path()));
        break;
    case ListChange::ChooseAnotherOrder:
        QVERIFY(choose(find<QComboBox>(fixture.window(), "sortPicker"), "Size (Largest First)"));
        break;
    case ListChange::DeleteAFile: {
        // Deleting takes two clicks in the same row: the first brings up "Yes, Delete", the second
        // confirms. The row's widget is kept between them, so the pointer stays good.
        QWidget* row = row_ending_with(fixture.window(), "first-30.txt");
        QVERIFY(click(button_in(row, "Delete")));
        QVERIFY(click(button_in(row, "Yes, Delete")));
        QTRY_VERIFY(status_text(fixture.window()).startsWith("Successfully deleted: "));
        break;
    }
    }
    // Lets pending layout and scrolling happen before the bar is read, so that the value is the
    // settled one.
    QCoreApplication::processEvents();

    QCOMPARE(bar->value(), from_the_top ? 0 : place);
}

void FileScanTest::a_long_list_takes_a_new_order_from_a_worker() {
    QTemporaryDir tree;
    LongListFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    // The scan function ignores the folder, but the path entered is checked before a scan starts,
    // so it has to be a real directory, if an empty one.
    QVERIFY(scan(fixture.shell, tree.path()));
    const QString count = QString::number(longest_list_sorted_at_once + 1);
    QCOMPARE(find<QLabel>(fixture.window(), "foundLabel")->text(), "Found " + count + " items:");

    QVERIFY(choose(find<QComboBox>(fixture.window(), "sortPicker"), "Size (Largest First)"));

    // The largest size is count - 1 bytes; the row shows it once the worker's order arrives.
    QTRY_COMPARE(find<QLabel>(fixture.window(), "foundLabel")->text(),
                 "Found " + count + " items:");
    // The count is the same in both orders, so it does not tell them apart. `sorting_to` is empty
    // again once no new order is pending, and the list is read only after that.
    QTRY_VERIFY(!fixture.shell.state().sorting_to.has_value());
    const FileList& files = fixture.shell.state().files;
    QCOMPARE(files[0].size, static_cast<std::uint64_t>(longest_list_sorted_at_once));
    // Compares each neighbouring pair, which proves the order of the whole list and not just of
    // the rows on screen.
    for (std::size_t i = 1; i < files.size(); ++i) {
        QVERIFY(files[i - 1].size >= files[i].size);
    }
    // The window builds at most max_list_rows rows, while the label above them gives the full
    // count.
    QCOMPARE(row_labels(fixture.window()).size(), static_cast<qsizetype>(max_list_rows));
    QVERIFY(row_labels(fixture.window())
                .first()
                .endsWith(QString::fromStdString(std::string(files[0].path))));
}

void FileScanTest::a_long_scan_shows_a_growing_count_that_goes_with_it_data() {
    QTest::addColumn<bool>("stopped");
    QTest::newRow("the list arrives") << false;
    QTest::newRow("Stop Scan, the walk going on") << true;
}

void FileScanTest::a_long_scan_shows_a_growing_count_that_goes_with_it() {
    QFETCH(bool, stopped);
    QTemporaryDir tree;
    CountingScanFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    auto* progress = find<QWidget>(fixture.window(), "scanProgress");
    auto* entries = find<QLabel>(fixture.window(), "scanProgressEntries");
    auto* folder = find<QLabel>(fixture.window(), "scanProgressFolder");
    QVERIFY(!progress->isVisible());

    retype(find<QLineEdit>(fixture.window(), "scanPathInput"), tree.path());
    QVERIFY(click(find<QPushButton>(fixture.window(), "startScanButton")));
    QTRY_VERIFY(progress->isVisible());
    // A first reading to measure against. The scan goes on counting about once a millisecond, so a
    // later reading must be higher.
    const qulonglong first = count_in(entries->text());
    QVERIFY2(entries->text().endsWith(QStringLiteral(" entries read")),
             qPrintable(entries->text()));
    QVERIFY2(folder->text().startsWith("Reading: " + tree.path() + "/part"),
             qPrintable(folder->text()));
    QTRY_VERIFY(count_in(entries->text()) > first);
    // Beside the status, which stays as it was.
    QCOMPARE(status_text(fixture.window()),
             QStringLiteral("Scanning... (limited to 10,000 files)"));

    if (stopped) {
        wait_past_a_double_click();
        QVERIFY(click(find<QPushButton>(fixture.window(), "stopScanButton")));
        QVERIFY(!progress->isVisible());
        // Readings taken before the stop, or the walk's going on, bring nothing back.
        QTest::qWait(static_cast<int>(4 * scan_progress_interval.count()));
        QVERIFY(!progress->isVisible());
        QCOMPARE(status_text(fixture.window()), QStringLiteral("Scan stopped."));
    } else {
        fixture.release->open();
        QTRY_COMPARE(status_text(fixture.window()),
                     QStringLiteral("Scan complete! 1 files, 0 dirs. Size: 0.00 MB"));
        QVERIFY(!progress->isVisible());
    }
    // In the stopped case the walk is still running until here, and the wait below would otherwise
    // run out. In the other case the gate is already open.
    fixture.release->open();
    QTRY_COMPARE(fixture.shell.scans_in_flight(), std::size_t{0});
    QCoreApplication::processEvents();
    QVERIFY(!progress->isVisible());
}

// A tree seven folders deep: the sixth level is recorded, not listed. The line goes with the
// summary, on every screen that shows the status.
void FileScanTest::the_status_panel_says_which_folders_the_list_leaves_out() {
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/a.txt", 10));
    QVERIFY(make_file(tree.path() + "/1/2/3/4/5/6/7/deep.txt", 10));
    ShellFixture fixture;
    MainWindow& window = fixture.window();
    QVERIFY(show_and_wait(window));
    QVERIFY(click(button(window, "File & Scan")));
    auto* unlisted = find<QLabel>(window, "unlistedFolders");
    // isHidden() asks about the label itself, whereas isVisible() is also false when a parent is
    // not shown.
    QVERIFY(unlisted->isHidden());

    QVERIFY(scan(fixture, tree.path()));

    // The six folders are 1 down to 1/2/3/4/5/6. Folder 7 and deep.txt lie below the last of them
    // and are not counted, which leaves a.txt as the one file.
    QCOMPARE(status_text(window), QStringLiteral("Scan complete! 1 files, 6 dirs. Size: 0.00 MB"));
    QVERIFY(unlisted->isVisible());
    QCOMPARE(unlisted->text(),
             QStringLiteral("1 folder not listed: six levels below the folder scanned"));
    // Below the summary, inside the status panel.
    QVERIFY(unlisted->mapTo(&window, QPoint(0, 0)).y() >
            find<QLabel>(window, "statusText")->mapTo(&window, QPoint(0, 0)).y());
    QVERIFY(find<QWidget>(window, "statusPanel")->isAncestorOf(unlisted));

    // Only the first of the two clicks a deletion takes, so the file stays; the point is that the
    // question replaces the summary in the status.
    QVERIFY(click(button_in(row_ending_with(window, "a.txt"), "Delete")));
    QCOMPARE(status_text(window), QStringLiteral("Waiting for confirmation..."));
    QVERIFY(unlisted->isHidden());
}

void FileScanTest::a_folder_row_tells_what_is_listed_below_it() {
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/sub/a.bin", 3 * mib));
    QVERIFY(make_file(tree.path() + "/sub/inner/b.bin", mib / 2));
    ShellFixture fixture;
    MainWindow& window = fixture.window();
    QVERIFY(show_and_wait(window));
    QVERIFY(click(button(window, "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));
    QWidget* sub = row_ending_with(window, listed_path(tree.path(), "sub"));
    QVERIFY(sub != nullptr);
    // This label is read again after the deletion, so the test also relies on the folder's row
    // being kept and updated, not built anew.
    auto* label = sub->findChild<QLabel*>(QStringLiteral("rowLabel"));

    // Everything below counts, however deep: 3 MB in a.bin and 0.5 MB in inner/b.bin, with "inner"
    // as the one folder. The folder itself is not included.
    QCOMPARE(label->accessibleDescription(),
             QStringLiteral("3.50 MB in 2 files and 1 folder listed below"));
    QCOMPARE(label->text(), "[DIR] " + listed_path(tree.path(), "sub"));

    // After a deletion the row tells what is left; a file's row tells nothing more.
    QWidget* a_row = row_ending_with(window, listed_path(tree.path(), "sub/a.bin"));
    QVERIFY(click(button_in(a_row, "Delete")));
    QVERIFY(click(button_in(a_row, "Yes, Delete")));
    // With a.bin gone, 0.5 MB in one file remains, and "inner" still counts. The deletion finishes
    // some time after the click, hence the wait.
    QTRY_COMPARE(label->accessibleDescription(),
                 QStringLiteral("0.50 MB in 1 file and 1 folder listed below"));
    QWidget* b_row = row_ending_with(window, listed_path(tree.path(), "sub/inner/b.bin"));
    QCOMPARE(b_row->findChild<QLabel*>(QStringLiteral("rowLabel"))->accessibleDescription(),
             QString());
}

} // namespace vantory::ui::testing

// Supplies main(), which creates the application and runs the slots. The moc output is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(vantory::ui::testing::FileScanTest)
#include "file_scan_test.moc"
