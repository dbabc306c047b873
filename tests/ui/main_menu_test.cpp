/*
 * Checks the main menu from start to exit: what a new window shows, which screen each button
 * opens, what Back does and how the program is asked to end. Most tests build a ShellFixture, show
 * its window, click by label or object name and read the result from widgets or state. The
 * saved-settings test assembles home, handler and shell itself, because the file has to be on disk
 * before the shell starts. The exit tests only observe the exit_requested signal.
 */
#include "ui_test_support.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace vantory::ui::testing {

class MainMenuTest : public QObject {
    Q_OBJECT

public:
    // The platform has to be picked before the application object exists, and QTEST_MAIN calls
    // this slot at that point.
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void fresh_start_shows_the_menu_and_greets_with_the_home_folder();
    void saved_default_folder_is_put_in_place_even_if_missing();
    void menu_button_opens_its_screen_data();
    void menu_button_opens_its_screen();
    void back_returns_to_the_menu_and_greets_on_the_next_screen();
    void exit_asks_to_end_with_status_zero();
    void closing_the_window_asks_to_end_with_status_zero();
};

void MainMenuTest::fresh_start_shows_the_menu_and_greets_with_the_home_folder() {
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(find<QWidget>(fixture.window(), "mainMenu")->isVisible());
    // The menu stands without the status panel, so the greeting can only be read after another
    // screen is opened.
    QVERIFY(!find<QWidget>(fixture.window(), "statusPanel")->isVisible());
    QCOMPARE(fixture.window().windowTitle(), QStringLiteral("Vantory"));

    QVERIFY(click(button(fixture.window(), "File & Scan")));
    // The folder as the system names it: with backslashes on Windows.
    const QString home = QDir::toNativeSeparators(fixture.home.path());
    QCOMPARE(find<QLineEdit>(fixture.window(), "scanPathInput")->text(), home);
    QCOMPARE(status_text(fixture.window()), "Welcome! Ready to scan: " + home);
}

void MainMenuTest::saved_default_folder_is_put_in_place_even_if_missing() {
    // The order matters from here on: the isolated home first, then the settings file in it, and
    // the shell last.
    IsolatedHome home;
    // Opening a file for writing does not create its folder, so the folder is made beforehand.
    QVERIFY(QDir().mkpath(home.path() + "/vantory"));
    QFile settings(home.settings_file());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("{\n  \"scan_filter\": \"*\",\n  \"unit\": \"MB\",\n"
                   "  \"default_path\": \"/no/such/Data\",\n  \"default_sort\": \"NameAZ\"\n}");
    // Closing flushes the text to disk; a shell built earlier might read an empty file.
    settings.close();

    RecordingHandler handler;
    AppShell shell(handler);
    shell.window().show();
    QVERIFY(click(button(shell.window(), "File & Scan")));
    // The saved path is shown exactly as written, although no such folder exists, and the home
    // folder does not take its place.
    QCOMPARE(find<QLineEdit>(shell.window(), "scanPathInput")->text(),
             QStringLiteral("/no/such/Data"));
    QCOMPARE(status_text(shell.window()), QStringLiteral("Welcome! Ready to scan: /no/such/Data"));
}

void MainMenuTest::menu_button_opens_its_screen_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("screen");
    QTest::newRow("File & Scan") << "File & Scan"
                                 << "fileScanScreen" << static_cast<int>(Screen::FileScan);
    QTest::newRow("Settings") << "Settings"
                              << "settingsScreen" << static_cast<int>(Screen::Settings);
    QTest::newRow("Help") << "Help"
                          << "helpScreen" << static_cast<int>(Screen::Help);
}

void MainMenuTest::menu_button_opens_its_screen() {
    QFETCH(QString, label);
    QFETCH(QString, content);
    QFETCH(int, screen);
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));

    QVERIFY(click(button(fixture.window(), label)));

    // The state and the visible widgets are checked separately, so a screen that changes in one
    // but not in the other is caught.
    QCOMPARE(static_cast<int>(fixture.shell.state().screen), screen);
    QVERIFY(!find<QWidget>(fixture.window(), "mainMenu")->isVisible());
    QVERIFY(find<QWidget>(fixture.window(), "backButton")->isVisible());
    QVERIFY(find<QWidget>(fixture.window(), "statusPanel")->isVisible());
    // Exactly one content column is shown in the frame.
    for (const char* name : {"fileScanScreen", "settingsScreen", "helpScreen"}) {
        // For the Settings row the expected values are false, true, false in the order of this
        // list.
        QCOMPARE(find<QWidget>(fixture.window(), name)->isVisible(),
                 content == QLatin1String(name));
    }
}

void MainMenuTest::back_returns_to_the_menu_and_greets_on_the_next_screen() {
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "Help")));
    QVERIFY(click(find<QPushButton>(fixture.window(), "backButton")));

    QVERIFY(find<QWidget>(fixture.window(), "mainMenu")->isVisible());
    QVERIFY(!find<QWidget>(fixture.window(), "statusPanel")->isVisible());

    QVERIFY(click(button(fixture.window(), "Settings")));
    // The greeting after a return to the menu is the general one; it no longer names a folder as
    // the first greeting does.
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Welcome to Vantory!"));
}

void MainMenuTest::exit_asks_to_end_with_status_zero() {
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    // The spy records only what is emitted after it is attached, so it has to come before the
    // click.
    QSignalSpy exit_requests(&fixture.shell, &AppShell::exit_requested);

    QVERIFY(click(button(fixture.window(), "Exit")));

    QCOMPARE(exit_requests.count(), 1);
    // The first front is the earliest emission and the second its first argument, the exit status.
    QCOMPARE(exit_requests.front().front().toInt(), 0);
}

void MainMenuTest::closing_the_window_asks_to_end_with_status_zero() {
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QSignalSpy exit_requests(&fixture.shell, &AppShell::exit_requested);

    fixture.window().close();

    // The count is read straight after close returns, so the request must be made during the call;
    // exactly one also rules out a repeated request.
    QCOMPARE(exit_requests.count(), 1);
    QCOMPARE(exit_requests.front().front().toInt(), 0);
}

} // namespace vantory::ui::testing

// The class is declared in this source file rather than in a header, so the moc output has to be
// included after it.
QTEST_MAIN(vantory::ui::testing::MainMenuTest)
#include "main_menu_test.moc"
