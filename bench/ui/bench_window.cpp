// What the user waits for in the window: start-up to the main menu, a typed character with a long
// list on screen, and a finished scan of 10,000 entries turned into rows; plus the memory the
// program holds with such a list. Each figure is reported as a counter in milliseconds or MB.
//
// Goals: typed character < 2 ms median; ScanCompleted + render < 40 ms; start to menu < 300 ms;
// resident memory with 10,000 entries listed < 80 MB.

#include "app/task_operations.h"
#include "app/update.h"
#include "scan/ordering.h"
#include "ui/app_shell.h"
#include "ui/application_setup.h"
#include "ui/main_window.h"
#include "ui/result_list.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using vantory::App;
using vantory::FileInfo;
using vantory::Message;

constexpr int listed_entries = 10000;

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The processor time this thread has used.
double thread_cpu_ms() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1e6;
}

double median(std::vector<double> samples) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double resident_mb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// Entries in no particular order, with names, sizes and dates spread like a real home folder.
std::vector<FileInfo> sample_entries(int count, const std::string& root) {
    std::vector<FileInfo> files;
    files.reserve(static_cast<std::size_t>(count));
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < count; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        const bool is_dir = i % 12 == 0;
        files.push_back({root + "/Project " + std::to_string(seed % 97) + "/Sub/File_" +
                             std::to_string(seed % 100000) + (is_dir ? "" : ".dat"),
                         is_dir ? 0 : seed % (512ull << 20), is_dir, 1500000000 + seed % 1000000});
    }
    return files;
}

// The entries as a scan of their root lists them, sorted by name as its worker hands them over.
vantory::FileList sorted(const std::vector<FileInfo>& entries, const std::string& root) {
    vantory::FileListBuilder builder(root, vantory::platform::system_path_from_text(root));
    for (const FileInfo& entry : entries) {
        builder.append(entry.path, entry.size, entry.is_dir, entry.modified);
    }
    vantory::FileList files = std::move(builder).finish();
    vantory::sort_files(files, vantory::SortOrder::NameAZ);
    return files;
}

void finish_drawing() {
    QCoreApplication::processEvents();
}

// update() and the window without worker threads: enough for messages that start no task.
struct RenderLoop {
    RenderLoop() {
        app.screen = vantory::Screen::FileScan;
        app.scan_path = "/data";
        window.show();
        finish_drawing();
    }
    void send(Message message) {
        vantory::update(app, std::move(message));
        window.render(app);
    }
    // A scan result as the scan's worker hands it over: sorted by the order in force.
    void list(vantory::FileList files) {
        app.is_scanning = true;
        send(vantory::ScanCompleted{app.current_scan, std::move(files)});
    }

    App app;
    vantory::ui::MainWindow window{[this](Message message) { send(std::move(message)); }};
};

class NoDefaultHandler : public vantory::DefaultHandler {
public:
    bool open_with_default_handler(const std::filesystem::path&) override { return true; }
};

double qapplication_ms = 0;

void BM_StartToMainMenuShown(benchmark::State& state) {
    NoDefaultHandler handler;
    std::vector<double> samples;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto shell = std::make_unique<vantory::ui::AppShell>(handler);
        shell->window().show();
        if (!QTest::qWaitForWindowExposed(&shell->window())) {
            state.SkipWithError("the window was never shown");
            return;
        }
        finish_drawing();
        samples.push_back(milliseconds_since(start));
        state.SetIterationTime(samples.back() / 1000.0);
        state.PauseTiming();
        shell.reset();
        finish_drawing();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = median(samples);
    state.counters["qapplication_ms"] = qapplication_ms;
}
BENCHMARK(BM_StartToMainMenuShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A real scan of a real tree, listed by the real shell.
void BM_ResidentMemoryWith10000EntriesListed(benchmark::State& state) {
    QTemporaryDir tree;
    for (int folder = 0; folder < 100; ++folder) {
        const QString path = tree.path() + QStringLiteral("/folder-%1").arg(folder);
        QDir().mkpath(path);
        for (int file = 0; file < 99; ++file) {
            QFile(path + QStringLiteral("/file-%1.txt").arg(file)).open(QIODevice::WriteOnly);
        }
    }
    NoDefaultHandler handler;
    for (auto _ : state) {
        const double before = resident_mb();
        vantory::ui::AppShell shell(handler);
        shell.window().show();
        shell.dispatch(vantory::ScreenChanged{vantory::Screen::FileScan});
        shell.dispatch(vantory::ScanPathChanged{tree.path().toStdString()});
        shell.dispatch(vantory::StartScanPressed{});
        if (!QTest::qWaitFor([&] { return !shell.state().is_scanning; }, 60000)) {
            state.SkipWithError("the scan did not finish");
            return;
        }
        finish_drawing();
        state.counters["entries"] = static_cast<double>(shell.state().files.size());
        state.counters["rss_MB"] = resident_mb();
        state.counters["rss_growth_MB"] = resident_mb() - before;
    }
}
BENCHMARK(BM_ResidentMemoryWith10000EntriesListed)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RenderAfterTypedCharacter(benchmark::State& state) {
    RenderLoop loop;
    loop.list(sorted(sample_entries(listed_entries, "/data"), "/data"));
    finish_drawing();
    auto* input = loop.window.findChild<QLineEdit*>(QStringLiteral("scanPathInput"));
    input->setFocus();
    input->end(false);

    std::vector<double> samples;
    bool add = true;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        // Typing and erasing in turn keeps the field the same length throughout.
        QTest::keyClick(input, add ? Qt::Key_A : Qt::Key_Backspace);
        finish_drawing();
        samples.push_back(milliseconds_since(start));
        state.SetIterationTime(samples.back() / 1000.0);
        add = !add;
    }
    state.counters["median_ms"] = median(samples);
    if (loop.app.files.size() != listed_entries) {
        state.SkipWithError("the list changed while typing");
    }
}
BENCHMARK(BM_RenderAfterTypedCharacter)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScanCompletedAndRender(benchmark::State& state) {
    RenderLoop loop;
    // As in a real session: the user takes a moment to start the scan, and the window uses it.
    auto* list = loop.window.findChild<vantory::ui::ResultList*>(QStringLiteral("resultList"));
    if (list == nullptr || !QTest::qWaitFor([&] { return list->rows_prepared(); }, 10000)) {
        state.SkipWithError("the list rows were never prepared");
        return;
    }
    // Two different lists in turn, so every row really changes its text.
    const vantory::FileList lists[2] = {sorted(sample_entries(listed_entries, "/data"), "/data"),
                                        sorted(sample_entries(listed_entries, "/other"), "/other")};
    std::vector<double> samples;
    std::size_t turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vantory::FileList files = lists[turn++ % 2];
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        loop.list(std::move(files));
        finish_drawing();
        samples.push_back(milliseconds_since(start));
        state.SetIterationTime(samples.back() / 1000.0);
    }
    state.counters["median_ms"] = median(samples);
    state.counters["first_ms"] = samples.empty() ? 0 : samples.front();
}
BENCHMARK(BM_ScanCompletedAndRender)->UseManualTime()->Unit(benchmark::kMillisecond);

// A walk that finds `count` entries at once, without a disk: the window's side of a scan of
// millions of files, which no test folder here holds.
vantory::TaskRunner::Walk made_up_walk(std::size_t count) {
    return [count](const std::string& root, const std::string&, std::stop_token,
                   vantory::ScanProgress&) {
        const std::vector<FileInfo> entries = sample_entries(static_cast<int>(count), root);
        vantory::FileListBuilder builder(root, vantory::platform::system_path_from_text(root));
        for (const FileInfo& entry : entries) {
            builder.append(entry.path, entry.size, entry.is_dir, entry.modified);
        }
        return vantory::Result<vantory::FileList>(std::move(builder).finish());
    };
}

// Start Scan pressed to the sorted list shown, rows and all. With no argument the real scan of
// a real folder: the one named by VANTORY_BENCH_FOLDER (bench/scan_at_scale.sh makes one of
// 500,000 files), else a tree of 10,000 entries made here; with one, a made-up walk finds that
// many entries. Also reports the longest the event loop was held meanwhile, which is how long
// the window could not answer the user: from the second run on, that includes letting go of the
// list before.
void BM_StartScanToFirstRow(benchmark::State& state) {
    QTemporaryDir made;
    QString folder = qEnvironmentVariable("VANTORY_BENCH_FOLDER");
    const auto made_up = static_cast<std::size_t>(state.range(0));
    if (made_up > 0) {
        folder = QStringLiteral("/made-up");
    } else if (folder.isEmpty()) {
        for (int sub = 0; sub < 100; ++sub) {
            const QString path = made.path() + QStringLiteral("/folder-%1").arg(sub);
            QDir().mkpath(path);
            for (int file = 0; file < 99; ++file) {
                QFile(path + QStringLiteral("/file-%1.txt").arg(file)).open(QIODevice::WriteOnly);
            }
        }
        folder = made.path();
    }
    NoDefaultHandler handler;
    vantory::TaskOperations operations = vantory::system_operations();
    if (made_up > 0) {
        operations.walk = made_up_walk(made_up);
        operations.check_root = [](const std::string&) { return std::optional<std::string>(); };
    }
    vantory::ui::AppShell shell(handler, operations);
    shell.window().show();
    shell.dispatch(vantory::ScreenChanged{vantory::Screen::FileScan});
    shell.dispatch(vantory::ScanPathChanged{folder.toStdString()});
    auto* list = shell.window().findChild<vantory::ui::ResultList*>(QStringLiteral("resultList"));
    // A timer that should fire every 4 ms: the longest gap between two of its ticks, less 4 ms,
    // is the longest the event loop was held. On a busy machine that gap also counts the time
    // the thread waited for a processor, so the processor time the thread used between two ticks
    // is reported too: the longest hold that was the program's own work.
    Clock::time_point last_tick = Clock::now();
    double last_tick_cpu_ms = thread_cpu_ms();
    double longest_gap_ms = 0;
    double longest_hold_cpu_ms = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest_gap_ms = std::max(longest_gap_ms, milliseconds_since(last_tick));
        last_tick = Clock::now();
        const double cpu_ms = thread_cpu_ms();
        longest_hold_cpu_ms = std::max(longest_hold_cpu_ms, cpu_ms - last_tick_cpu_ms);
        last_tick_cpu_ms = cpu_ms;
    });
    std::vector<double> samples;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        last_tick = start;
        last_tick_cpu_ms = thread_cpu_ms();
        ticks.start(4);
        shell.dispatch(vantory::StartScanPressed{});
        while (shell.state().is_scanning) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        finish_drawing();
        samples.push_back(milliseconds_since(start));
        // Every row drawn, as the user scrolling down at once would see them.
        while (list != nullptr && list->drawing_rows()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        finish_drawing();
        ticks.stop();
        longest_gap_ms = std::max(longest_gap_ms, milliseconds_since(last_tick));
        state.SetIterationTime(samples.back() / 1000.0);
    }
    state.counters["entries"] = static_cast<double>(shell.state().files.size());
    state.counters["median_ms"] = median(samples);
    state.counters["longest_stall_ms"] = std::max(0.0, longest_gap_ms - 4.0);
    state.counters["longest_hold_cpu_ms"] = longest_hold_cpu_ms;
}
BENCHMARK(BM_StartScanToFirstRow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Arg(0)
    ->Arg(2'000'000)
    ->Iterations(5);

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Start-up reads the settings file; a temporary home keeps the user's own out of the figures.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());

    benchmark::Initialize(&argc, argv);
    const Clock::time_point start = Clock::now();
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    vantory::ui::configure_application(app);
    qapplication_ms = milliseconds_since(start);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
