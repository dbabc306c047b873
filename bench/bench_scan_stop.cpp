// How long a running scan takes to return once asked to stop, inside one folder of 1,000,000
// empty files (the walk checks the stop token between entries). Goal: within 10 ms.
//
// The folder is created once per run in the system's temp folder, which takes a while, and
// removed at the end. Set VANTORY_BENCH_STOP_DIR to an existing folder to create it there once
// and keep it for later runs.

#include "scan/scanner.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t file_count = 1'000'000;

class MillionFiles {
public:
    MillionFiles() {
        if (const char* kept = std::getenv("VANTORY_BENCH_STOP_DIR"); kept != nullptr && *kept) {
            folder_ = fs::path(kept) / "vantory-million";
            keep_ = true;
        } else {
            std::string pattern =
                (fs::temp_directory_path() / "vantory-bench-stop-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) {
                throw std::runtime_error("mkdtemp failed");
            }
            folder_ = pattern;
        }
        const fs::path marker = folder_ / "f0999999";
        if (fs::exists(marker)) {
            return;
        }
        std::fprintf(stderr, "creating %zu files in %s ...\n", file_count, folder_.c_str());
        fs::create_directories(folder_);
        const auto start = Clock::now();
        char name[32];
        for (std::size_t i = 0; i < file_count; ++i) {
            std::snprintf(name, sizeof name, "f%07zu", i);
            const int fd = open((folder_ / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) {
                throw std::runtime_error("cannot create files in " + folder_.string());
            }
            close(fd);
        }
        std::fprintf(stderr, "created in %.1f s\n",
                     std::chrono::duration<double>(Clock::now() - start).count());
    }
    ~MillionFiles() {
        if (!keep_) {
            std::error_code ignored;
            fs::remove_all(folder_, ignored);
        }
    }
    MillionFiles(const MillionFiles&) = delete;
    MillionFiles& operator=(const MillionFiles&) = delete;

    std::string root() const { return folder_.string(); }

private:
    fs::path folder_;
    bool keep_ = false;
};

const MillionFiles& million_files() {
    static const MillionFiles files;
    return files;
}

// Argument: how many milliseconds the scan runs before the stop is requested.
void BM_StopLatency(benchmark::State& state) {
    const std::string root = million_files().root();
    const auto run_for = std::chrono::milliseconds(state.range(0));
    double worst = 0;
    double found = 0;
    for (auto _ : state) {
        std::stop_source source;
        Clock::time_point returned;
        std::size_t count = 0;
        vantory::FileList list;
        std::thread worker([&] {
            auto result = vantory::scan_directory(root, "*", source.get_token());
            returned = Clock::now(); // before the list is counted or freed
            list = std::move(result).value();
            count = list.size();
        });
        std::this_thread::sleep_for(run_for);
        const Clock::time_point requested = Clock::now();
        source.request_stop();
        worker.join();
        const double latency = std::chrono::duration<double>(returned - requested).count();
        state.SetIterationTime(latency > 0 ? latency : 0);
        worst = std::max(worst, latency);
        found += static_cast<double>(count);
    }
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["entries_at_stop"] =
        benchmark::Counter(found, benchmark::Counter::kAvgIterations);
    state.SetLabel("goal: within 10 ms");
}
BENCHMARK(BM_StopLatency)
    ->Arg(2)
    ->Arg(20)
    ->Arg(200)
    ->ArgName("run_ms")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The whole folder without a stop, for scale.
void BM_FullScanOfAMillionFiles(benchmark::State& state) {
    const std::string root = million_files().root();
    for (auto _ : state) {
        auto result = vantory::scan_directory(root, "*");
        benchmark::DoNotOptimize(result.value().record_order().data());
        state.counters["entries"] = static_cast<double>(result.value().size());
    }
}
BENCHMARK(BM_FullScanOfAMillionFiles)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
