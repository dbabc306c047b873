// What reporting progress costs a scan: the walk of one folder of 200,000 empty files and a
// tree of 9,110 entries, without progress and with it as the window has it (the walk keeps the
// counters, a thread reads them every 250 ms). Goal: no difference beyond the noise.
//
//   bench_scan_progress                  rounds of both, alternating; medians and their ratio
//   bench_scan_progress ROOT             the same on an existing folder
//   bench_scan_progress --once with|without ROOT
//                                        one walk, for timing whole runs from outside
//
// Without ROOT the folders are made in the system's temp folder and removed at the end.

#include "runtime/progress_sampler.h"
#include "runtime/task_runner.h"
#include "scan/scanner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vantory;

constexpr std::size_t flat_files = 200'000;
constexpr int rounds = 15;

void touch(const fs::path& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + file.string());
    }
    close(fd);
}

// One folder of many files, where a long scan spends its time, and a tree of many folders,
// where the folder being read changes most often.
fs::path make_folders() {
    std::string pattern = (fs::temp_directory_path() / "vantory-bench-progress-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    const fs::path root = pattern;
    std::fprintf(stderr, "creating the folders in %s ...\n", root.c_str());
    fs::create_directories(root / "flat");
    char name[32];
    for (std::size_t i = 0; i < flat_files; ++i) {
        std::snprintf(name, sizeof name, "f%07zu", i);
        touch(root / "flat" / name);
    }
    for (int a = 0; a < 10; ++a) {
        for (int b = 0; b < 10; ++b) {
            for (int c = 0; c < 10; ++c) {
                const fs::path leaf = root / "tree" / ("Dir" + std::to_string(a)) /
                                      ("sub" + std::to_string(b)) / ("leaf" + std::to_string(c));
                fs::create_directories(leaf);
                for (int f = 0; f < 8; ++f) {
                    touch(leaf / ("file_" + std::to_string(f) + ".txt"));
                }
            }
        }
    }
    return root;
}

// Walks `root` as the runner does; returns the entries found, so the walk cannot be skipped.
std::size_t walk(const std::string& root, bool with_progress) {
    if (!with_progress) {
        return scan_directory(root, "*").value().size();
    }
    ScanProgress progress;
    std::atomic<std::size_t> reports{0};
    const ProgressSampler sampler(progress, scan_progress_interval, {},
                                  [&](ScanProgress::Snapshot) { reports += 1; });
    return scan_directory(root, "*", {}, &progress).value().size();
}

double median_ms(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void compare(const std::string& root) {
    std::vector<double> without;
    std::vector<double> with;
    walk(root, false); // warms the file system's caches
    for (int round = 0; round < rounds; ++round) {
        for (bool with_progress : {false, true}) {
            const auto start = Clock::now();
            walk(root, with_progress);
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            (with_progress ? with : without).push_back(ms);
        }
    }
    const double a = median_ms(without);
    const double b = median_ms(with);
    std::printf("%s: without progress %.2f ms, with progress %.2f ms (median of %d), "
                "ratio %.3f\n",
                root.c_str(), a, b, rounds, b / a);
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 4 && std::string(argv[1]) == "--once") {
            const std::size_t found = walk(argv[3], std::string(argv[2]) == "with");
            std::printf("%zu entries\n", found);
            return 0;
        }
        if (argc == 2) {
            compare(argv[1]);
            return 0;
        }
        const fs::path root = make_folders();
        compare((root / "flat").string());
        compare((root / "tree").string());
        fs::remove_all(root);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
