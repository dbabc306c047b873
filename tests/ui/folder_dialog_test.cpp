/*
 * Drives the Browse buttons through the Qt dialog they open, in a window built by a fixture:
 * press, find the dialog among the application's widgets, cancel or accept it, then look at the
 * field, the shell's state or the files on disk. The dialog opens without blocking, so a test
 * waits for it to appear and then answers it from outside. A test that expects no change first
 * notes or types a known value and compares it afterwards.
 */
#include "ui_test_support.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace vantory::ui::testing {

class FolderDialogTest : public QObject {
    Q_OBJECT

public:
    // The test main calls this before it makes the QApplication, while a platform can still be
    // picked; initTestCase() runs once that object exists.
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void browse_fills_the_field_only_when_a_folder_is_chosen_data();
    void browse_fills_the_field_only_when_a_folder_is_chosen();
    void the_window_keeps_working_while_the_dialog_is_open();
    void browsing_stores_nothing_but_the_settings_file();
    void an_answer_after_the_window_is_gone_reaches_no_other();
};

namespace {

// Goes through the top-level widgets and takes the first visible file dialog, so one that was
// closed but not yet deleted is passed over. With two open it could return either; the tests keep
// one open at a time.
QFileDialog* open_dialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace

void FolderDialogTest::browse_fills_the_field_only_when_a_folder_is_chosen_data() {
    add_browse_field_rows();
}

void FolderDialogTest::browse_fills_the_field_only_when_a_folder_is_chosen() {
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
    // Text no dialog would produce, so an untouched field can be told from one that was cleared or
    // refilled.
    retype(field, "typed by hand");

    QVERIFY(click(find<QPushButton>(fixture.window(), browse.toLatin1().constData())));
    QTRY_VERIFY(open_dialog() != nullptr);
    QFileDialog* dialog = open_dialog();
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
    // Without a parent the dialog is not destroyed along with the window, and without modality it
    // takes no input away from it; two tests below rest on this.
    QVERIFY(dialog->parentWidget() == nullptr);
    QVERIFY(!dialog->isModal());
    // reject() hides the dialog before it returns, so the second round's open_dialog() cannot pick
    // up this one.
    dialog->reject();
    QCOMPARE(field->text(), QStringLiteral("typed by hand"));

    QVERIFY(click(find<QPushButton>(fixture.window(), browse.toLatin1().constData())));
    QTRY_VERIFY(open_dialog() != nullptr);
    dialog = open_dialog();
    dialog->setDirectory(tree.path());
    dialog->selectFile(chosen);
    // accept() is protected in QFileDialog, so it is invoked by name through the meta-object; the
    // result is false if the call could not be made.
    QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));

    // In the platform's own form, as a typed path would be: backslashes on Windows.
    QTRY_COMPARE(field->text(), QDir::toNativeSeparators(chosen));
    QVERIFY(open_dialog() == nullptr);
}

void FolderDialogTest::the_window_keeps_working_while_the_dialog_is_open() {
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(click(find<QPushButton>(fixture.window(), "browseScanPathButton")));
    QTRY_VERIFY(open_dialog() != nullptr);

    // Leaves the screen whose Browse button opened the dialog; a modal dialog would block these
    // presses.
    QVERIFY(click(find<QPushButton>(fixture.window(), "backButton")));
    QVERIFY(click(button(fixture.window(), "Settings")));
    QCOMPARE(fixture.shell.state().screen, Screen::Settings);

    // Closing the dialog from its title bar counts as cancelling it.
    const std::string scan_path = fixture.shell.state().scan_path;
    open_dialog()->close();
    QCoreApplication::processEvents();
    QCOMPARE(fixture.shell.state().scan_path, scan_path);
}

void FolderDialogTest::browsing_stores_nothing_but_the_settings_file() {
    QTemporaryDir tree;
    const QString chosen = tree.path() + "/chosen";
    QVERIFY(QDir().mkpath(chosen));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    // Cancels the dialog or chooses `chosen` in it; false if no dialog opened or took the choice.
    auto browse_and_close = [&](const char* browse, bool choose) {
        if (!click(find<QPushButton>(fixture.window(), browse)) ||
            !QTest::qWaitFor([] { return open_dialog() != nullptr; })) {
            return false;
        }
        QFileDialog* dialog = open_dialog();
        if (!choose) {
            dialog->reject();
            return true;
        }
        dialog->setDirectory(tree.path());
        dialog->selectFile(chosen);
        return QMetaObject::invokeMethod(dialog, "accept");
    };
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(browse_and_close("browseScanPathButton", false));
    QVERIFY(browse_and_close("browseScanPathButton", true));
    QVERIFY(click(find<QPushButton>(fixture.window(), "backButton")));
    QVERIFY(click(button(fixture.window(), "Settings")));
    QVERIFY(browse_and_close("browseDefaultPathButton", false));
    QVERIFY(browse_and_close("browseDefaultPathButton", true));
    // The answer may arrive after accept() returns, and saving before it is in the field could
    // store the old path.
    QTRY_COMPARE(find<QLineEdit>(fixture.window(), "defaultPathInput")->text(),
                 QDir::toNativeSeparators(chosen));
    QVERIFY(click(find<QPushButton>(fixture.window(), "saveSettingsButton")));
    QTRY_COMPARE(status_text(fixture.window()), QStringLiteral("Settings saved successfully!"));
    // Whatever closing a dialog leaves to be done later is done now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    // A QFileDialog can write its state to Qt's own settings when it is destroyed, so the home is
    // listed only after pending deletions were carried out.
    QStringList stored;
    QDirIterator walk(fixture.home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        stored.append(QDir(fixture.home.path()).relativeFilePath(walk.next()));
    }
    // QDirIterator promises no order. Sorted, the folder "vantory" comes before
    // "vantory/settings.json", as its name is a prefix of the other.
    stored.sort();
    QCOMPARE(stored, QStringList({"vantory", "vantory/settings.json"}));
}

// A dialog still open when its window goes answers into the closed outlet of that window; a
// window made afterwards never hears of it.
void FolderDialogTest::an_answer_after_the_window_is_gone_reaches_no_other() {
    QTemporaryDir tree;
    const QString chosen = tree.path() + "/chosen";
    QVERIFY(QDir().mkpath(chosen));
    auto first = std::make_unique<ShellFixture>();
    QVERIFY(show_and_wait(first->window()));
    QVERIFY(click(button(first->window(), "File & Scan")));
    QVERIFY(click(find<QPushButton>(first->window(), "browseScanPathButton")));
    QTRY_VERIFY(open_dialog() != nullptr);
    // This pointer stays usable after the reset below because the dialog has no parent to delete
    // it.
    QFileDialog* dialog = open_dialog();
    first.reset();

    ShellFixture second;
    QVERIFY(show_and_wait(second.window()));
    QVERIFY(click(button(second.window(), "File & Scan")));
    retype(find<QLineEdit>(second.window(), "scanPathInput"), "typed by hand");
    dialog->setDirectory(tree.path());
    dialog->selectFile(chosen);
    QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
    // There is no event to wait for when nothing should arrive, so a fixed pause gives a stray
    // answer time to show up.
    QTest::qWait(100);
    QCOMPARE(second.shell.state().scan_path, std::string("typed by hand"));
    QVERIFY(open_dialog() == nullptr);
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::FolderDialogTest)
#include "folder_dialog_test.moc"
