/*
 * Drives the window through key events and checks where the focus goes and what each key sets off.
 * ListShown prepares the common start, a scanned folder with three rows, and records in ready
 * whether that worked. The tests then walk the Tab chain in both directions, press buttons with
 * Return and keypad Enter, and answer the delete question with Escape. Results are read from the
 * widgets, the shell's state, the recording handler and the disk.
 */
#include "ui_test_support.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace vantory::ui::testing {

// The window used with the keyboard alone: Tab, Return and Enter, Escape.
class KeyboardTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void tab_visits_every_control_of_file_and_scan_in_order_and_nothing_unseen();
    void return_and_enter_press_the_focused_button_data();
    void return_and_enter_press_the_focused_button();
    void escape_answers_are_you_sure_as_cancel_does();
};

namespace {

// What a user sees holding the focus: a button by its label, anything else by its name.
QString focus_stop() {
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) {
        return QStringLiteral("(nothing)");
    }
    if (const auto* pressable = qobject_cast<const QAbstractButton*>(focused)) {
        return shown_label(pressable);
    }
    return focused->objectName();
}

// A File & Scan screen listing a.txt, the folder sub and b.txt, in that order.
struct ListShown {
    // A failing QVERIFY only returns from the constructor, so it cannot stop the test. The flag
    // ready then stays false, and each test checks it first.
    ListShown() {
        QVERIFY(make_file(tree.path() + "/a.txt", 10));
        QVERIFY(make_file(tree.path() + "/sub/b.txt", 10));
        QVERIFY(show_and_wait(fixture.window()));
        // Qt gives keyboard focus only within the active window; before that, focusWidget may be
        // null.
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
        QVERIFY(click(button(fixture.window(), "File & Scan")));
        QVERIFY(scan(fixture, tree.path()));
        // Three rows are a.txt, sub and the b.txt inside it.
        ready = visible_rows(fixture.window()).size() == 3;
    }

    QWidget* row(const QString& relative) const {
        return row_ending_with(fixture.window(), listed_path(tree.path(), relative));
    }

    // Declared before the fixture, so the folder is deleted only after the shell that lists it is
    // gone.
    QTemporaryDir tree;
    ShellFixture fixture;
    bool ready = false;
};

} // namespace

void KeyboardTest::tab_visits_every_control_of_file_and_scan_in_order_and_nothing_unseen() {
    ListShown shown;
    QVERIFY(shown.ready);
    button(shown.fixture.window(), "Back to Main Menu")->setFocus(Qt::TabFocusReason);

    // The starting stop plus nine Tabs make ten entries; the tenth equals the first, which shows
    // that the chain closes.
    QStringList forward{focus_stop()};
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward.append(focus_stop());
    }

    // The folder's row has no buttons; after the last row the chain starts again.
    QCOMPARE(forward, QStringList({"Back to Main Menu", "scanPathInput", "📂 Browse", "▶ Start Scan",
                                   "sortPicker", "Go to Folder", "Delete", "Go to Folder", "Delete",
                                   "Back to Main Menu"}));
    // Back the same way, and every stop is a control the user can see.
    QStringList backward{focus_stop()};
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        const QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused->isVisible() && focused->focusPolicy() != Qt::NoFocus,
                 qPrintable(focus_stop()));
        // Prepending turns the backward walk round, so it can be compared with forward as it
        // stands.
        backward.prepend(focus_stop());
    }
    QCOMPARE(backward, forward);
}

void KeyboardTest::return_and_enter_press_the_focused_button_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Enter on the keypad") << Qt::Key_Enter;
}

void KeyboardTest::return_and_enter_press_the_focused_button() {
    QFETCH(Qt::Key, key);
    // Key_Enter is the keypad's key, and a real press of it carries KeypadModifier; Key_Return
    // carries none.
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    ListShown shown;
    QVERIFY(shown.ready);
    MainWindow& window = shown.fixture.window();
    // Gives the button the focus as Tab would and then sends it the key of the current data row.
    const auto press = [&](QPushButton* target) {
        QVERIFY(target != nullptr);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, key, modifiers);
    };

    press(button_in(shown.row("a.txt"), "Go to Folder"));
    QCOMPARE(shown.fixture.handler.opened.size(), std::size_t{1});

    press(button_in(shown.row("a.txt"), "Delete"));
    // The first press only asks: the row swaps its buttons for the question, and nothing is
    // deleted yet.
    QCOMPARE(visible_buttons(shown.row("a.txt")), QStringList({"Yes, Delete", "Cancel"}));
    press(button_in(shown.row("a.txt"), "Yes, Delete"));
    // The removal finishes later than the key press, so the count is polled until it falls from
    // three to two.
    QTRY_COMPARE(visible_rows(window).size(), 2);
    QVERIFY(!QFile::exists(shown.tree.path() + "/a.txt"));

    press(button(window, "Back to Main Menu"));
    QVERIFY(button(window, "File & Scan") != nullptr);
    press(button(window, "File & Scan"));
    QVERIFY(find<QLineEdit>(window, "scanPathInput")->isVisible());
}

void KeyboardTest::escape_answers_are_you_sure_as_cancel_does() {
    ListShown shown;
    QVERIFY(shown.ready);
    // The row and its Delete button are looked up once and used to the end, so this test relies on
    // the same widgets surviving the question and its cancelling.
    QWidget* row = shown.row("a.txt");
    QPushButton* delete_a = button_in(row, "Delete");
    QVERIFY(click(delete_a));
    QPushButton* confirm = button_in(row, "Yes, Delete");
    QVERIFY(confirm != nullptr);
    confirm->setFocus(Qt::TabFocusReason);

    QTest::keyClick(confirm, Qt::Key_Escape);

    QCOMPARE(visible_buttons(row), QStringList({"Go to Folder", "Delete"}));
    QCOMPARE(status_text(shown.fixture.window()), QStringLiteral("Deletion cancelled."));
    // The question must be gone from the state too, not just from the buttons on show.
    QVERIFY(!shown.fixture.shell.state().pending_delete.has_value());
    // The focus goes back to the button that raised the question, so a keyboard user keeps their
    // place in the list.
    QVERIFY(delete_a->hasFocus());
    QVERIFY(QFile::exists(shown.tree.path() + "/a.txt"));

    // On a row that asks nothing, Escape does nothing.
    QVERIFY(click(button_in(row, "Go to Folder")));
    // This message serves as a marker: an Escape wrongly taken as a cancel would replace it, for
    // instance with "Deletion cancelled."
    const QString opened = status_text(shown.fixture.window());
    QVERIFY(opened.startsWith("Opened folder for: "));
    delete_a->setFocus(Qt::TabFocusReason);
    QTest::keyClick(delete_a, Qt::Key_Escape);
    QCOMPARE(status_text(shown.fixture.window()), opened);
    QCOMPARE(visible_buttons(row), QStringList({"Go to Folder", "Delete"}));
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::KeyboardTest)
#include "keyboard_test.moc"
