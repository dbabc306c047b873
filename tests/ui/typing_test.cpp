/*
 * Qt Test program that types into the folder, filter and default folder fields with simulated
 * keys, then checks the widgets and the shell's state against each other. A test builds a
 * temporary tree and a ShellFixture, shows the window and reaches its screen through a menu button
 * before it types. The Enter test runs once per data row, which names the menu button, the field
 * and whether a scan fills the list beforehand.
 */
#include "ui_test_support.h"

#include <QLineEdit>
#include <QTest>

namespace vantory::ui::testing {

class TypingTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void typing_keeps_focus_and_cursor_in_the_folder_input();
    void enter_in_a_text_field_sends_nothing_data();
    void enter_in_a_text_field_sends_nothing();
};

void TypingTest::typing_keeps_focus_and_cursor_in_the_folder_input() {
    QTemporaryDir tree;
    for (int i = 0; i < 30; ++i) {
        QVERIFY(make_file(tree.path() + QStringLiteral("/f%1.txt").arg(i), 10));
    }
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    // A widget has keyboard focus only in the active window, so being exposed is not enough for
    // the hasFocus() check below.
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));
    auto* input = find<QLineEdit>(fixture.window(), "scanPathInput");
    input->setFocus();
    input->setText("/home/user");
    input->setCursorPosition(5); // after "/home"

    // From cursor 5 the text becomes "/home-x/user" with the cursor at 7; Backspace takes out the
    // x and leaves it at 6. Had the field been filled again with setText while typing, the cursor
    // would have jumped to the end.
    QTest::keyClicks(input, "-x");
    QTest::keyClick(input, Qt::Key_Backspace);

    QCOMPARE(input->text(), QStringLiteral("/home-/user"));
    QCOMPARE(input->cursorPosition(), 6);
    QVERIFY(input->hasFocus());
    QCOMPARE(fixture.shell.state().scan_path, std::string("/home-/user"));
    // Typing does not touch the list.
    QCOMPARE(visible_rows(fixture.window()).size(), 30);
}

void TypingTest::enter_in_a_text_field_sends_nothing_data() {
    QTest::addColumn<QString>("menu_button");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("list_shown");
    QTest::newRow("folder, no list") << "File & Scan"
                                     << "scanPathInput" << false;
    QTest::newRow("folder, list shown") << "File & Scan"
                                        << "scanPathInput" << true;
    QTest::newRow("filter") << "Settings"
                            << "filterInput" << false;
    QTest::newRow("default folder") << "Settings"
                                    << "defaultPathInput" << false;
}

// Neither Return nor keypad Enter sends anything from a text field: no scan starts, no list
// changes, nothing is saved.
void TypingTest::enter_in_a_text_field_sends_nothing() {
    QFETCH(QString, menu_button);
    QFETCH(QString, input);
    QFETCH(bool, list_shown);
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/alpha.txt", 10));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    if (list_shown) {
        QVERIFY(click(button(fixture.window(), "File & Scan")));
        QVERIFY(scan(fixture, tree.path()));
        // button() finds visible buttons only, so the main menu must be on show again before the
        // row's menu button is pressed.
        QVERIFY(click(button(fixture.window(), "Back to Main Menu")));
    }
    QVERIFY(click(button(fixture.window(), menu_button)));
    auto* field = find<QLineEdit>(fixture.window(), input.toLatin1().constData());
    retype(field, tree.path());
    // Copied after the typing, which itself changes the state, so a difference can come only from
    // the two keys.
    const App before = fixture.shell.state();

    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    // Work that a key press had queued runs here, before the state is compared.
    QCoreApplication::processEvents();

    QVERIFY(fixture.shell.state() == before);
    QCOMPARE(fixture.shell.scans_in_flight(), std::size_t{0});
    QVERIFY(field->hasFocus());
    QCOMPARE(field->text(), tree.path());
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::TypingTest)
#include "typing_test.moc"
