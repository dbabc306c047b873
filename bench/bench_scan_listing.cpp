// The listing side of a scan over 10,000 records: the six orders, the summary, the row texts and
// the name filter. Goals (these run on the user-interface thread): by name under 15 ms, by size
// or date under 2 ms.

#include "scan/file_records.h"
#include "scan/folder_totals.h"
#include "scan/name_filter.h"
#include "scan/ordering.h"
#include "scan/size_text.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace vantory;

// Both the number of records `make_records` builds and the per-iteration item count given to
// `SetItemsProcessed`, so the items-per-second figures stay right when it changes.
constexpr std::size_t record_count = 10'000;

// A list as a scan gives it: walk order, folders first in their parents, mixed-case names, some
// paths with non-ASCII letters (one in `non_ascii_every`, 0 for none).
FileList make_records(std::size_t non_ascii_every) {
    // The fixed seed gives every call with the same argument the same records within one build, so
    // all orders sort the same list. Lists for different `non_ascii_every` values differ in more
    // than the added letters, since each added folder name draws one more number and shifts all
    // the later ones.
    std::mt19937_64 random(42);
    const char* const extensions[] = {"txt", "TXT", "log", "cpp", "h", "Png", "json"};
    const char* const words[] = {"Projects", "photos", "Build", "src", "Docs", "cache", "Music"};
    // UTF-8 bytes as hex escapes, independent of the source file's encoding. A hex escape runs on
    // through any following hex digit, so a new word with a letter from a to f or a digit right
    // after an escape needs the literal split there.
    const char* const non_ascii[] = {"\xC3\x89t\xC3\xA9",                // Été
                                     "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", // ΟΔΟΣ
                                     "\xC4\xB0stanbul",                  // İstanbul
                                     "M\xC3\xBCnchen"};                  // München
    std::vector<FileInfo> list;
    list.reserve(record_count);
    std::string folder;
    // Each pass adds exactly one record, so `i` equals the list's size: 10,000 passes give 400
    // folders, each followed by its 24 files.
    for (std::size_t i = 0; list.size() < record_count; ++i) {
        if (i % 25 == 0) {
            // The running number keeps folder paths distinct although the words repeat.
            folder = "/home/user/" + std::string(words[random() % 7]) + "/" +
                     std::string(words[random() % 7]) + std::to_string(i / 25);
            // The zero test must come first, as it keeps the remainder from dividing by zero. With
            // 4, folders 0, 4, 8 and so on get the extra part, 100 of 400, and their files inherit
            // it through `folder`, which makes 2,500 of the 10,000 paths non-ASCII.
            if (non_ascii_every != 0 && (i / 25) % non_ascii_every == 0) {
                folder += "/" + std::string(non_ascii[random() % 4]);
            }
            list.push_back(FileInfo{folder, 0, true, 1'600'000'000 + random() % 100'000'000});
            continue;
        }
        list.push_back(FileInfo{
            folder + "/File_" + std::to_string(random() % 100'000) + "." + extensions[random() % 7],
            random() % 50'000'000, false, 1'600'000'000 + random() % 100'000'000});
    }
    return FileList(std::move(list));
}

// Sorts a fresh copy of the walk order in each iteration. Sorting one list repeatedly would
// measure already sorted input from the second iteration on, which `BM_SortAlreadySorted` does on
// purpose.
void sort_benchmark(benchmark::State& state, SortOrder order, std::size_t non_ascii_every) {
    const FileList walk_order = make_records(non_ascii_every);
    for (auto _ : state) {
        state.PauseTiming();
        FileList list = walk_order;
        state.ResumeTiming();
        sort_files(list, order);
        benchmark::DoNotOptimize(list.record_order().data());
        benchmark::ClobberMemory();
        // Emptying the list while the clock is stopped keeps the release of what it holds out of
        // the figure; otherwise its destructor would do that work in timed code at the end of the
        // iteration.
        state.PauseTiming();
        list = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(record_count));
    // The goal is only shown beside the result; a slower run does not fail.
    const bool by_name = order == SortOrder::NameAZ || order == SortOrder::NameZA;
    state.SetLabel(by_name ? "goal < 15 ms" : "goal < 2 ms");
}

void BM_SortAscii(benchmark::State& state) {
    sort_benchmark(state, static_cast<SortOrder>(state.range(0)), 0);
}
void BM_SortOneFolderInFourNonAscii(benchmark::State& state) {
    sort_benchmark(state, static_cast<SortOrder>(state.range(0)), 4);
}
void BM_SortAllNonAscii(benchmark::State& state) {
    sort_benchmark(state, static_cast<SortOrder>(state.range(0)), 1);
}

void order_arguments(benchmark::internal::Benchmark* benchmark) {
    for (SortOrder order : all_sort_orders) {
        benchmark->Arg(static_cast<int>(order));
    }
    benchmark->ArgName("order")->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SortAscii)->Apply(order_arguments);
BENCHMARK(BM_SortOneFolderInFourNonAscii)
    ->Arg(static_cast<int>(SortOrder::NameAZ))
    ->Arg(static_cast<int>(SortOrder::NameZA))
    ->ArgName("order")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAllNonAscii)
    ->Arg(static_cast<int>(SortOrder::NameAZ))
    ->ArgName("order")
    ->Unit(benchmark::kMillisecond);

// The first sort happens before the loop, so even the first timed iteration gets sorted input, and
// no copy or pause is needed.
void BM_SortAlreadySorted(benchmark::State& state) {
    FileList list = make_records(4);
    sort_files(list, SortOrder::NameAZ);
    for (auto _ : state) {
        sort_files(list, SortOrder::NameAZ);
        benchmark::DoNotOptimize(list.record_order().data());
    }
    state.SetLabel("goal < 15 ms");
}
BENCHMARK(BM_SortAlreadySorted)->Unit(benchmark::kMillisecond);

void BM_ScanSummary(benchmark::State& state) {
    const FileList list = make_records(4);
    for (auto _ : state) {
        std::string summary = scan_summary(list, SizeUnit::MB);
        benchmark::DoNotOptimize(summary.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(record_count));
}
BENCHMARK(BM_ScanSummary)->Unit(benchmark::kMicrosecond);

void BM_EntryRowTexts(benchmark::State& state) {
    const FileList list = make_records(4);
    const auto unit = static_cast<SizeUnit>(state.range(0));
    for (auto _ : state) {
        std::size_t length = 0;
        // Adding up the lengths gives every text a use, so the calls cannot be dropped. Making and
        // freeing each returned text is part of the time.
        for (std::size_t i = 0; i < list.size(); ++i) {
            length += entry_row_text(list[i], unit).size();
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(record_count));
}
BENCHMARK(BM_EntryRowTexts)
    ->Arg(static_cast<int>(SizeUnit::KB))
    ->Arg(static_cast<int>(SizeUnit::GB))
    ->ArgName("unit")
    ->Unit(benchmark::kMicrosecond);

void BM_MatchesFilter(benchmark::State& state) {
    const FileList list = make_records(4);
    // The benchmark argument indexes this array unchecked, so its length and the `DenseRange(0,
    // 3)` in the registration must change together.
    const char* const filters[] = {"*", "*.txt", "*.*.TXT", "*.json"};
    const char* const filter = filters[state.range(0)];
    for (auto _ : state) {
        std::size_t matched = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            matched += matches_filter(list[i].path, filter) ? 1u : 0u;
        }
        benchmark::DoNotOptimize(matched);
    }
    state.SetLabel(filter);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(record_count));
}
BENCHMARK(BM_MatchesFilter)->DenseRange(0, 3)->ArgName("filter")->Unit(benchmark::kMicrosecond);

// Heap in use, from the allocator's own count: what the program asked for, whether the allocator
// took it from its arena or mapped it on its own.
std::size_t heap_in_use() {
    // `mallinfo2` has `size_t` fields, where the `int` fields of the older `mallinfo` would
    // overflow past 2 GB.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What a list of scan results holds per entry beyond the path texts themselves, as the scanner
// fills it (goal: under 100 bytes), and then with a copy of it being sorted by name elsewhere.
void BM_BytesPerEntryBeyondThePathText(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        std::size_t text_bytes = 0;
        std::string path;
        const std::string root = "/home/user/Pictures";
        FileListBuilder builder(root, platform::system_path_from_text(root));
        for (std::size_t i = 0; i < count; ++i) {
            // Neighbouring entries lie in different folders: entries 0 and 53 share "Camera 0",
            // entries 0 and 1 do not.
            path =
                root + "/Camera " + std::to_string(i % 53) + "/IMG_" + std::to_string(i) + ".JPG";
            text_bytes += path.size();
            builder.append(path, i * 4099, i % 100 == 0, 1'600'000'000 + i);
        }
        FileList list = std::move(builder).finish();
        const std::size_t held = heap_in_use() - before;
        // Converting before subtracting lets the figure go below zero if the list takes less room
        // than the full path texts; unsigned numbers would wrap to a huge value.
        state.counters["bytes_per_entry"] =
            (static_cast<double>(held) - static_cast<double>(text_bytes)) /
            static_cast<double>(count);
        state.counters["text_bytes_per_entry"] =
            static_cast<double>(text_bytes) / static_cast<double>(count);
        FileList copy = list;
        copy.reorder(sorted_records(copy, SortOrder::NameAZ));
        // `list` is still alive here, so this covers both lists. The path texts are subtracted
        // once, so a second set of them would show up in the figure.
        state.counters["with_a_sorted_copy"] =
            (static_cast<double>(heap_in_use() - before) - static_cast<double>(text_bytes)) /
            static_cast<double>(count);
        benchmark::DoNotOptimize(copy.record_order().data());
    }
}
// One iteration is enough for a memory figure, and each further one would overwrite the counters.
BENCHMARK(BM_BytesPerEntryBeyondThePathText)
    ->Arg(500'000)
    ->Arg(2'000'000)
    ->ArgName("entries")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// What making the folder totals adds to the end of a scan, on the walk's thread: one pass over
// the records in walk order. A tree of folders three deep, ten files in each folder.
void BM_FolderTotals(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string root = "/home/user";
    scan_detail::FileRecords records(root, platform::system_path_from_text(root));
    std::string path;
    // `i` numbers the deepest folders: 123 is a1/b2/c3. The size is checked only between folders,
    // so the list can overshoot: for 10,000, the first 900 folders give 9,999 records and the next
    // adds 13, making 10,012.
    for (std::size_t i = 0; records.size() < count; ++i) {
        const std::string folder = root + "/a" + std::to_string(i / 100) + "/b" +
                                   std::to_string(i / 10 % 10) + "/c" + std::to_string(i % 10);
        // Parents are appended before their children, the walk order this benchmark stands on: the
        // "a" folder at every hundredth `i`, then the "b" folder at every tenth, then the folder
        // itself and its files.
        if (i % 100 == 0) {
            records.append(root + "/a" + std::to_string(i / 100), 0, true, 0, nullptr);
        }
        if (i % 10 == 0) {
            records.append(folder.substr(0, folder.rfind('/')), 0, true, 0, nullptr);
        }
        records.append(folder, 0, true, 0, nullptr);
        for (int file = 0; file < 10; ++file) {
            path = folder + "/file" + std::to_string(file) + ".dat";
            records.append(path, i * 4099 + static_cast<std::size_t>(file), false, 0, nullptr);
        }
    }
    for (auto _ : state) {
        // Constructed and destroyed inside the loop, so freeing the totals is timed as well.
        const scan_detail::FolderTotals totals(records, {});
        benchmark::DoNotOptimize(totals.folders().data());
    }
    // Uses the real size rather than `count`, because of the overshoot above.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_FolderTotals)
    ->Arg(10'000)
    ->Arg(2'000'000)
    ->ArgName("entries")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
