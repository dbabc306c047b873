/*
 * Sends real key events to the text fields and checks what they do to the field, the shell's state
 * and the list. Typing in the folder field must update the state without disturbing cursor, focus
 * or rows. Return starts a scan from that field, but changes nothing in a settings field or while
 * a scan is running. Tests that expect no effect copy the state first, let the event loop run, and
 * compare afterwards.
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
    void enter_in_a_settings_field_sends_nothing_data();
    void enter_in_a_settings_field_sends_nothing();
    void return_in_the_folder_field_starts_the_scan_data();
    void return_in_the_folder_field_starts_the_scan();
    void return_in_the_folder_field_while_a_scan_runs_does_nothing();
};

void TypingTest::typing_keeps_focus_and_cursor_in_the_folder_input() {
    QTemporaryDir tree;
    for (int i = 0; i < 30; ++i) {
        QVERIFY(make_file(tree.path() + QStringLiteral("/f%1.txt").arg(i), 10));
    }
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    // hasFocus() is true only in the active window, so the check further down depends on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));
    auto* input = find<QLineEdit>(fixture.window(), "scanPathInput");
    input->setFocus();
    input->setText("/home/user");
    input->setCursorPosition(5); // after "/home"

    // From position 5 the keys give "/home-x/user" with the cursor at 7, and Backspace leaves
    // "/home-/user" with it at 6. Setting the field's text anew on each change would move the
    // cursor to the end, at 11.
    QTest::keyClicks(input, "-x");
    QTest::keyClick(input, Qt::Key_Backspace);

    QCOMPARE(input->text(), QStringLiteral("/home-/user"));
    QCOMPARE(input->cursorPosition(), 6);
    QVERIFY(input->hasFocus());
    QCOMPARE(fixture.shell.state().scan_path, std::string("/home-/user"));
    // Typing does not touch the list.
    QCOMPARE(visible_rows(fixture.window()).size(), 30);
}

void TypingTest::enter_in_a_settings_field_sends_nothing_data() {
    QTest::addColumn<QString>("menu_button");
    QTest::addColumn<QString>("input");
    QTest::newRow("filter") << "Settings"
                            << "filterInput";
    QTest::newRow("default folder") << "Settings"
                                    << "defaultPathInput";
}

void TypingTest::enter_in_a_settings_field_sends_nothing() {
    QFETCH(QString, menu_button);
    QFETCH(QString, input);
    QTemporaryDir tree;
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), menu_button)));
    // The Latin-1 copy is a temporary that lives until the end of this statement, so the pointer
    // must not be kept beyond the call.
    auto* field = find<QLineEdit>(fixture.window(), input.toLatin1().constData());
    retype(field, tree.path());
    // Copied after typing, so the new draft text is part of the state that must stay the same.
    const App before = fixture.shell.state();

    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    // Lets a message queued by the keys be handled before the comparison, which could otherwise
    // pass too early.
    QCoreApplication::processEvents();

    QVERIFY(fixture.shell.state() == before);
}

void TypingTest::return_in_the_folder_field_starts_the_scan_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::NoModifier);
    // Qt reports the keypad key as a key of its own with the keypad modifier, so both are sent.
    QTest::newRow("Enter on the keypad")
        << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TypingTest::return_in_the_folder_field_starts_the_scan() {
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QTemporaryDir tree;
    QVERIFY(make_file(tree.path() + "/alpha.txt", 10));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    auto* field = find<QLineEdit>(fixture.window(), "scanPathInput");
    retype(field, tree.path());

    QTest::keyClick(field, key, modifiers);

    // Ten bytes are about 0.00001 MB, hence the 0.00 in the row and in the status.
    QTRY_COMPARE(row_labels(fixture.window()),
                 QStringList{"0.00 MB - " + listed_path(tree.path(), "alpha.txt")});
    QCOMPARE(status_text(fixture.window()),
             QStringLiteral("Scan complete! 1 files, 0 dirs. Size: 0.00 MB"));
    QVERIFY(field->hasFocus());
}

void TypingTest::return_in_the_folder_field_while_a_scan_runs_does_nothing() {
    QTemporaryDir tree;
    IsolatedHome home;
    RecordingHandler handler;
    // The test and the shell's operations share this object: the test waits on it for the walk to
    // start and later uses it to let the walk go.
    auto call = std::make_shared<HungCall>(tree.path().toStdString());
    AppShell shell(handler, operations_hanging(HangingOperation::Walk, call));
    QVERIFY(show_and_wait(shell.window()));
    QVERIFY(click(button(shell.window(), "File & Scan")));
    auto* field = find<QLineEdit>(shell.window(), "scanPathInput");
    retype(field, tree.path());
    QTest::keyClick(field, Qt::Key_Return);
    // The folder check may answer through the event loop on a loaded machine.
    QTRY_VERIFY(call->started.is_open());
    QCoreApplication::processEvents();
    const App before = shell.state();
    // The folder check has to be over by now. An answer arriving after the copy would change the
    // state and fail the comparison, although the key did nothing.
    QVERIFY(before.is_scanning && !before.checking_root);

    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();

    QVERIFY(shell.state() == before);
    // Counted separately, since a second scan might start without showing in the state.
    QCOMPARE(shell.scans_in_flight(), std::size_t{1});
    QVERIFY(find<QPushButton>(shell.window(), "stopScanButton")->isVisible());
    // The walk hangs until this opens. Waiting for its return keeps it from still running when the
    // shell and the temporary folder are destroyed.
    call->release.open();
    QVERIFY(call->returned.wait());
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::TypingTest)
#include "typing_test.moc"
