/*
 * Checks Browse against the real Windows folder picker, which belongs to the system and is driven
 * through window messages. A round presses Browse, finds the picker by its title, types a folder
 * or cancels, and usually waits for its window to go; the answer reaches the field separately, so
 * it is awaited on its own. Button presses are posted and the waits keep Qt's events running, so
 * the application's window goes on working meanwhile. The last test also calls the picker
 * directly, with an outlet closed before the choice is made.
 */
#include "runtime/outlet.h"
#include "runtime/queued_delivery.h"
#include "ui/folder_dialog.h"
#include "ui_test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <memory>
#include <vector>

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
    void a_folder_the_win32_rules_would_rename_is_scanned_as_itself();
    void an_answer_after_shutdown_reaches_no_window();
};

namespace {

// The system picker's window with this title, once it has opened; null after half a minute.
// The first pickers in a new wine prefix were seen to take more than ten seconds to open on a
// busy machine.
HWND picker(const QString& title) {
    // Only the title is matched, over the top-level windows of the whole desktop, so pickers open
    // together need different titles. Events are handled between attempts, which lets queued
    // clicks and answers through.
    HWND found = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            found = FindWindowW(nullptr, reinterpret_cast<const wchar_t*>(title.utf16()));
            return found != nullptr;
        },
        30000);
    return opened ? found : nullptr;
}

// Callback for EnumChildWindows, which also visits nested children. FALSE ends the walk at the
// first edit control, and found carries the address of the caller's handle.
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
    // Sent, not posted: the call returns once the box has handled the text, so the name is in
    // place before Open is pressed and native is alive while it is read.
    SendMessageW(name_box, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(reinterpret_cast<const wchar_t*>(native.utf16())));
    // IDOK with a zero high word is what a click on that button sends. A true result says only
    // that the message was queued; gone() tells whether the picker closed.
    return PostMessageW(dialog, WM_COMMAND, IDOK, 0) != 0;
}

bool cancel(HWND dialog) {
    return PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0) != 0;
}

// Keeps handling events for up to ten seconds until the handle names no window. The answer may
// still be on its way when this returns true.
bool gone(HWND dialog) {
    return QTest::qWaitFor([dialog] { return IsWindow(dialog) == 0; }, 10000);
}

// Any failure to open the key counts as absent. Qt keeps its own settings under this key on
// Windows, where a listing of the fixture's home would not show them.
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
    // The next picker has the same title, so this one must be gone or picker() could find it
    // again.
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

// Opens the second picker from another screen while the first still waits, then answers the second
// before the first, so neither depends on the other having closed.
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
    // A key that is there already could not be told from one written by this run, so the check
    // would prove nothing.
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
        // The chain stops at the first failure: a missing picker is sent nothing, and true means
        // that its window has closed, which frees the title for the next round.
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

// Puts two folders side by side whose names differ only by a trailing dot, picks the dotted one
// and scans the answer; the file found inside tells which of the two was really opened.
void FolderDialogWindowsTest::a_folder_the_win32_rules_would_rename_is_scanned_as_itself() {
    QTemporaryDir tree;
    const std::wstring root = QDir::toNativeSeparators(tree.path()).toStdWString();
    const std::vector<std::wstring> folders = {L"dir", L"dir."};
    // QTemporaryDir removes by plain paths, which cannot reach "dir." or what it holds.
    struct VerbatimCleanup {
        // References suffice, as both are declared before cleanup and so destroyed after it. The
        // temporary folder is older still, so its own removal comes after this one.
        const std::wstring& root;
        const std::vector<std::wstring>& folders;
        ~VerbatimCleanup() {
            // Runs on early returns from a failed check too, when some of these may not exist yet,
            // so results are ignored. The file goes first: a folder must be empty to be removed.
            for (const std::wstring& folder : folders) {
                const std::wstring path = L"\\\\?\\" + root + L"\\" + folder;
                DeleteFileW((path + L"\\in " + folder).c_str());
                RemoveDirectoryW(path.c_str());
            }
        }
    } cleanup{root, folders};
    // "dir." beside "dir", each with a file of its own: a plain "…\dir." names "dir".
    for (const std::wstring& folder : folders) {
        QVERIFY(CreateDirectoryW((L"\\\\?\\" + root + L"\\" + folder).c_str(), nullptr));
        const std::wstring file = L"\\\\?\\" + root + L"\\" + folder + L"\\in " + folder;
        const HANDLE made = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(made != INVALID_HANDLE_VALUE);
        CloseHandle(made);
    }
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    auto* field = find<QLineEdit>(fixture.window(), "scanPathInput");
    retype(field, "typed by hand");
    QVERIFY(click(find<QPushButton>(fixture.window(), "browseScanPathButton")));
    HWND dialog = picker("Select Directory to Scan");
    QVERIFY(dialog != nullptr);
    QVERIFY(choose(dialog, tree.path() + "/dir."));
    QVERIFY(gone(dialog));
    // Waits for any change, as the answer may come with its dot or without. One ending in "\dir"
    // skips the rest, while "\dir." does not match that test and goes on.
    QTRY_VERIFY(field->text() != QStringLiteral("typed by hand"));
    if (field->text().endsWith("\\dir")) {
        QSKIP("this system's picker gives the folder's name without its dot");
    }
    const QString answer = QString::fromStdWString(L"\\\\?\\" + root + L"\\dir.");
    QCOMPARE(field->text(), answer);

    QVERIFY(scan(fixture, field->text()));
    const std::vector<FileInfo> listed = fixture.shell.state().files.infos();
    // Both folders hold one file, so the count shows only that one folder was scanned; the path
    // below settles which, "in dir." and not "in dir".
    QCOMPARE(listed.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(listed.front().path), answer + "\\in dir.");
}

// The picker waits on a thread of its own and may answer while the program is shutting down;
// its answer then goes into the outlet the shell closed, and nowhere else.
void FolderDialogWindowsTest::an_answer_after_shutdown_reaches_no_window() {
    QTemporaryDir tree;
    const QString chosen = tree.path() + "/chosen";
    QVERIFY(QDir().mkpath(chosen));
    QObject receiver;
    int delivered = 0;
    auto outlet =
        std::make_shared<Outlet>(queued_delivery(&receiver, [&](Message) { ++delivered; }));
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // The flag is set after deliver() has returned, so once it is true, what is left to wait for
    // is a message already queued. It is atomic because the callback may run on the picker's
    // thread.
    ask_for_folder("Answered after shutdown", [outlet, answered](std::optional<std::string> f) {
        outlet->deliver(ScanPathSelected{std::move(f)});
        *answered = true;
    });
    HWND dialog = picker("Answered after shutdown");
    QVERIFY(dialog != nullptr);

    outlet->close();
    QVERIFY(choose(dialog, chosen));
    QVERIFY(gone(dialog));
    // Proves the answer was given; without this a count of zero could mean only that the picker
    // had not replied yet.
    QTRY_VERIFY(answered->load());
    QTest::qWait(100);
    QCOMPARE(delivered, 0);

    // The same through a whole window: a shell gone while its picker was open, and a new one
    // in its place that the old answer must not reach.
    auto first = std::make_unique<ShellFixture>();
    QVERIFY(show_and_wait(first->window()));
    QVERIFY(click(button(first->window(), "File & Scan")));
    QVERIFY(click(find<QPushButton>(first->window(), "browseScanPathButton")));
    dialog = picker("Select Directory to Scan");
    QVERIFY(dialog != nullptr);
    first.reset();
    ShellFixture second;
    QVERIFY(show_and_wait(second.window()));
    QVERIFY(click(button(second.window(), "File & Scan")));
    retype(find<QLineEdit>(second.window(), "scanPathInput"), "typed by hand");
    QVERIFY(choose(dialog, chosen));
    QVERIFY(gone(dialog));
    // No flag tells when this answer was given, so a longer fixed pause stands in for one.
    QTest::qWait(300);
    QCOMPARE(second.shell.state().scan_path, std::string("typed by hand"));
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::FolderDialogWindowsTest)
#include "folder_dialog_windows_test.moc"
