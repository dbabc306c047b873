/*
 * Shared helpers that let the widget tests drive the program as a user would and keep it away from
 * the real home folder. IsolatedHome redirects the environment, Qt's settings paths and, on
 * Windows, the platform folder functions defined at the end, for as long as it lives. The finders
 * look at what is visible and give nullptr when nothing matches, which click() turns into false,
 * so a missing button fails a check. operations_hanging() replaces one system operation with a
 * wrapper that blocks on the gates of a HungCall. scan() and end_program() join these steps and
 * wait with a deadline.
 */
#include "ui_test_support.h"

#include "platform/platform.h"
#include "ui/application_setup.h"
#include "ui/result_list.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#ifdef _WIN32
#include "platform/windows_api.h"
#endif

namespace vantory::ui::testing {

namespace {

// Qt reads where its own settings files go once per process, so the environment alone would
// not move them; on Windows these are in the registry and unaffected.
void point_qt_settings_at(const QString& folder) {
    // Qt keeps a separate path for each format, so moving one would leave the other where it was.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

#ifdef _WIN32
// The folder the shell would name for the profile and the roaming data, as it names folders:
// with backslashes. Save tasks read it from worker threads.
std::mutex isolated_mutex;
// Homes may overlap, so this is a list with the youngest last: with A and then B alive, B is
// named, and A again once B is gone.
std::vector<std::filesystem::path> isolated_folders;

// Gives a copy made under the lock, so a worker thread's path stays valid when the list changes
// afterwards.
std::optional<std::filesystem::path> isolated_folder() {
    const std::lock_guard lock(isolated_mutex);
    if (isolated_folders.empty()) {
        return std::nullopt;
    }
    return isolated_folders.back();
}
#endif

} // namespace

bool running_under_wine() {
#ifdef _WIN32
    // Wine's own ntdll exports its version; Windows' never does.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

void prefer_offscreen_platform() {
    // True for a variable that is unset and for one set to nothing; a platform named by the caller
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

void configure_test_application() {
    configure_application(*qApp);
}

// The old values are read in the initializer list because the body overwrites both variables.
IsolatedHome::IsolatedHome() : old_home_(qgetenv("HOME")), old_config_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("HOME", folder_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", folder_.path().toUtf8());
    point_qt_settings_at(folder_.path());
#ifdef _WIN32
    const std::lock_guard lock(isolated_mutex);
    isolated_folders.emplace_back(QDir::toNativeSeparators(folder_.path()).toStdWString());
#endif
}

IsolatedHome::~IsolatedHome() {
    qputenv("HOME", old_home_);
    qputenv("XDG_CONFIG_HOME", old_config_);
    // Must follow the two lines above: where the generic config location comes from
    // XDG_CONFIG_HOME or HOME, asking earlier would give the temporary folder again.
    point_qt_settings_at(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
#ifdef _WIN32
    const std::lock_guard lock(isolated_mutex);
    const std::filesystem::path mine(QDir::toNativeSeparators(folder_.path()).toStdWString());
    // Homes need not end in the reverse order of their making, so this one looks for its own path
    // instead of dropping the last.
    const auto last = std::find(isolated_folders.rbegin(), isolated_folders.rend(), mine);
    if (last != isolated_folders.rend()) {
        // A reverse iterator's base() is one past the element it names, hence the step. With three
        // folders and a match at index 1, last.base() is index 2 and std::next(last).base() is
        // index 1.
        isolated_folders.erase(std::next(last).base());
    }
#endif
}

bool show_and_wait(QWidget& window) {
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// Only the relative part is converted. On Windows, root "C:/data" and relative "sub/a.txt" give
// "C:/data\sub\a.txt", with the root's slash left as typed.
QString listed_path(const QString& root, const QString& relative) {
    return root + QDir::separator() + QDir::toNativeSeparators(relative);
}

bool make_file(const QString& path, qint64 size) {
    // The result is not needed here: without the parent folder, open() fails and the function
    // returns false.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

void wait_for_every_row(const QWidget& window) {
    for (const ResultList* list : window.findChildren<ResultList*>()) {
        // Should the rows never all be drawn, the caller's checks fail on the rows there are.
        static_cast<void>(QTest::qWaitFor([list] { return !list->drawing_rows(); }));
    }
    // The rows may be drawn while their layouts still wait to be updated. Delivering the posted
    // layout requests now, for all receivers, makes sizes and positions current without a turn of
    // the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QList<QWidget*> visible_rows(const QWidget& window) {
    // Waiting here covers row_labels() and row_ending_with() as well, since both take their rows
    // from this function.
    wait_for_every_row(window);
    QList<QWidget*> rows;
    for (QWidget* row : window.findChildren<QWidget*>(QStringLiteral("resultRow"))) {
        if (row->isVisible()) {
            rows.append(row);
        }
    }
    return rows;
}

QString row_label(const QWidget* row) {
    return row->findChild<QLabel*>(QStringLiteral("rowLabel"))->text();
}

QStringList row_labels(const QWidget& window) {
    QStringList labels;
    for (const QWidget* row : visible_rows(window)) {
        labels.append(row_label(row));
    }
    return labels;
}

QString shown_label(const QAbstractButton* button) {
    // The text "File && Scan" becomes "File & Scan", so tests name a button as it reads on the
    // screen.
    return QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QStringList visible_buttons(const QWidget* row) {
    QStringList texts;
    if (row == nullptr) {
        return texts;
    }
    for (QPushButton* button : row->findChildren<QPushButton*>()) {
        if (button->isVisible()) {
            texts.append(shown_label(button));
        }
    }
    return texts;
}

QPushButton* button_in(const QWidget* row, const QString& text) {
    if (row == nullptr) {
        return nullptr;
    }
    for (QPushButton* button : row->findChildren<QPushButton*>()) {
        // Hidden buttons are passed over, so a label also used on a hidden screen does not match
        // there. Among visible ones with the same label, the first child found wins.
        if (button->isVisible() && shown_label(button) == text) {
            return button;
        }
    }
    return nullptr;
}

QWidget* row_ending_with(const QWidget& window, const QString& suffix) {
    for (QWidget* row : visible_rows(window)) {
        if (row_label(row).endsWith(suffix)) {
            return row;
        }
    }
    return nullptr;
}

QPushButton* button(const QWidget& window, const QString& text) {
    return button_in(&window, text);
}

bool click(QAbstractButton* button) {
    if (button == nullptr) {
        return false;
    }
    // True tells that the click was sent, not that the button reacted: a disabled button ignores
    // it.
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

void retype(QLineEdit* input, const QString& text) {
    input->setFocus();
    // With everything selected, the first key typed replaces the old text. Empty text has no first
    // key, so Backspace deletes the selection instead.
    input->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(input, Qt::Key_Backspace);
        return;
    }
    QTest::keyClicks(input, text);
}

bool choose(QComboBox* picker, const QString& option) {
    const int target = picker->findText(option);
    if (target < 0) {
        return false;
    }
    picker->setFocus();
    // At most one of the two loops runs. From index 0 to target 2 it is two presses of Down; when
    // the option is already chosen, no key is sent.
    while (picker->currentIndex() > target) {
        QTest::keyClick(picker, Qt::Key_Up);
    }
    while (picker->currentIndex() < target) {
        QTest::keyClick(picker, Qt::Key_Down);
    }
    return picker->currentIndex() == target;
}

namespace {

// Opens the call's `gone` gate once the last copy of the operations holding it is destroyed.
struct Farewell {
    explicit Farewell(std::shared_ptr<HungCall> hung) : call(std::move(hung)) {}
    std::shared_ptr<HungCall> call;
    // A copy would open `gone` when it was destroyed, while the operations were still in use, so
    // the object is shared through a shared_ptr instead.
    Farewell(const Farewell&) = delete;
    Farewell& operator=(const Farewell&) = delete;
    ~Farewell() { call->gone.open(); }
};

// True when the call was the hung one, after it has hung.
bool hang_if_hung(HungCall& call, const std::string& path) {
    // The counter is touched only for the hung path, and fetch_add gives 0 to exactly one thread.
    // Calls for other paths leave it at 0; the first for the hung path gets 0 and blocks, the
    // second gets 1 and goes on.
    if (path != call.hung || call.calls.fetch_add(1) != 0) {
        return false;
    }
    // `started` opens before the wait so that a test can tell the call is blocked before it acts;
    // `returned` opens only once the wait has ended.
    call.started.open();
    call.release.wait();
    call.returned.open();
    return true;
}

} // namespace

TaskOperations operations_hanging(HangingOperation operation, std::shared_ptr<HungCall> call) {
    TaskOperations operations = system_operations();
    // The wrapper holds this object, and copies of the wrapper share it. The local pointer goes at
    // return, so `gone` then depends on the operations alone.
    auto farewell = std::make_shared<Farewell>(std::move(call));
    switch (operation) {
    case HangingOperation::Walk:
        operations.walk = [farewell, walk = operations.walk](
                              const std::string& root, const std::string& filter,
                              std::stop_token stop, ScanProgress& progress) -> Result<FileList> {
            // The result is ignored: once released, the walk still runs for real, and so does the
            // folder check. The removal returns early instead and leaves the file in place.
            hang_if_hung(*farewell->call, root);
            return walk(root, filter, stop, progress);
        };
        break;
    case HangingOperation::FolderCheck:
        operations.check_root = [farewell, check = operations.check_root](const std::string& root) {
            hang_if_hung(*farewell->call, root);
            return check(root);
        };
        break;
    case HangingOperation::Removal:
        operations.remove = [farewell,
                             remove = operations.remove](EntryPath entry) -> Result<EntryPath> {
            if (hang_if_hung(*farewell->call, entry.text)) {
                return entry;
            }
            return remove(std::move(entry));
        };
        break;
    }
    return operations;
}

bool scan(AppShell& shell, const QString& folder) {
    retype(find<QLineEdit>(shell.window(), "scanPathInput"), folder);
    if (!click(find<QPushButton>(shell.window(), "startScanButton"))) {
        return false;
    }
    auto* found = find<QLabel>(shell.window(), "foundLabel");
    // is_scanning is false before a scan too, and would stay so if none began, so the visible
    // label is what shows that a list came.
    return QTest::qWaitFor([&] { return !shell.state().is_scanning; }, 10000) && found->isVisible();
}

void wait_past_a_double_click() {
    // The 50 ms are a margin over the platform's limit: an interval of 400 ms makes a wait of 450
    // ms.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
}

QString status_text(const QWidget& window) {
    return find<QLabel>(window, "statusText")->text();
}

bool end_program(AppShell& shell, bool by_exit) {
    MainWindow& window = shell.window();
    if (!click(button(window, "Back to Main Menu"))) {
        return false;
    }
    QPushButton* exit = button(window, "Exit");
    if (exit == nullptr) {
        return false;
    }
    // The program's own event loop ends on exit_requested just like this one.
    QEventLoop loop;
    // The signal's argument becomes the loop's exit code, so exec() returns 0 only when the shell
    // asked to end with code 0.
    QObject::connect(&shell, &AppShell::exit_requested, &loop, &QEventLoop::exit);
    // The action is started from inside the running loop, because an exit requested before exec()
    // would be lost. Having the loop as context drops a timer that is still pending when the loop
    // is destroyed.
    QTimer::singleShot(0, &loop, [&] {
        if (by_exit) {
            QTest::mouseClick(exit, Qt::LeftButton);
        } else {
            window.close();
        }
    });
    // Without this a shell that never asks to end would block the test for good; -1 makes the
    // comparison below fail.
    QTimer::singleShot(vantory::testing::wait_deadline, &loop, [&] { loop.exit(-1); });
    return loop.exec() == 0 && !window.isVisible();
}

void add_browse_field_rows() {
    QTest::addColumn<QString>("menu_button");
    QTest::addColumn<QString>("browse");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("title");
    QTest::newRow("folder to scan") << "File & Scan"
                                    << "browseScanPathButton"
                                    << "scanPathInput"
                                    << "Select Directory to Scan";
    QTest::newRow("default folder") << "Settings"
                                    << "browseDefaultPathButton"
                                    << "defaultPathInput"
                                    << "Select Default Directory";
}

std::vector<FileInfo> numbered_files(int count) {
    std::vector<FileInfo> files;
    // `count` must not be negative, as the cast would turn it into a huge size.
    files.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        files.push_back({"/data/file-" + std::to_string(i) + ".txt", 1024, false, 0});
    }
    return files;
}

QLabel* hover_tooltip(QWidget* widget) {
    const QPoint middle = widget->rect().center();
    // Sent directly, the event needs no mouse movement and no hover delay. Qt's tooltip label is a
    // private class, so it is recognised below by its object name among the top-level widgets.
    QHelpEvent hover(QEvent::ToolTip, middle, widget->mapToGlobal(middle));
    QApplication::sendEvent(widget, &hover);
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        auto* tip = qobject_cast<QLabel*>(shown);
        if (tip != nullptr && shown->objectName() == QStringLiteral("qtooltip_label") &&
            shown->isVisible()) {
            return tip;
        }
    }
    return nullptr;
}

QString placement_text(const QRect& frame, const QRect& available) {
    // A frame at 448,136 of 1024 x 768 on an available area of 1920 x 1040 gives "448,136 1024 x
    // 768 within 1920 x 1040". The area's own position is left out.
    return QStringLiteral("%1,%2 %3 x %4 within %5 x %6")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(available.width())
        .arg(available.height());
}

} // namespace vantory::ui::testing

#ifdef _WIN32
namespace vantory::platform {

// Both functions name the same folder, just as HOME and XDG_CONFIG_HOME are both set to it.
std::optional<std::filesystem::path> config_folder() {
    return ui::testing::isolated_folder();
}

std::optional<std::filesystem::path> home_folder() {
    return ui::testing::isolated_folder();
}

} // namespace vantory::platform
#endif
