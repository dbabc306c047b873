#include "ui_test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QTest>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace vantory::ui::testing {

// Browse on Windows opens the system's folder picker, driven here as a user would through its
// window: a folder typed into its name box and Open, or Cancel, or its close box.
class FolderDialogWindowsTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void browse_fills_the_field_only_when_a_folder_is_chosen_data();
    void browse_fills_the_field_only_when_a_folder_is_chosen();
    void the_window_keeps_working_while_two_pickers_are_open();
    void browsing_stores_nothing_but_the_settings_file();
};

namespace {

// The system picker's window with this title, once it has opened; null after a few seconds.
HWND picker(const QString& title) {
    HWND found = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            found = FindWindowW(nullptr, reinterpret_cast<const wchar_t*>(title.utf16()));
            return found != nullptr;
        },
        10000);
    return opened ? found : nullptr;
}

BOOL CALLBACK remember_first_edit(HWND child, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (lstrcmpiW(name, L"Edit") == 0) {
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
    }
    return TRUE;
}

// Types `folder` into the picker's name box and presses Open.
bool choose(HWND dialog, const QString& folder) {
    HWND name_box = nullptr;
    EnumChildWindows(dialog, remember_first_edit, reinterpret_cast<LPARAM>(&name_box));
    if (name_box == nullptr) {
        return false;
    }
    const QString native = QDir::toNativeSeparators(folder);
    SendMessageW(name_box, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(reinterpret_cast<const wchar_t*>(native.utf16())));
    return PostMessageW(dialog, WM_COMMAND, IDOK, 0) != 0;
}

bool cancel(HWND dialog) {
    return PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0) != 0;
}

bool gone(HWND dialog) {
    return QTest::qWaitFor([dialog] { return IsWindow(dialog) == 0; }, 10000);
}

bool qt_settings_in_registry() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\QtProject", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

} // namespace

void FolderDialogWindowsTest::browse_fills_the_field_only_when_a_folder_is_chosen_data() {
    add_browse_field_rows();
}

void FolderDialogWindowsTest::browse_fills_the_field_only_when_a_folder_is_chosen() {
    QFETCH(QString, menu_button);
    QFETCH(QString, browse);
    QFETCH(QString, input);
    QFETCH(QString, title);
    QTemporaryDir tree;
    const QString chosen = tree.path() + "/chosen";
    QVERIFY(QDir().mkpath(chosen));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), menu_button)));
    auto* field = find<QLineEdit>(fixture.window(), input.toLatin1().constData());
    retype(field, "typed by hand");
    auto* browse_button = find<QPushButton>(fixture.window(), browse.toLatin1().constData());

    QVERIFY(click(browse_button));
    HWND dialog = picker(title);
    QVERIFY(dialog != nullptr);
    QVERIFY(cancel(dialog));
    QVERIFY(gone(dialog));
    QTest::qWait(100);
    QCOMPARE(field->text(), QStringLiteral("typed by hand"));

    QVERIFY(click(browse_button));
    dialog = picker(title);
    QVERIFY(dialog != nullptr);
    QVERIFY(choose(dialog, chosen));
    // The folder comes back in Windows' own form.
    QTRY_COMPARE(field->text(), QDir::toNativeSeparators(chosen));
    QVERIFY(gone(dialog));
}

void FolderDialogWindowsTest::the_window_keeps_working_while_two_pickers_are_open() {
    QTemporaryDir tree;
    const QString chosen = tree.path() + "/chosen";
    QVERIFY(QDir().mkpath(chosen));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    retype(find<QLineEdit>(fixture.window(), "scanPathInput"), "typed by hand");
    QVERIFY(click(find<QPushButton>(fixture.window(), "browseScanPathButton")));
    HWND scan_picker = picker("Select Directory to Scan");
    QVERIFY(scan_picker != nullptr);

    QVERIFY(click(find<QPushButton>(fixture.window(), "backButton")));
    QVERIFY(click(button(fixture.window(), "Settings")));
    QCOMPARE(fixture.shell.state().screen, Screen::Settings);
    QVERIFY(click(find<QPushButton>(fixture.window(), "browseDefaultPathButton")));
    HWND default_picker = picker("Select Default Directory");
    QVERIFY(default_picker != nullptr);

    // Each answers its own field: the default folder chosen, the folder to scan closed from
    // the picker's title bar, which counts as cancelling it.
    QVERIFY(choose(default_picker, chosen));
    QTRY_COMPARE(find<QLineEdit>(fixture.window(), "defaultPathInput")->text(),
                 QDir::toNativeSeparators(chosen));
    QVERIFY(PostMessageW(scan_picker, WM_CLOSE, 0, 0));
    QVERIFY(gone(scan_picker));
    QTest::qWait(100);
    QCOMPARE(fixture.shell.state().scan_path, std::string("typed by hand"));
}

void FolderDialogWindowsTest::browsing_stores_nothing_but_the_settings_file() {
    if (qt_settings_in_registry()) {
        QSKIP("Software\\QtProject is in the registry already (another Qt program's settings)");
    }
    QTemporaryDir tree;
    const QString chosen = tree.path() + "/chosen";
    QVERIFY(QDir().mkpath(chosen));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    // Cancels the picker or chooses `chosen` in it; false if no picker opened or closed.
    auto browse_and_close = [&](const char* browse, const QString& title, bool take) {
        if (!click(find<QPushButton>(fixture.window(), browse))) {
            return false;
        }
        HWND dialog = picker(title);
        return dialog != nullptr && (take ? choose(dialog, chosen) : cancel(dialog)) &&
               gone(dialog);
    };
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(browse_and_close("browseScanPathButton", "Select Directory to Scan", false));
    QVERIFY(browse_and_close("browseScanPathButton", "Select Directory to Scan", true));
    QVERIFY(click(find<QPushButton>(fixture.window(), "backButton")));
    QVERIFY(click(button(fixture.window(), "Settings")));
    QVERIFY(browse_and_close("browseDefaultPathButton", "Select Default Directory", false));
    QVERIFY(browse_and_close("browseDefaultPathButton", "Select Default Directory", true));
    QTRY_COMPARE(find<QLineEdit>(fixture.window(), "defaultPathInput")->text(),
                 QDir::toNativeSeparators(chosen));
    QVERIFY(click(find<QPushButton>(fixture.window(), "saveSettingsButton")));
    QTRY_COMPARE(status_text(fixture.window()), QStringLiteral("Settings saved successfully!"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    QVERIFY(!qt_settings_in_registry());
    QStringList stored;
    QDirIterator walk(fixture.home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        stored.append(QDir(fixture.home.path()).relativeFilePath(walk.next()));
    }
    stored.sort();
    QCOMPARE(stored, QStringList({"vantory", "vantory/settings.json"}));
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::FolderDialogWindowsTest)
#include "folder_dialog_windows_test.moc"
