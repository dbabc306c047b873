#include "support/hanging_mount.h"
#include "support/temp_tree.h"
#include "support/waiting.h"
#include "ui_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>

namespace vantory::ui::testing {

using vantory::testing::FuseCall;
using vantory::testing::HangingMount;

// The window against a real FUSE file system that stops answering: the calls into the system
// are the program's own, and the request they make waits in the kernel until the test lets the
// file system answer (at the latest when it ends).
class FuseHungMountTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void a_scan_stuck_in_the_mount_stops_at_once_and_another_scan_runs_data();
    void a_scan_stuck_in_the_mount_stops_at_once_and_another_scan_runs();
    void a_folder_check_stuck_in_the_mount_leaves_the_window_answering_data();
    void a_folder_check_stuck_in_the_mount_leaves_the_window_answering();
    void a_removal_stuck_in_the_mount_holds_up_no_other_file_data();
    void a_removal_stuck_in_the_mount_holds_up_no_other_file();
    void ending_while_a_call_is_stuck_in_the_mount_waits_for_nothing_data();
    void ending_while_a_call_is_stuck_in_the_mount_waits_for_nothing();
};

namespace {

// Far longer than any step here takes when nothing waits for the mount, far shorter than the
// mount's hold limit: only a step that waited for the stuck request takes longer.
constexpr qint64 hang_bound_ms = 5000;
static_assert(hang_bound_ms * 2 < HangingMount::hold_limit_ms);

// A temporary folder holding `local/` and the mount point `mount/`, with the FUSE tree of
// `entries` mounted there.
struct MountedTree {
    explicit MountedTree(const std::vector<std::string>& entries)
        : mount(made_folder(folder.path() + "/mount"), entries) {}

    static std::filesystem::path made_folder(const QString& path) {
        QDir().mkpath(path);
        return path.toStdString();
    }

    QString root() const { return folder.path(); }
    // A path as the list shows it after a scan of root(): "mount/fine/b.txt", "local/b.txt".
    QString listed(const QString& relative) const { return listed_path(root(), relative); }

    QTemporaryDir folder; // first: removed only once the mount is gone
    HangingMount mount;
};

const std::vector<std::string> mounted_entries{"one.txt=10", "hung/a.txt=10", "fine/b.txt=10",
                                               "vantory/"};

// True when `action` came back within hang_bound_ms, as a window that answers does.
template <class Action> bool promptly(Action action) {
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.elapsed() < hang_bound_ms;
}

// Clicks the button; false if there is none, or the click took longer than hang_bound_ms.
[[nodiscard]] bool click_promptly(QAbstractButton* button) {
    bool clicked = false;
    return promptly([&] { clicked = click(button); }) && clicked;
}

[[nodiscard]] bool start_scan_promptly(MainWindow& window, const QString& folder) {
    retype(find<QLineEdit>(window, "scanPathInput"), folder);
    return click_promptly(find<QPushButton>(window, "startScanButton"));
}

[[nodiscard]] bool delete_promptly(MainWindow& window, const QString& listed) {
    return click(button_in(row_ending_with(window, listed), "Delete")) &&
           click_promptly(button_in(row_ending_with(window, listed), "Yes, Delete"));
}

} // namespace

#define SKIP_UNLESS_MOUNTED(tree)                                                                  \
    if (const auto& failure = (tree).mount.failure()) {                                            \
        QSKIP(failure->c_str());                                                                   \
    }

void FuseHungMountTest::a_scan_stuck_in_the_mount_stops_at_once_and_another_scan_runs_data() {
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("path");
    QTest::newRow("opening the scanned folder") << static_cast<int>(FuseCall::OpenDir) << "/";
    QTest::newRow("listing the scanned folder") << static_cast<int>(FuseCall::ReadDir) << "/";
    QTest::newRow("looking up a file in it") << static_cast<int>(FuseCall::Lookup) << "/one.txt";
    QTest::newRow("listing a folder below") << static_cast<int>(FuseCall::ReadDir) << "/hung";
}

// The walk of the mount waits in the kernel; Stop Scan ends the scan at once all the same, and
// a scan of a local folder runs to its list while the first walk still waits. The scanned
// folder's own calls are made by the scan's thread; a folder below may be listed by one of the
// walk's helper threads instead.
void FuseHungMountTest::a_scan_stuck_in_the_mount_stops_at_once_and_another_scan_runs() {
    QFETCH(int, call);
    QFETCH(QString, path);
    const auto hung = static_cast<FuseCall>(call);
    MountedTree tree(mounted_entries);
    SKIP_UNLESS_MOUNTED(tree);
    QVERIFY(make_file(tree.root() + "/local/c.txt", 10));
    ShellFixture fixture;
    AppShell& shell = fixture.shell;
    MainWindow& window = fixture.window();
    QVERIFY(show_and_wait(window));
    QVERIFY(click(button(window, "File & Scan")));

    QVERIFY(tree.mount.hang(hung, path.toStdString()));
    QVERIFY2(start_scan_promptly(window, tree.root() + "/mount"), "Start Scan froze the window");
    QVERIFY(tree.mount.wait_until_held(hung, path.toStdString()));
    QVERIFY(shell.state().is_scanning);
    wait_past_a_double_click();
    QVERIFY2(click_promptly(find<QPushButton>(window, "stopScanButton")),
             "Stop Scan waited for the stuck walk");
    QCOMPARE(status_text(window), QStringLiteral("Scan stopped."));
    QVERIFY(!shell.state().is_scanning);

    QVERIFY2(start_scan_promptly(window, tree.root() + "/local"),
             "a new scan waited for the stuck walk");
    QTRY_VERIFY(!shell.state().is_scanning);
    QCOMPARE(row_labels(window).size(), 1);
    QVERIFY(row_ending_with(window, listed_path(tree.root() + "/local", "c.txt")) != nullptr);
    const QString summary = status_text(window);

    // Once the mount answers, the stopped walk ends and its list is dropped.
    QVERIFY(tree.mount.release());
    QTRY_COMPARE(shell.scans_in_flight(), std::size_t{0});
    QTest::qWait(200); // room for a late list to arrive
    QCOMPARE(status_text(window), summary);
    QCOMPARE(row_labels(window).size(), 1);
}

void FuseHungMountTest::a_folder_check_stuck_in_the_mount_leaves_the_window_answering_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("path");
    QTest::newRow("a folder on the mount, looked up")
        << "mount/hung" << static_cast<int>(FuseCall::Lookup) << "/hung";
    QTest::newRow("the mount's own root, its attributes read")
        << "mount" << static_cast<int>(FuseCall::GetAttr) << "/";
}

// Start Scan checks the typed folder, which waits in the kernel: the press comes back at once,
// the list and summary stay, Stop Scan ends it, and the late answer starts no scan.
void FuseHungMountTest::a_folder_check_stuck_in_the_mount_leaves_the_window_answering() {
    QFETCH(QString, typed);
    QFETCH(int, call);
    QFETCH(QString, path);
    const auto hung = static_cast<FuseCall>(call);
    MountedTree tree(mounted_entries);
    SKIP_UNLESS_MOUNTED(tree);
    QVERIFY(make_file(tree.root() + "/local/c.txt", 10));
    ShellFixture fixture;
    AppShell& shell = fixture.shell;
    MainWindow& window = fixture.window();
    QVERIFY(show_and_wait(window));
    QVERIFY(click(button(window, "File & Scan")));
    QVERIFY(scan(shell, tree.root() + "/local"));
    const QString summary = status_text(window);
    const QStringList rows = row_labels(window);

    QVERIFY(tree.mount.hang(hung, path.toStdString()));
    QVERIFY2(start_scan_promptly(window, tree.root() + "/" + typed),
             "Start Scan waited for the folder check");
    QVERIFY(tree.mount.wait_until_held(hung, path.toStdString()));
    QVERIFY(find<QWidget>(window, "stopScanButton")->isVisible());
    QCOMPARE(status_text(window), summary);
    QCOMPARE(row_labels(window), rows);
    wait_past_a_double_click();
    QVERIFY2(click_promptly(find<QPushButton>(window, "stopScanButton")),
             "Stop Scan waited for the folder check");
    QCOMPARE(status_text(window), QStringLiteral("Scan stopped."));
    QVERIFY(find<QWidget>(window, "startScanButton")->isVisible());

    QVERIFY(tree.mount.release());
    QTest::qWait(200); // room for the late answer to arrive
    QCOMPARE(status_text(window), QStringLiteral("Scan stopped."));
    QVERIFY(!shell.state().is_scanning);
    QCOMPARE(shell.scans_in_flight(), std::size_t{0});
    QCOMPARE(row_labels(window), rows);
}

void FuseHungMountTest::a_removal_stuck_in_the_mount_holds_up_no_other_file_data() {
    QTest::addColumn<QString>("other");
    QTest::newRow("on the same mount, in another folder") << "mount/fine/b.txt";
    QTest::newRow("on a local disk") << "local/b.txt";
}

// The removal of a file on the mount waits in the kernel; another file, on the mount or off
// it, is deleted meanwhile, and the first removal completes once the mount answers.
void FuseHungMountTest::a_removal_stuck_in_the_mount_holds_up_no_other_file() {
    QFETCH(QString, other);
    MountedTree tree(mounted_entries);
    SKIP_UNLESS_MOUNTED(tree);
    QVERIFY(make_file(tree.root() + "/local/b.txt", 10));
    const QString stuck = tree.listed("mount/hung/a.txt");
    const QString free = tree.listed(other);
    ShellFixture fixture;
    AppShell& shell = fixture.shell;
    MainWindow& window = fixture.window();
    QVERIFY(show_and_wait(window));
    QVERIFY(click(button(window, "File & Scan")));
    QVERIFY(scan(shell, tree.root()));

    QVERIFY(tree.mount.hang(FuseCall::Unlink, "/hung/a.txt"));
    QVERIFY2(delete_promptly(window, stuck), "Yes, Delete waited for the removal");
    QVERIFY(tree.mount.wait_until_held(FuseCall::Unlink, "/hung/a.txt"));
    QVERIFY2(delete_promptly(window, free), "Yes, Delete waited for the stuck removal");

    QTRY_COMPARE(status_text(window), "Successfully deleted: " + free);
    QVERIFY(!QFileInfo::exists(free));
    QVERIFY(row_ending_with(window, free) == nullptr);
    QVERIFY(row_ending_with(window, stuck) != nullptr);

    QVERIFY(tree.mount.release());
    QTRY_COMPARE(status_text(window), "Successfully deleted: " + stuck);
    QVERIFY(!QFileInfo::exists(stuck));
}

namespace {

// What waits in the kernel when the program ends.
enum class Stuck { Walk, FolderCheck, Removal, Save };

} // namespace

void FuseHungMountTest::ending_while_a_call_is_stuck_in_the_mount_waits_for_nothing_data() {
    QTest::addColumn<int>("stuck");
    QTest::addColumn<bool>("by_exit");
    for (const auto& [name, stuck] :
         {std::pair{"a scan's walk", Stuck::Walk}, std::pair{"a folder check", Stuck::FolderCheck},
          std::pair{"a removal", Stuck::Removal}, std::pair{"a save", Stuck::Save}}) {
        QTest::addRow("%s, Exit", name) << static_cast<int>(stuck) << true;
        QTest::addRow("%s, closing the window", name) << static_cast<int>(stuck) << false;
    }
}

// The program ends while a call waits in the kernel: the window goes and the shell is gone
// promptly, a save after at most its two seconds of patience.
void FuseHungMountTest::ending_while_a_call_is_stuck_in_the_mount_waits_for_nothing() {
    QFETCH(int, stuck);
    QFETCH(bool, by_exit);
    MountedTree tree(mounted_entries);
    SKIP_UNLESS_MOUNTED(tree);
    IsolatedHome home;
    // The settings are read from and saved to the mount.
    std::optional<vantory::testing::ScopedEnv> config_on_mount;
    if (static_cast<Stuck>(stuck) == Stuck::Save) {
        config_on_mount.emplace("XDG_CONFIG_HOME", (tree.root() + "/mount").toStdString());
    }
    RecordingHandler handler;
    auto shell = std::make_unique<AppShell>(handler);
    MainWindow& window = shell->window();
    QVERIFY(show_and_wait(window));
    QVERIFY(click(button(window, "File & Scan")));

    switch (static_cast<Stuck>(stuck)) {
    case Stuck::Walk:
        // The root's listing, which the scan's own thread waits for; folders below it may be
        // listed by the walk's helper threads.
        QVERIFY(tree.mount.hang(FuseCall::ReadDir, "/"));
        QVERIFY2(start_scan_promptly(window, tree.root() + "/mount"), "Start Scan froze");
        QVERIFY(tree.mount.wait_until_held(FuseCall::ReadDir, "/"));
        break;
    case Stuck::FolderCheck:
        QVERIFY(tree.mount.hang(FuseCall::Lookup, "/hung"));
        QVERIFY2(start_scan_promptly(window, tree.root() + "/mount/hung"), "Start Scan froze");
        QVERIFY(tree.mount.wait_until_held(FuseCall::Lookup, "/hung"));
        break;
    case Stuck::Removal:
        QVERIFY(scan(*shell, tree.root() + "/mount"));
        QVERIFY(tree.mount.hang(FuseCall::Unlink, "/hung/a.txt"));
        QVERIFY2(delete_promptly(window, listed_path(tree.root() + "/mount", "hung/a.txt")),
                 "Yes, Delete froze");
        QVERIFY(tree.mount.wait_until_held(FuseCall::Unlink, "/hung/a.txt"));
        break;
    case Stuck::Save:
        QVERIFY(click(button(window, "Back to Main Menu")));
        QVERIFY(click(button(window, "Settings")));
        QVERIFY(tree.mount.hang(FuseCall::Lookup, "/vantory"));
        QVERIFY2(click_promptly(find<QPushButton>(window, "saveSettingsButton")),
                 "Save Settings froze");
        QVERIFY(tree.mount.wait_until_held(FuseCall::Lookup, "/vantory"));
        break;
    }

    QElapsedTimer ending;
    ending.start();
    QVERIFY(end_program(*shell, by_exit));
    shell.reset();
    QVERIFY2(ending.elapsed() < hang_bound_ms,
             qPrintable(QStringLiteral("ending took %1 ms").arg(ending.elapsed())));
    QVERIFY(tree.mount.release());
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::FuseHungMountTest)
#include "fuse_hung_mount_test.moc"
