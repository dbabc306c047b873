#include "row_actions_test.h"

#include "ui_test_support.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace vantory::ui::testing {

namespace {

const QStringList plain_buttons{"Go to Folder", "Delete"};
const QStringList confirmation_buttons{"Yes, Delete", "Cancel"};

} // namespace

void RowActionsTest::delete_asks_in_its_row_only_and_cancel_brings_the_buttons_back() {
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/a.txt", 10));
    QVERIFY(make_file(tree.path() + "/b.txt", 10));
    ShellFixture fixture;
    click(button(fixture.window(), "File & Scan"));
    QVERIFY(scan(fixture, tree.path()));
    QWidget* row_a = row_ending_with(fixture.window(), "/a.txt");
    QWidget* row_b = row_ending_with(fixture.window(), "/b.txt");
    QVERIFY(row_a != nullptr && row_b != nullptr);

    click(button_in(row_a, "Delete"));

    QCOMPARE(visible_buttons(row_a), confirmation_buttons);
    QCOMPARE(visible_buttons(row_b), plain_buttons);
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Waiting for confirmation..."));

    click(button_in(row_a, "Cancel"));

    QCOMPARE(visible_buttons(row_a), plain_buttons);
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Deletion cancelled."));
    QVERIFY(QFile::exists(tree.path() + "/a.txt"));
    QCOMPARE(visible_rows(fixture.window()).size(), 2);
}

void RowActionsTest::confirmed_delete_removes_the_file_from_disk_and_list() {
    QTemporaryDir tree;
    const QString doomed = tree.path() + "/a.txt";
    QVERIFY(make_file(doomed, 10));
    QVERIFY(make_file(tree.path() + "/b.txt", 10));
    ShellFixture fixture;
    click(button(fixture.window(), "File & Scan"));
    QVERIFY(scan(fixture, tree.path()));

    QWidget* row_a = row_ending_with(fixture.window(), "/a.txt");
    click(button_in(row_a, "Delete"));
    click(button_in(row_a, "Yes, Delete"));

    QCOMPARE(status_text(fixture.window()), "Deleting " + doomed + "...");
    QTRY_COMPARE(status_text(fixture.window()), "Successfully deleted: " + doomed);
    QVERIFY(!QFile::exists(doomed));
    QCOMPARE(find<QLabel>(fixture.window(), "foundLabel")->text(),
             QStringLiteral("Found 1 items:"));
    const QList<QWidget*> rows = visible_rows(fixture.window());
    QCOMPARE(rows.size(), 1);
    QVERIFY(row_label(rows[0]).endsWith("/b.txt"));
    QCOMPARE(visible_buttons(rows[0]), plain_buttons);
}

void RowActionsTest::go_to_folder_opens_the_parent_and_names_the_entry() {
    QTemporaryDir tree;
    const QString report = tree.path() + "/docs/report.txt";
    QVERIFY(make_file(report, 10));
    ShellFixture fixture;
    click(button(fixture.window(), "File & Scan"));
    QVERIFY(scan(fixture, tree.path()));

    click(button_in(row_ending_with(fixture.window(), "/report.txt"), "Go to Folder"));

    QCOMPARE(fixture.handler.opened,
             std::vector<std::string>{(tree.path() + "/docs").toStdString()});
    QCOMPARE(status_text(fixture.window()), "Opened folder for: " + report);
    QCOMPARE(visible_rows(fixture.window()).size(), 2);
}

void RowActionsTest::keyboard_focus_stays_in_the_row_through_the_confirmation() {
    QTemporaryDir tree;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        QVERIFY(make_file(tree.path() + "/" + name, 10));
    }
    ShellFixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
    click(button(fixture.window(), "File & Scan"));
    QVERIFY(scan(fixture, tree.path()));
    QWidget* row_b = row_ending_with(fixture.window(), "/b.txt");
    QPushButton* delete_b = button_in(row_b, "Delete");
    delete_b->setFocus(Qt::TabFocusReason);

    // Space on Delete: the focus lands on the safe answer of the same row.
    QTest::keyClick(delete_b, Qt::Key_Space);
    QCOMPARE(visible_buttons(row_b), QStringList({"Yes, Delete", "Cancel"}));
    QPushButton* cancel_b = button_in(row_b, "Cancel");
    QVERIFY(cancel_b->hasFocus());
    // The two answers follow Delete in the tab chain, not the last row's buttons.
    QTest::keyClick(cancel_b, Qt::Key_Backtab);
    QVERIFY(button_in(row_b, "Yes, Delete")->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(cancel_b->hasFocus());

    // Space on Cancel: back on the row's Delete.
    QTest::keyClick(cancel_b, Qt::Key_Space);
    QCOMPARE(visible_buttons(row_b), QStringList({"Go to Folder", "Delete"}));
    QVERIFY(delete_b->hasFocus());
    QVERIFY(QFile::exists(tree.path() + "/b.txt"));
}

} // namespace vantory::ui::testing
