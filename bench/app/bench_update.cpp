#include "app/update.h"

#include <benchmark/benchmark.h>
#include <random>

namespace vantory {
namespace {

// A list shaped like a real scan: nested folders, mixed-case names, spread sizes and times.
std::vector<FileInfo> scanned_list(std::size_t count) {
    std::mt19937_64 random(42);
    std::vector<FileInfo> files;
    files.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool is_dir = i % 10 == 0;
        std::string path = "/home/user/Projects/Dir" + std::to_string(i % 37) + "/Sub" +
                           std::to_string(i % 11) + (is_dir ? "/Folder" : "/File_") +
                           std::to_string(random() % 100000) + (is_dir ? "" : ".TXT");
        files.push_back(FileInfo{std::move(path), is_dir ? 0 : random() % (1ull << 32), is_dir,
                                 1'600'000'000 + random() % 100'000'000});
    }
    return files;
}

void BM_TypedCharacterWithFullList(benchmark::State& state) {
    App app;
    app.files = scanned_list(10'000);
    app.scan_path = "/home/user/Projects";
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = app.scan_path;
        text.back() = static_cast<char>('a' + (i++ % 26));
        auto task = update(app, ScanPathChanged{std::move(text)});
        benchmark::DoNotOptimize(task);
    }
}
BENCHMARK(BM_TypedCharacterWithFullList)->Unit(benchmark::kMicrosecond);

void BM_ScanCompletedSortAndSummary(benchmark::State& state) {
    const std::vector<FileInfo> result = scanned_list(10'000);
    const auto order = static_cast<SortOrder>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        App app;
        app.sort_order = order;
        app.is_scanning = true;
        app.current_scan = 1;
        Message message = ScanCompleted{1, result};
        state.ResumeTiming();
        auto task = update(app, std::move(message));
        benchmark::DoNotOptimize(task);
        benchmark::DoNotOptimize(app.files.data());
    }
    state.SetLabel(std::string(name(order)));
}
BENCHMARK(BM_ScanCompletedSortAndSummary)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vantory

BENCHMARK_MAIN();
