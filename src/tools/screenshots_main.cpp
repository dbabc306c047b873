// Renders each screen of the window to a PNG, on a generated folder tree. On Linux it runs
// offscreen by default, with settings in a temporary folder; on Windows it uses the system's
// platform and fonts, so it needs a display (an X server under wine) and reads the user's settings.
// The tree is made in a temporary folder, or in the empty folder named after the output folder
// (a home made for the picture, such as /home/alex), which is typed into the folder field as given
// and emptied again at the end.

#include "ui/app_shell.h"
#include "ui/application_setup.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

using vantory::App;
using vantory::Message;
using vantory::ui::AppShell;

// The screenshots never open a file manager.
class NoDefaultHandler : public vantory::DefaultHandler {
public:
    bool open_with_default_handler(const std::filesystem::path&) override { return true; }
};

bool make_file(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Sparse: a large size costs no disk space.
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

bool make_sample_tree(const QString& root) {
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = 1024 * kib;
    struct Sample {
        const char* path;
        qint64 size;
    };
    const Sample samples[] = {
        {"Videos/holiday-2023.mp4", 1536 * mib},
        {"Videos/drone/coastline.mov", 742 * mib},
        {"Photos/2024/IMG_0412.jpg", 6 * mib + 300 * kib},
        {"Photos/2024/IMG_0413.jpg", 5 * mib + 900 * kib},
        {"Photos/2024/IMG_0414.jpg", 7 * mib + 120 * kib},
        {"Documents/tax-return-2023.pdf", 812 * kib},
        {"Documents/notes.txt", 14 * kib},
        {"Documents/thesis/draft-v7.docx", 2 * mib + 410 * kib},
        {"Music/album/01 - Opening.flac", 38 * mib},
        {"Music/album/02 - Interlude.flac", 21 * mib},
        {"Downloads/installer.iso", 4300 * mib},
        {"Downloads/archive.zip", 96 * mib},
    };
    for (const Sample& sample : samples) {
        if (!make_file(root + QLatin1Char('/') + QString::fromUtf8(sample.path), sample.size)) {
            return false;
        }
    }
    return true;
}

bool wait_until(const std::function<bool()>& done, int limit_ms) {
    QTimer wake;
    wake.start(10);
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit_ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

bool save(AppShell& shell, const QString& folder, const char* name) {
    QCoreApplication::processEvents();
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
    if (!shell.window().grab().save(path)) {
        std::fprintf(stderr, "Error: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Qt's offscreen screen is 800 x 800 by default and the window fits its screen; the screenshots
// show it on a 1280 x 1024 desktop.
bool use_a_desktop_sized_offscreen_screen(const QString& folder) {
    const QString config = folder + QStringLiteral("/offscreen.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1280, )"
                   R"("height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0) {
        return false;
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    return true;
}

std::optional<vantory::FileInfo> first_file(const App& app) {
    for (std::size_t i = 0; i < app.files.size(); ++i) {
        if (!app.files[i].is_dir) {
            return app.files.info(i);
        }
    }
    return std::nullopt;
}

// A home for the picture must be an empty folder, or none yet: the screenshots never write
// into a folder that holds something.
bool is_empty_or_absent(const QString& folder) {
    const QDir dir(folder);
    return !dir.exists() || dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Takes the sample tree out of the picture's home again, leaving the folder itself.
void empty_folder(const QString& folder) {
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.filePath()).removeRecursively();
        } else {
            QFile::remove(entry.filePath());
        }
    }
}

// Empties its folder when it goes; names none when empty.
class EmptiedAtEnd {
public:
    explicit EmptiedAtEnd(QString folder) : folder_(std::move(folder)) {}
    EmptiedAtEnd(const EmptiedAtEnd&) = delete;
    EmptiedAtEnd& operator=(const EmptiedAtEnd&) = delete;
    ~EmptiedAtEnd() {
        if (!folder_.isEmpty()) {
            empty_folder(folder_);
        }
    }

private:
    QString folder_;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [EMPTY_HOME_FOLDER]\n", argv[0]);
        return 2;
    }
    QTemporaryDir settings_home;
    QTemporaryDir sample_root;
    if (!settings_home.isValid() || !sample_root.isValid()) {
        std::fprintf(stderr, "Error: cannot create a temporary folder\n");
        return 1;
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
#ifdef Q_OS_WIN
    // On Windows the screens are drawn by Windows' own platform unless offscreen is asked for.
    const bool offscreen = platform == "offscreen";
#else
    const bool offscreen = platform.isEmpty() || platform == "offscreen";
#endif
    if (offscreen && !use_a_desktop_sized_offscreen_screen(sample_root.path())) {
        std::fprintf(stderr, "Error: cannot write the offscreen screen's settings\n");
        return 1;
    }
    qputenv("HOME", settings_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", settings_home.path().toUtf8());

    QApplication app(argc, argv);
    vantory::ui::configure_application(app);
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(output);

    const bool own_home = argc == 3;
    const QString tree =
        own_home ? QString::fromLocal8Bit(argv[2]) : sample_root.path() + QStringLiteral("/home");
    if (own_home && !is_empty_or_absent(tree)) {
        std::fprintf(stderr, "Error: %s is not empty\n", argv[2]);
        return 1;
    }
    const bool made = make_sample_tree(tree);
    // Emptied on every way out once something may have been made in it.
    const EmptiedAtEnd emptied(own_home ? tree : QString());
    if (!made) {
        std::fprintf(stderr, "Error: cannot build the sample tree\n");
        return 1;
    }

    NoDefaultHandler no_handler;
    AppShell shell(no_handler);
    shell.window().show();

    bool ok = save(shell, output, "1-main-menu.png");

    shell.dispatch(vantory::ScreenChanged{vantory::Screen::FileScan});
    // Typed as a user of the platform would type it: backslashes on Windows.
    shell.dispatch(vantory::ScanPathChanged{QDir::toNativeSeparators(tree).toStdString()});
    shell.dispatch(vantory::StartScanPressed{});
    if (!wait_until([&] { return !shell.state().is_scanning; }, 10000)) {
        std::fprintf(stderr, "Error: the scan did not finish\n");
        return 1;
    }
    shell.dispatch(vantory::SortChanged{vantory::SortOrder::SizeLargest});
    ok = save(shell, output, "2-file-scan.png") && ok;

    if (const std::optional<vantory::FileInfo> entry = first_file(shell.state())) {
        shell.dispatch(vantory::RequestDelete{{entry->path, entry->system_path}});
        ok = save(shell, output, "3-delete-confirmation.png") && ok;
        shell.dispatch(vantory::CancelDelete{});
    }

    shell.dispatch(vantory::ScreenChanged{vantory::Screen::Settings});
    ok = save(shell, output, "4-settings.png") && ok;

    shell.dispatch(vantory::ScreenChanged{vantory::Screen::Help});
    ok = save(shell, output, "5-help.png") && ok;

    return ok ? 0 : 1;
}
