#include "support/name_without_text.h"
#include "ui/desktop_default_handler.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>

namespace vantory::ui::testing {

class RowActionsTest : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it builds the QApplication; a platform chosen later would have
    // no effect.
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void delete_asks_in_its_row_only_and_cancel_brings_the_buttons_back();
    void confirmed_delete_removes_the_file_from_disk_and_list();
    void go_to_folder_opens_the_parent_and_names_the_entry();
    void keyboard_focus_stays_in_the_row_through_the_confirmation();
    void a_deletion_keeps_the_scroll_position_and_the_focus_in_sight_data();
    void a_deletion_keeps_the_scroll_position_and_the_focus_in_sight();
    void go_to_folder_from_a_relative_scan_folder_opens_it_made_absolute_data();
    void go_to_folder_from_a_relative_scan_folder_opens_it_made_absolute();
    void each_row_deletes_its_own_file_when_two_names_show_the_same_text();
    void go_to_folder_opens_the_folder_the_system_names();
};

namespace {

namespace fs = std::filesystem;

// Tests compare these as whole lists, so the order counts and an extra visible button fails as
// well.
const QStringList plain_buttons{"Go to Folder", "Delete"};
const QStringList confirmation_buttons{"Yes, Delete", "Cancel"};

// Makes `folder` the working folder for as long as it lives.
class WorkingFolder {
public:
    // The old folder is read in the initializer list, before the body changes it. The working
    // folder belongs to the whole process, so without the way back later tests would inherit it.
    explicit WorkingFolder(const QString& folder) : previous_(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    ~WorkingFolder() { QDir::setCurrent(previous_); }
    // A copy would switch the folder back when it ends, while the first object still needs it.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString previous_;
};

// Removes an entry that QTemporaryDir cannot: Qt reaches a name only through its text.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(fs::path path) : path_(std::move(path)) {}
    // Takes the error code form because a destructor must not throw on a file system error; an
    // entry that is already gone is no error at all.
    ~RemovedAtEnd() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    fs::path path_;
};

// Wine keeps names in UTF-8 on the host's file system, where an unpaired surrogate has no form,
// so it refuses to create one; Windows itself takes any sequence of UTF-16 units.
constexpr char wine_names_are_text[] =
    "wine cannot create a name holding an unpaired UTF-16 surrogate";

// A failed query counts as absent instead of throwing.
bool present(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// Resolves links and "." steps, so two spellings of one folder compare equal. Qt gives an empty
// string for an entry that does not exist.
QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

QString as_qstring(const platform::SystemPath& path) {
    return QString::fromStdString(fs::path(path).string());
}

// Each row in sight of the list area, by its text, with its top in the area's viewport.
QMap<QString, int> rows_in_sight(const QWidget& window) {
    auto* area = find<QScrollArea>(window, "resultScrollArea");
    QMap<QString, int> tops;
    for (QWidget* row : visible_rows(window)) {
        const int top = row->mapTo(area->viewport(), QPoint(0, 0)).y();
        if (top >= 0 && top + row->height() <= area->viewport()->height()) {
            tops.insert(row_label(row), top);
        }
    }
    return tops;
}

// Whether the widget is drawn whole where the user sees it: inside the list area's viewport
// when it lies in the list.
bool in_sight(const QWidget& window, const QWidget* widget) {
    auto* area = find<QScrollArea>(window, "resultScrollArea");
    if (!widget->isVisible()) {
        return false;
    }
    if (!area->isAncestorOf(widget)) {
        return true;
    }
    const QRect shown(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
    return area->viewport()->rect().contains(shown);
}

} // namespace

void RowActionsTest::delete_asks_in_its_row_only_and_cancel_brings_the_buttons_back() {
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/a.txt", 10));
    QVERIFY(make_file(tree.path() + "/b.txt", 10));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));
    // The rows are looked up once and the pointers kept: a click changes the buttons inside the
    // same row widget.
    QWidget* row_a = row_ending_with(fixture.window(), listed_path(tree.path(), "a.txt"));
    QWidget* row_b = row_ending_with(fixture.window(), listed_path(tree.path(), "b.txt"));
    QVERIFY(row_a != nullptr && row_b != nullptr);

    QVERIFY(click(button_in(row_a, "Delete")));

    QCOMPARE(visible_buttons(row_a), confirmation_buttons);
    // The other row must stay as it was, which shows that the question belongs to one entry and
    // not to the whole list.
    QCOMPARE(visible_buttons(row_b), plain_buttons);
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Waiting for confirmation..."));

    QVERIFY(click(button_in(row_a, "Cancel")));

    QCOMPARE(visible_buttons(row_a), plain_buttons);
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Deletion cancelled."));
    // Cancelling must leave the file on disk as well as its row in the list.
    QVERIFY(QFile::exists(tree.path() + "/a.txt"));
    QCOMPARE(visible_rows(fixture.window()).size(), 2);
}

void RowActionsTest::confirmed_delete_removes_the_file_from_disk_and_list() {
    QTemporaryDir tree;
    // One string serves as the path on disk, the end of the row's text and the path in the status
    // messages.
    const QString doomed = listed_path(tree.path(), "a.txt");
    QVERIFY(make_file(doomed, 10));
    QVERIFY(make_file(tree.path() + "/b.txt", 10));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));

    QWidget* row_a = row_ending_with(fixture.window(), doomed);
    QVERIFY(row_a != nullptr);
    QVERIFY(click(button_in(row_a, "Delete")));
    QVERIFY(click(button_in(row_a, "Yes, Delete")));

    // Checked at once, before the event loop runs again, since the next status replaces this one.
    // QTRY_COMPARE then keeps processing events until the deletion has reported back.
    QCOMPARE(status_text(fixture.window()), "Deleting " + doomed + "...");
    QTRY_COMPARE(status_text(fixture.window()), "Successfully deleted: " + doomed);
    QVERIFY(!QFile::exists(doomed));
    QCOMPARE(find<QLabel>(fixture.window(), "foundLabel")->text(),
             QStringLiteral("Found 1 items:"));
    // Ten bytes are far below a hundredth of a megabyte, so the size shows as 0.00.
    QCOMPARE(row_labels(fixture.window()),
             QStringList{"0.00 MB - " + listed_path(tree.path(), "b.txt")});
    // value(0) gives nullptr for an empty list where an index would assert. The remaining row must
    // not inherit the question from the deleted entry.
    QCOMPARE(visible_buttons(visible_rows(fixture.window()).value(0)), plain_buttons);
}

void RowActionsTest::go_to_folder_opens_the_parent_and_names_the_entry() {
    QTemporaryDir tree;
    // The file lies one level below the scan folder, so opening the scan folder in place of the
    // parent would fail the test.
    const QString report = listed_path(tree.path(), "docs/report.txt");
    QVERIFY(make_file(report, 10));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));

    QVERIFY(click(button_in(row_ending_with(fixture.window(), report), "Go to Folder")));

    // The folder in the form the user reads it, not the verbatim one the file actions use.
#ifdef _WIN32
    const platform::SystemPath docs =
        QDir::toNativeSeparators(listed_path(tree.path(), "docs")).toStdWString();
#else
    const platform::SystemPath docs = listed_path(tree.path(), "docs").toStdString();
#endif
    // Comparing the whole vector also proves that the folder was opened just once.
    QCOMPARE(fixture.handler.opened, std::vector<platform::SystemPath>{docs});
    QCOMPARE(status_text(fixture.window()), "Opened folder for: " + report);
    // The two rows are the folder docs and the file in it.
    QCOMPARE(visible_rows(fixture.window()).size(), 2);
}

void RowActionsTest::keyboard_focus_stays_in_the_row_through_the_confirmation() {
    QTemporaryDir tree;
    // With a row above and a row below b.txt, focus that strays to either neighbour is noticed.
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        QVERIFY(make_file(tree.path() + "/" + name, 10));
    }
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    // hasFocus() is true only in the active window, so the focus checks below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));
    QWidget* row_b = row_ending_with(fixture.window(), listed_path(tree.path(), "b.txt"));
    QPushButton* delete_b = button_in(row_b, "Delete");
    QVERIFY(delete_b != nullptr);
    delete_b->setFocus(Qt::TabFocusReason);

    // Space on Delete: the focus lands on the safe answer of the same row.
    QTest::keyClick(delete_b, Qt::Key_Space);
    QCOMPARE(visible_buttons(row_b), QStringList({"Yes, Delete", "Cancel"}));
    QPushButton* cancel_b = button_in(row_b, "Cancel");
    QVERIFY(cancel_b != nullptr && cancel_b->hasFocus());
    // The two answers follow Delete in the tab chain, not the last row's buttons.
    QTest::keyClick(cancel_b, Qt::Key_Backtab);
    // One step back from Cancel must reach the other answer of the same row; the Tab that follows
    // returns to Cancel.
    QVERIFY(QApplication::focusWidget() == button_in(row_b, "Yes, Delete"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(cancel_b->hasFocus());

    // Space on Cancel: back on the row's Delete.
    QTest::keyClick(cancel_b, Qt::Key_Space);
    QCOMPARE(visible_buttons(row_b), QStringList({"Go to Folder", "Delete"}));
    // The pointer taken before the confirmation is still good: Delete was hidden meanwhile, not
    // replaced.
    QVERIFY(delete_b->hasFocus());
    QVERIFY(QFile::exists(tree.path() + "/b.txt"));
}

void RowActionsTest::a_deletion_keeps_the_scroll_position_and_the_focus_in_sight_data() {
    QTest::addColumn<bool>("files_first");
    QTest::addColumn<int>("folders_next");
    QTest::addColumn<int>("files_last");
    QTest::addColumn<bool>("by_keyboard");
    // Where Yes, Delete held the focus, the next file row's Delete holds it, far below.
    QTest::newRow("folders, then files; the mouse") << true << 12 << 30 << false;
    QTest::newRow("folders, then files; the keyboard") << true << 12 << 30 << true;
    QTest::newRow("folders to the end of the list") << true << 24 << 0 << false;
    QTest::newRow("a file next") << true << 0 << 30 << true;
    QTest::newRow("no other file in the list") << false << 24 << 0 << true;
}

// The file to delete sits in the upper half of the list area, between a run of files above and
// the rows of the data below it. Once it is gone, the rows above it stay where they were and
// the focus is on a control the user sees.
void RowActionsTest::a_deletion_keeps_the_scroll_position_and_the_focus_in_sight() {
    QFETCH(bool, files_first);
    QFETCH(int, folders_next);
    QFETCH(int, files_last);
    QFETCH(bool, by_keyboard);
    QTemporaryDir tree;
    for (int i = 0; i < 30; ++i) {
        const QString first = tree.path() + QStringLiteral("/a%1").arg(i, 2, 10, QChar('0'));
        QVERIFY(files_first ? make_file(first + ".txt", 10) : QDir().mkpath(first));
    }
    const QString doomed = listed_path(tree.path(), "b.txt");
    QVERIFY(make_file(doomed, 10));
    for (int i = 0; i < folders_next; ++i) {
        QVERIFY(QDir().mkpath(tree.path() + QStringLiteral("/c%1").arg(i, 2, 10, QChar('0'))));
    }
    for (int i = 0; i < files_last; ++i) {
        QVERIFY(make_file(tree.path() + QStringLiteral("/d%1.txt").arg(i, 2, 10, QChar('0')), 10));
    }
    ShellFixture fixture;
    MainWindow& window = fixture.window();
    QVERIFY(show_and_wait(window));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(click(button(window, "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));
    auto* area = find<QScrollArea>(window, "resultScrollArea");
    QScrollBar* bar = area->verticalScrollBar();
    QWidget* row = row_ending_with(window, doomed);
    QVERIFY(row != nullptr);
    bar->setValue(row->y() - area->viewport()->height() / 3);
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0 && scrolled < bar->maximum());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int doomed_top = row->mapTo(area->viewport(), QPoint(0, 0)).y();
    QMap<QString, int> above;
    const QMap<QString, int> before = rows_in_sight(window);
    for (auto shown = before.cbegin(); shown != before.cend(); ++shown) {
        if (shown.value() < doomed_top) {
            above.insert(shown.key(), shown.value());
        }
    }
    QVERIFY(above.size() >= 3);

    if (by_keyboard) {
        QPushButton* delete_button = button_in(row, "Delete");
        delete_button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(delete_button, Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), button_in(row, "Yes, Delete"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    } else {
        QVERIFY(click(button_in(row, "Delete")));
        QVERIFY(click(button_in(row, "Yes, Delete")));
    }
    QTRY_COMPARE(status_text(window), "Successfully deleted: " + doomed);
    QVERIFY(!QFile::exists(doomed));

    QCOMPARE(bar->value(), scrolled);
    const QMap<QString, int> after = rows_in_sight(window);
    for (auto shown = above.cbegin(); shown != above.cend(); ++shown) {
        QCOMPARE(after.value(shown.key(), -1), shown.value());
    }
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != nullptr);
    QVERIFY2(in_sight(window, focused), qPrintable(focused->objectName()));
    if (!files_first) {
        // No row in sight has a control: the focus goes to the one before the list.
        QCOMPARE(focused, find<QWidget>(window, "sortPicker"));
        return;
    }
    // Files stay in sight above the deleted one: the focus stays in the list, on a Delete.
    auto* focused_button = qobject_cast<QPushButton*>(focused);
    QVERIFY(focused_button != nullptr && area->isAncestorOf(focused_button));
    QCOMPARE(shown_label(focused_button), QStringLiteral("Delete"));
    if (folders_next == 0) {
        // The row in the deleted file's place shows the next file; its Delete keeps the focus.
        QCOMPARE(focused, button_in(row, "Delete"));
    }
}

void RowActionsTest::go_to_folder_from_a_relative_scan_folder_opens_it_made_absolute_data() {
    // The folder as typed into the scan field, relative to the working folder.
    QTest::addColumn<QString>("scan_folder");
    // Below the scan folder.
    QTest::addColumn<QString>("entry");
    // Both rows of the table lead to the same file, Documents/report.txt, split at different
    // points, so the test can expect one folder for both.
    QTest::newRow("a folder below the working folder") << "Documents"
                                                       << "report.txt";
    // What start-up puts in the field when no home folder is known.
    QTest::newRow("the working folder itself") << "."
                                               << "Documents/report.txt";
}

void RowActionsTest::go_to_folder_from_a_relative_scan_folder_opens_it_made_absolute() {
    QFETCH(QString, scan_folder);
    QFETCH(QString, entry);
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/Documents/report.txt", 10));
    // Declared after the temporary folder and so destroyed before it: the process has left the
    // folder by the time it is removed. It must also precede the scan, which resolves the relative
    // path against it.
    const WorkingFolder working(tree.path());
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, scan_folder));

    const QString listed = listed_path(scan_folder, entry);
    QVERIFY(click(button_in(row_ending_with(fixture.window(), listed), "Go to Folder")));

    // A failed QCOMPARE returns from the test, so this also guards the index 0 below.
    QCOMPARE(fixture.handler.opened.size(), std::size_t{1});
    const fs::path opened(fixture.handler.opened[0]);
    QVERIFY2(opened.is_absolute(), qPrintable(as_qstring(opened.native())));
    // Both sides are made canonical, so a "." step in the opened path or a link in the temporary
    // path makes no difference.
    QCOMPARE(canonical(as_qstring(opened.native())), canonical(tree.path() + "/Documents"));
    // The status names the entry as the list shows it.
    QCOMPARE(status_text(fixture.window()), "Opened folder for: " + listed);
}

// Two names that show the same text: one is not valid text and is shown repaired, the other
// really is that repaired text.
void RowActionsTest::each_row_deletes_its_own_file_when_two_names_show_the_same_text() {
    QTemporaryDir tree;
    const ::vantory::testing::NameWithoutText name =
        ::vantory::testing::name_without_text(listed_path(tree.path(), "a").toStdString(), ".txt");
    // From here on the two files are told apart by their system paths, as their texts are equal.
    const fs::path without_text(name.system);
    const fs::path named_by_the_text(platform::system_path_from_text(name.text));
    // Set up before the file is made, so it also cleans up when a check or the skip below returns
    // early. It is destroyed before the temporary folder, which then finds the entry gone.
    const RemovedAtEnd cleanup(without_text);
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(without_text) << "1";
    // Only Wine may skip here; on any other system a missing file fails the check below.
    if (running_under_wine() && !present(without_text)) {
        QSKIP(wine_names_are_text);
    }
    std::ofstream(named_by_the_text) << "2";
    QVERIFY(present(without_text) && present(named_by_the_text));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));
    const QString text = QString::fromStdString(name.text);
    QCOMPARE(visible_rows(fixture.window()).size(), 2);
    for (QWidget* row : visible_rows(fixture.window())) {
        QCOMPARE(row_label(row), "0.00 MB - " + text);
    }

    // The last row first: only it asks, though the row above shows the same text.
    for (int remaining = 2; remaining > 0; --remaining) {
        // Read anew on each pass, because a deletion shortens the list: the last row is at place 1
        // first, then at place 0.
        const QList<QWidget*> rows = visible_rows(fixture.window());
        QWidget* last_row = rows.value(remaining - 1);
        // The row's text cannot tell which file it stands for, and the scan may list the two in
        // either order, so the state's last entry decides which one is expected to go.
        const fs::path shown(
            fixture.shell.state().files.system_path(fixture.shell.state().files.size() - 1));
        const fs::path other = shown == without_text ? named_by_the_text : without_text;

        QVERIFY(click(button_in(last_row, "Delete")));
        QCOMPARE(visible_buttons(last_row), confirmation_buttons);
        if (remaining == 2) {
            QCOMPARE(visible_buttons(rows.value(0)), plain_buttons);
        }
        QVERIFY(click(button_in(last_row, "Yes, Delete")));

        // Both passes end with the same message. The second cannot pass on the first one's text,
        // because clicking Delete has replaced the status since.
        QTRY_COMPARE(status_text(fixture.window()), "Successfully deleted: " + text);
        QVERIFY(!fs::exists(shown));
        // On the first pass the other file must survive; on the second it is the one deleted
        // earlier, so it must be absent.
        QCOMPARE(fs::exists(other), remaining == 2);
        QCOMPARE(fixture.shell.state().files.size(), static_cast<std::size_t>(remaining - 1));
        if (remaining == 2) {
            // The entry left in the state must keep its exact system name, not just a matching
            // text.
            QCOMPARE(fixture.shell.state().files.system_path(0), other.native());
        }
    }
}

void RowActionsTest::go_to_folder_opens_the_folder_the_system_names() {
    QTemporaryDir tree;
    const ::vantory::testing::NameWithoutText folder =
        ::vantory::testing::name_without_text(listed_path(tree.path(), "dir").toStdString(), "");
    const RemovedAtEnd cleanup{fs::path(folder.system)};
    std::error_code failed;
    // The error code is kept so that a refusal under Wine can be skipped, while elsewhere it fails
    // with the system's message.
    fs::create_directory(fs::path(folder.system), failed);
    if (failed && running_under_wine()) {
        QSKIP(wine_names_are_text);
    }
    QVERIFY2(!failed, failed.message().c_str());
    std::ofstream(fs::path(folder.system) / "x.txt") << "x";
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));

    // The row shows the repaired text of the folder, so it is found by that text, though the click
    // has to act on the real name.
    const QString listed = listed_path(QString::fromStdString(folder.text), "x.txt");
    QVERIFY(click(button_in(row_ending_with(fixture.window(), listed), "Go to Folder")));

    QCOMPARE(fixture.handler.opened,
             std::vector<platform::SystemPath>{shell_form(fs::path(folder.system)).native()});
    QCOMPARE(status_text(fixture.window()), "Opened folder for: " + listed);
    // The file manager is handed the very folder, not one named by the repaired text.
#ifdef _WIN32
    QCOMPARE(local_file_url(fs::path(folder.system)).toLocalFile().toStdWString(),
             fs::path(folder.system).generic_wstring());
#else
    const QByteArray root = QUrl::toPercentEncoding(tree.path(), "/");
    QCOMPARE(local_file_url(fs::path(folder.system)).toEncoded(), "file://" + root + "/dir%FF");
#endif
}

} // namespace vantory::ui::testing

// Supplies main(). The class is defined in a .cpp file, so its generated moc code has to be
// included after it.
QTEST_MAIN(vantory::ui::testing::RowActionsTest)
#include "row_actions_test.moc"
