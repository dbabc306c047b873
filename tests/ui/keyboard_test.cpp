/*
 * Drives the window with simulated key presses and checks what follows in the focus, the row
 * buttons, the status text, the files on disk and the application state. Each test builds its own
 * ListShown, which makes a temporary tree, opens File & Scan and scans the tree; the test must
 * check its ready flag before it touches a row. Tests with a matching _data slot run once for each
 * table row. Where Escape stands for Back to Main Menu, the expected state comes from running
 * update on a copy of the state taken before the key.
 */
#include "app/update.h"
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
    // QTEST_MAIN calls this before it creates the QApplication, the last moment at which a
    // platform can still be chosen.
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void tab_visits_every_control_of_file_and_scan_in_order_and_nothing_unseen();
    void return_and_enter_press_the_focused_button_data();
    void return_and_enter_press_the_focused_button();
    void escape_answers_are_you_sure_as_cancel_does_data();
    void escape_answers_are_you_sure_as_cancel_does();
    void escape_does_what_back_to_main_menu_does_data();
    void escape_does_what_back_to_main_menu_does();
    void the_delete_key_on_a_file_row_does_what_its_delete_does_data();
    void the_delete_key_on_a_file_row_does_what_its_delete_does();
};

namespace {

// What a user sees holding the focus: a button by its label, anything else by its name.
QString focus_stop() {
    // focusWidget() is null when no widget of the application has the focus. The placeholder text
    // makes a lost focus show up in the compared list instead of ending the run.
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
    // A failing QVERIFY returns from this constructor only, not from the test that declares the
    // object. It then leaves ready false, which is why each test checks ready first.
    ListShown() {
        QVERIFY(make_file(tree.path() + "/a.txt", 10));
        QVERIFY(make_file(tree.path() + "/sub/b.txt", 10));
        QVERIFY(show_and_wait(fixture.window()));
        // Widgets get the keyboard focus only in the active window; without this wait
        // focusWidget() could still be null when the first key is sent.
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
        QVERIFY(click(button(fixture.window(), "File & Scan")));
        QVERIFY(scan(fixture, tree.path()));
        // Three rows are a.txt, sub and sub/b.txt. As the last statement, this sets ready only
        // when every check above has passed.
        ready = visible_rows(fixture.window()).size() == 3;
    }

    // Looks the row up afresh on each call, by its path relative to the tree, so a test need not
    // hold a row pointer across a change of the list.
    QWidget* row(const QString& relative) const {
        return row_ending_with(fixture.window(), listed_path(tree.path(), relative));
    }

    // Declared before the fixture, so it is destroyed after it: the folder is still there while
    // the window and its shell shut down.
    QTemporaryDir tree;
    ShellFixture fixture;
    bool ready = false;
};

} // namespace

void KeyboardTest::tab_visits_every_control_of_file_and_scan_in_order_and_nothing_unseen() {
    ListShown shown;
    QVERIFY(shown.ready);
    button(shown.fixture.window(), "Back to Main Menu")->setFocus(Qt::TabFocusReason);

    // The starting stop plus nine Tabs give ten entries. The tenth equals the first, which shows
    // that the chain has nine stops and closes on itself.
    QStringList forward{focus_stop()};
    for (int i = 0; i < 9; ++i) {
        // The key goes to whichever widget has the focus now, as a real key would, so each step
        // depends on where the last one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward.append(focus_stop());
    }

    // The folder's row has no buttons; after the last row the chain starts again.
    QCOMPARE(forward, QStringList({"Back to Main Menu", "scanPathInput", "📂 Browse", "▶ Start Scan",
                                   "sortPicker", "Go to Folder", "Delete", "Go to Folder", "Delete",
                                   "Back to Main Menu"}));
    // Back the same way, and every stop is a control the user can see.
    QStringList backward{focus_stop()};
    // The forward walk ended where it began, so this one starts at the same button. Prepending
    // each stop turns the reversed walk round, and the two lists can be compared directly.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        const QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused->isVisible() && focused->focusPolicy() != Qt::NoFocus,
                 qPrintable(focus_stop()));
        backward.prepend(focus_stop());
    }
    QCOMPARE(backward, forward);
}

// Qt gives the two keys different codes, so code that handles one of them does not thereby handle
// the other.
void KeyboardTest::return_and_enter_press_the_focused_button_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Enter on the keypad") << Qt::Key_Enter;
}

void KeyboardTest::return_and_enter_press_the_focused_button() {
    QFETCH(Qt::Key, key);
    // Qt marks keypad keys with this modifier. Sending it catches a handler that accepts Enter
    // only when no modifier is set.
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    ListShown shown;
    QVERIFY(shown.ready);
    MainWindow& window = shown.fixture.window();
    const auto press = [&](QPushButton* target) {
        QVERIFY(target != nullptr);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, key, modifiers);
    };

    press(button_in(shown.row("a.txt"), "Go to Folder"));
    // Exactly one request: a key handled both by the button and by a widget around it would record
    // two.
    QCOMPARE(shown.fixture.handler.opened.size(), std::size_t{1});

    press(button_in(shown.row("a.txt"), "Delete"));
    QCOMPARE(visible_buttons(shown.row("a.txt")), QStringList({"Yes, Delete", "Cancel"}));
    press(button_in(shown.row("a.txt"), "Yes, Delete"));
    // The deletion may finish after the key press returns, so the row count is polled until it
    // falls from 3 to 2. Only then is the file looked for on disk.
    QTRY_COMPARE(visible_rows(window).size(), 2);
    QVERIFY(!QFile::exists(shown.tree.path() + "/a.txt"));

    press(button(window, "Back to Main Menu"));
    QVERIFY(button(window, "File & Scan") != nullptr);
    press(button(window, "File & Scan"));
    QVERIFY(find<QLineEdit>(window, "scanPathInput")->isVisible());
}

void KeyboardTest::escape_answers_are_you_sure_as_cancel_does_data() {
    // Holds a button's label or, for the folder field, its object name; the test picks the lookup
    // to match.
    QTest::addColumn<QString>("focus");
    QTest::newRow("on Yes, Delete") << "Yes, Delete";
    QTest::newRow("on Cancel") << "Cancel";
    QTest::newRow("in the folder field") << "scanPathInput";
}

// While a row asks, Escape is its Cancel, wherever the focus is; the screen stays.
void KeyboardTest::escape_answers_are_you_sure_as_cancel_does() {
    QFETCH(QString, focus);
    ListShown shown;
    QVERIFY(shown.ready);
    QWidget* row = shown.row("a.txt");
    // Kept from before the question, because this same button must be visible again afterwards
    // and, in two of the cases, hold the focus.
    QPushButton* delete_a = button_in(row, "Delete");
    QVERIFY(click(delete_a));
    QWidget* focused =
        focus == "scanPathInput"
            ? static_cast<QWidget*>(find<QLineEdit>(shown.fixture.window(), "scanPathInput"))
            : button_in(row, focus);
    QVERIFY(focused != nullptr);
    focused->setFocus(Qt::TabFocusReason);

    QTest::keyClick(focused, Qt::Key_Escape);

    QCOMPARE(visible_buttons(row), QStringList({"Go to Folder", "Delete"}));
    QCOMPARE(status_text(shown.fixture.window()), QStringLiteral("Deletion cancelled."));
    // Escape must answer the question and stop there. If it also counted as Back to Main Menu, the
    // screen below would no longer be FileScan.
    QVERIFY(!shown.fixture.shell.state().pending_delete.has_value());
    QCOMPARE(shown.fixture.shell.state().screen, Screen::FileScan);
    QVERIFY(QFile::exists(shown.tree.path() + "/a.txt"));
    // Yes, Delete and Cancel vanish with the answer, so focus on either has to move, and Delete is
    // where it must land. The folder field stays visible, so that case is left out.
    if (focus != "scanPathInput") {
        QVERIFY(delete_a->hasFocus());
    }
}

void KeyboardTest::escape_does_what_back_to_main_menu_does_data() {
    QTest::addColumn<QString>("menu_button");
    QTest::addColumn<QString>("focus");
    QTest::newRow("File & Scan, folder field") << "File & Scan"
                                               << "scanPathInput";
    QTest::newRow("File & Scan, a row's Delete") << "File & Scan"
                                                 << "Delete";
    QTest::newRow("File & Scan, order pick list") << "File & Scan"
                                                  << "sortPicker";
    QTest::newRow("Settings, filter") << "Settings"
                                      << "filterInput";
    QTest::newRow("Settings, Save Settings") << "Settings"
                                             << "Save Settings";
    QTest::newRow("Help, Back to Main Menu") << "Help"
                                             << "Back to Main Menu";
}

// Escape on a framed screen is Back to Main Menu; on the main menu, which has no such button,
// it does nothing.
void KeyboardTest::escape_does_what_back_to_main_menu_does() {
    QFETCH(QString, menu_button);
    QFETCH(QString, focus);
    ListShown shown;
    QVERIFY(shown.ready);
    MainWindow& window = shown.fixture.window();
    // ListShown ends on File & Scan, so the test returns to the menu first and enters each screen
    // the same way. The scanned list outlives this trip, which is why a.txt still has a row to
    // focus.
    QVERIFY(click(button(window, "Back to Main Menu")));
    QVERIFY(click(button(window, menu_button)));
    QWidget* focused = nullptr;
    if (focus == "Delete") {
        focused = button_in(shown.row("a.txt"), "Delete");
    } else if (focus == "Save Settings" || focus == "Back to Main Menu") {
        focused = button(window, focus);
    } else {
        focused = window.findChild<QWidget*>(focus);
    }
    // findChild also finds hidden widgets, so visibility is checked separately.
    QVERIFY(focused != nullptr && focused->isVisible());
    focused->setFocus(Qt::TabFocusReason);
    const App before = shown.fixture.shell.state();

    QTest::keyClick(focused, Qt::Key_Escape);

    // Comparing whole states, not just the screen, also catches Escape changing a field that the
    // button leaves alone, or the reverse.
    App expected = before;
    update(expected, BackToMainMenu{});
    QVERIFY(shown.fixture.shell.state() == expected);
    QPushButton* file_and_scan = button(window, "File & Scan");
    QVERIFY(file_and_scan != nullptr && file_and_scan->isVisible());

    file_and_scan->setFocus(Qt::TabFocusReason);
    QTest::keyClick(file_and_scan, Qt::Key_Escape);
    QVERIFY(shown.fixture.shell.state() == expected);
}

void KeyboardTest::the_delete_key_on_a_file_row_does_what_its_delete_does_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("its text, clicked") << "label";
    QTest::newRow("Go to Folder") << "Go to Folder";
    QTest::newRow("Delete") << "Delete";
}

void KeyboardTest::the_delete_key_on_a_file_row_does_what_its_delete_does() {
    QFETCH(QString, focus);
    ListShown shown;
    QVERIFY(shown.ready);
    QWidget* row = shown.row("a.txt");
    auto* label = row->findChild<QLabel*>(QStringLiteral("rowLabel"));
    QWidget* focused = focus == "label" ? static_cast<QWidget*>(label) : button_in(row, focus);
    // A real click, not setFocus, because the text itself has to take the focus when clicked.
    if (focus == "label") {
        QTest::mouseClick(label, Qt::LeftButton);
    } else {
        focused->setFocus(Qt::TabFocusReason);
    }
    QVERIFY(focused->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);

    QCOMPARE(visible_buttons(row), QStringList({"Yes, Delete", "Cancel"}));
    QCOMPARE(status_text(shown.fixture.window()), QStringLiteral("Waiting for confirmation..."));
    // Asked, the row has no Delete to press: the key does nothing more.
    const App asking = shown.fixture.shell.state();
    // Sent to wherever the focus went when the question appeared. A second press must not confirm
    // the deletion, so the state and the file both stay as they were.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QVERIFY(shown.fixture.shell.state() == asking);
    QVERIFY(QFile::exists(shown.tree.path() + "/a.txt"));

    // A folder's row has no Delete either.
    QVERIFY(click(button_in(row, "Cancel")));
    // Taken after Cancel, which itself changes the state by clearing the pending question; the
    // earlier snapshot would not match.
    const App cancelled = shown.fixture.shell.state();
    QWidget* folder = shown.row("sub");
    auto* folder_label = folder->findChild<QLabel*>(QStringLiteral("rowLabel"));
    QTest::mouseClick(folder_label, Qt::LeftButton);
    QVERIFY(!folder->isAncestorOf(QApplication::focusWidget()));
    // The click left the focus outside the folder's row, so the key is sent straight to the label
    // to show that the row ignores it even then.
    QTest::keyClick(folder_label, Qt::Key_Delete);
    QVERIFY(shown.fixture.shell.state() == cancelled);
}

} // namespace vantory::ui::testing

// Generates main, which creates the application and runs the private slots in the order they are
// declared. The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(vantory::ui::testing::KeyboardTest)
#include "keyboard_test.moc"
