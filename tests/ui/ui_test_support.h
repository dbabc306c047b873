#pragma once

#include "actions/open_folder.h"
#include "platform/system_path.h"
#include "runtime/task_operations.h"
#include "support/waiting.h"
#include "ui/app_shell.h"
#include "ui/main_window.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace vantory::ui::testing {

// Records what would have been opened, in the system's form; no test ever starts a real file
// manager.
class RecordingHandler : public DefaultHandler {
public:
    bool open_with_default_handler(const std::filesystem::path& path) override {
        opened.push_back(path.native());
        return true;
    }

    std::vector<platform::SystemPath> opened;
};

// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder for as long as it lives, so the
// settings file is read from and written to that folder only, and so would Qt's own settings.
// Windows names the profile and roaming folders through the shell, not the environment: there
// the test programs link their own platform::home_folder() and platform::config_folder(), which
// name the youngest living IsolatedHome's folder, and nothing when there is none.
class IsolatedHome {
public:
    IsolatedHome();
    ~IsolatedHome();
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;

    QString path() const { return folder_.path(); }
    QString settings_file() const { return folder_.path() + "/vantory/settings.json"; }

private:
    QTemporaryDir folder_;
    QByteArray old_home_;
    QByteArray old_config_;
};

// Whether this is a Windows program run by wine, which differs from Windows in a few places.
bool running_under_wine();

// Called from each test class's initMain(), before QTEST_MAIN builds the application: the
// window is drawn offscreen unless QT_QPA_PLATFORM names another platform.
void prefer_offscreen_platform();
// Called from each test class's initTestCase(): the look and run rules of the real program.
void configure_test_application();

// A shell with its own home and a recording default handler; the test shows its window.
struct ShellFixture {
    MainWindow& window() const { return shell.window(); }

    IsolatedHome home;
    RecordingHandler handler;
    AppShell shell{handler};
};

// A call into the system on a mount that stopped answering, as the widget tests see it: the
// first call made for the hung path blocks until `release` opens (or the test's deadline
// passes), and it ignores stop requests; every other call is made as usual.
struct HungCall {
    explicit HungCall(std::string path) : hung(std::move(path)) {}

    const std::string hung;
    vantory::testing::Gate started;
    vantory::testing::Gate release;
    vantory::testing::Gate returned;
    // Every copy of the operations that make the call is gone: no thread will make it any more.
    vantory::testing::Gate gone;
    std::atomic<int> calls{0}; // made for the hung path
};

// The system's operations, but the one named here hangs for `call`'s path: the walk of a
// scan, the folder check of Start Scan, or a removal (which then removes nothing, as if the
// kernel finished it later). `call` lives as long as any copy of the operations.
enum class HangingOperation { Walk, FolderCheck, Removal };
TaskOperations operations_hanging(HangingOperation operation, std::shared_ptr<HungCall> call);

// Shows the window and waits until it is on the screen; false if it never gets there.
[[nodiscard]] bool show_and_wait(QWidget& window);

// An entry's path as the list shows it after a scan of `root`: the root exactly as typed, then
// the names of `relative` ("sub/name", written with '/') joined by the platform's separator,
// which is a backslash on Windows.
QString listed_path(const QString& root, const QString& relative);

// Creates the file with the given size, making parent folders as needed.
bool make_file(const QString& path, qint64 size);

template <class T> T* find(const QWidget& root, const char* name) {
    return root.findChild<T*>(QString::fromLatin1(name));
}

// Waits until the list has drawn every row and laid them out: the rows out of sight follow the
// others over the next frames.
void wait_for_every_row(const QWidget& window);
// The visible result rows, top to bottom, once every row is drawn.
QList<QWidget*> visible_rows(const QWidget& window);
QString row_label(const QWidget* row);
// The labels of the visible result rows, top to bottom.
QStringList row_labels(const QWidget& window);
// A button's label as the user reads it ("&&" in Qt's text shows as "&").
QString shown_label(const QAbstractButton* button);
// Labels of the row's visible buttons, in order; none for no row.
QStringList visible_buttons(const QWidget* row);
// The row's visible button with that label; nullptr if there is none, or no row.
QPushButton* button_in(const QWidget* row, const QString& text);
// The row whose label ends with the suffix, or nullptr.
QWidget* row_ending_with(const QWidget& window, const QString& suffix);
// The visible main-menu or frame button with that label.
QPushButton* button(const QWidget& window, const QString& text);

// Clicks the button; false if there is none to click.
[[nodiscard]] bool click(QAbstractButton* button);
// Replaces the input's whole text by typing, as a user would.
void retype(QLineEdit* input, const QString& text);
// Chooses an option of a pick list with the keyboard, as a user would; false if the list does
// not hold that option.
[[nodiscard]] bool choose(QComboBox* picker, const QString& option);

// Types the folder, presses Start Scan and waits for the list; false if no list came.
[[nodiscard]] bool scan(AppShell& shell, const QString& folder);
[[nodiscard]] inline bool scan(ShellFixture& fixture, const QString& folder) {
    return scan(fixture.shell, folder);
}

QString status_text(const QWidget& window);

// Hovers over the widget until its tooltip shows; gives the tooltip's label, or nullptr.
QLabel* hover_tooltip(QWidget* widget);

// "x,y width x height within width x height", for a report of where a window lies on a screen.
QString placement_text(const QRect& frame, const QRect& available);

// Ends the program as the user would, from the main menu's Exit or by closing the window, and
// waits for the shell to ask the event loop to end; false if it never does.
[[nodiscard]] bool end_program(AppShell& shell, bool by_exit);

// Long enough that a press after it is no longer part of a double-click that started a scan.
void wait_past_a_double_click();

// The two fields a Browse button fills, as Qt Test rows: the menu button that opens the screen,
// the Browse button, the field and the dialog's title.
void add_browse_field_rows();

// `count` files of 1 KB named /data/file-0.txt, /data/file-1.txt, ... in that order.
std::vector<FileInfo> numbered_files(int count);

} // namespace vantory::ui::testing
