// What update() costs the user-interface thread, with lists from 10,000 to 2,000,000 entries: a
// typed character, a scan result arriving (already sorted by the scan's worker), a new order
// picked, the sorted order arriving from its worker, a deletion, and Start Scan over a long list.
// Goal: every message under 16 ms (one frame) at every size. The sorts that moved off the
// user-interface thread are timed too (BM_SortOnWorker), for the time a user waits for a new
// order of a long list.

#include "app/update.h"
#include "scan/ordering.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <random>
#include <string>

namespace vantory {
namespace {

// A list shaped like a real scan in walk order: nested folders, mixed-case names, spread sizes and
// times, built the way the scanner builds it.
FileList scanned_list(std::size_t count) {
    std::mt19937_64 random(42);
    const std::string root = "/home/user/Projects";
    FileListBuilder list(root, platform::system_path_from_text(root));
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        const bool is_dir = i % 10 == 0;
        path = root + "/Dir" + std::to_string(i % 37) + "/Sub" + std::to_string(i % 11) +
               (is_dir ? "/Folder" : "/File_") + std::to_string(random() % 100000) +
               (is_dir ? "" : ".TXT");
        list.append(path, is_dir ? 0 : random() % (1ull << 32), is_dir,
                    1'600'000'000 + random() % 100'000'000);
    }
    return std::move(list).finish();
}

// One list per size, made once: the 2,000,000 takes a few seconds to build.
const FileList& list_of(std::size_t count) {
    static std::map<std::size_t, FileList> lists;
    auto found = lists.find(count);
    if (found == lists.end()) {
        found = lists.emplace(count, scanned_list(count)).first;
    }
    return found->second;
}

std::size_t count_of(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0));
}

SortOrder order_of(const benchmark::State& state) {
    return static_cast<SortOrder>(state.range(1));
}

// A list sorted as the scan's worker hands it over.
FileList sorted_list(std::size_t count, SortOrder order) {
    FileList list = list_of(count);
    sort_files(list, order);
    return list;
}

App showing(FileList files, SortOrder order) {
    App app;
    app.screen = Screen::FileScan;
    app.scan_path = "/home/user/Projects";
    app.sort_order = order;
    app.files = std::move(files);
    return app;
}

// Times only the update() call; what a benchmark builds and drops around it is not counted.
template <class Message_> void time_update(benchmark::State& state, App& app, Message_ message) {
    const auto start = std::chrono::steady_clock::now();
    auto task = update(app, Message(std::move(message)));
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(task);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
}

void label(benchmark::State& state) {
    state.SetLabel(std::to_string(count_of(state)) + " entries, " +
                   std::string(name(order_of(state))));
}

void BM_TypedCharacterWithFullList(benchmark::State& state) {
    App app = showing(list_of(count_of(state)), SortOrder::NameAZ);
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = app.scan_path;
        text.back() = static_cast<char>('a' + (i++ % 26));
        auto task = update(app, ScanPathChanged{std::move(text)});
        benchmark::DoNotOptimize(task);
    }
}

// The result replaces an empty list (Start Scan emptied it); its summary is made here.
void BM_ScanCompleted(benchmark::State& state) {
    const FileList result = sorted_list(count_of(state), order_of(state));
    for (auto _ : state) {
        App app = showing({}, order_of(state));
        app.is_scanning = true;
        app.current_scan = 1;
        time_update(state, app, ScanCompleted{1, result, order_of(state)});
    }
    label(state);
}

// Start Scan while a long list is shown empties it, on the user-interface thread.
void BM_StartScanOverAList(benchmark::State& state) {
    for (auto _ : state) {
        // A list of its own, so that emptying it frees its records.
        App app = showing(scanned_list(count_of(state)), SortOrder::NameAZ);
        app.scan_path = "/"; // a folder that exists everywhere; the scan itself is not run
        time_update(state, app, StartScanPressed{});
    }
    state.SetLabel(std::to_string(count_of(state)) + " entries");
}

// The user picks another order: short lists are sorted here, long ones handed to a worker.
void BM_SortChanged(benchmark::State& state) {
    const FileList shown = sorted_list(count_of(state), SortOrder::NameAZ);
    for (auto _ : state) {
        App app = showing(shown, SortOrder::NameAZ);
        time_update(state, app, SortChanged{order_of(state)});
    }
    label(state);
}

// The worker's sort arrives and takes the place of the order shown.
void BM_ListSorted(benchmark::State& state) {
    const FileList shown = sorted_list(count_of(state), SortOrder::NameAZ);
    const FileList sorted = [&] {
        FileList copy = shown;
        sort_files(copy, order_of(state));
        return copy;
    }();
    for (auto _ : state) {
        App app = showing(shown, order_of(state));
        app.sorting_to = order_of(state);
        time_update(state, app, ListSorted{order_of(state), sorted});
    }
    label(state);
}

// A file deleted from the top of the list, the place a row's Delete is pressed.
void BM_FileDeletedFromTheTop(benchmark::State& state) {
    const FileList shown = sorted_list(count_of(state), SortOrder::NameAZ);
    std::size_t file = 0;
    while (shown[file].is_dir) {
        ++file;
    }
    const EntryPath deleted{std::string(shown[file].path), shown.system_path(file)};
    for (auto _ : state) {
        App app = showing(shown, SortOrder::NameAZ);
        time_update(state, app, FileDeleted{deleted});
    }
    state.SetLabel(std::to_string(count_of(state)) + " entries");
}

// Off the user-interface thread: how long a new order of a long list takes to arrive.
void BM_SortOnWorker(benchmark::State& state) {
    const FileList shown = sorted_list(count_of(state), SortOrder::NameAZ);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto order = sorted_records(shown, order_of(state));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(order.data());
    }
    label(state);
}

constexpr std::int64_t sizes[] = {10'000, 500'000, 2'000'000};

void sizes_and_orders(benchmark::internal::Benchmark* benchmark) {
    for (const std::int64_t size : sizes) {
        for (const SortOrder order : all_sort_orders) {
            benchmark->Args({size, static_cast<std::int64_t>(order)});
        }
    }
    benchmark->ArgNames({"entries", "order"})->Unit(benchmark::kMillisecond);
    benchmark->UseManualTime()->Iterations(20);
}

void sizes_only(benchmark::internal::Benchmark* benchmark) {
    for (const std::int64_t size : sizes) {
        benchmark->Arg(size);
    }
    benchmark->ArgName("entries")->Unit(benchmark::kMillisecond);
    benchmark->UseManualTime()->Iterations(20);
}

BENCHMARK(BM_TypedCharacterWithFullList)->Arg(2'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanCompleted)->Apply(sizes_and_orders);
BENCHMARK(BM_SortChanged)->Apply(sizes_and_orders);
BENCHMARK(BM_ListSorted)->Apply(sizes_and_orders);
BENCHMARK(BM_FileDeletedFromTheTop)->Apply(sizes_only);
BENCHMARK(BM_StartScanOverAList)->Apply(sizes_only);
BENCHMARK(BM_SortOnWorker)->Apply(sizes_and_orders)->Iterations(3);

} // namespace
} // namespace vantory

BENCHMARK_MAIN();
