// Memory while the user steps through the orders of a long list: builds a list of ENTRIES
// (1,000,000 by default) as a scan hands it over, then picks STEPS orders (15) one after another,
// one every 30 ms as a held-down arrow key does, through update() and the task runner, until the
// last one is in place. Prints the resident memory before the first change and the peak after
// it, in MB and in bytes per entry. Goal: the peak at most 120 bytes per entry above before.
//
//   bench_order_changes [ENTRIES] [STEPS]

#include "app/update.h"
#include "runtime/task_runner.h"
#include "scan/ordering.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace vantory;

double status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            double kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

FileList long_list(std::size_t count) {
    FileListBuilder builder("/data", platform::system_path_from_text("/data"));
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < count; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        builder.append("/data/Project " + std::to_string(seed % 97) + "/File_" +
                           std::to_string(seed % 1000000) + ".dat",
                       seed % (512ull << 20), false, 1500000000 + seed % 1000000);
    }
    FileList files = std::move(builder).finish();
    sort_files(files, SortOrder::NameAZ);
    return files;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::size_t entries = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1'000'000;
    const int steps = argc > 2 ? std::atoi(argv[2]) : 15;

    App app;
    app.screen = Screen::FileScan;
    app.files = long_list(entries);
    std::mutex mutex;
    std::deque<Message> arrived;
    TaskRunner runner([&](Message message) {
        const std::lock_guard lock(mutex);
        arrived.push_back(std::move(message));
    });
    const auto handle_arrived = [&] {
        std::deque<Message> taken;
        {
            const std::lock_guard lock(mutex);
            taken.swap(arrived);
        }
        for (Message& message : taken) {
            update(app, std::move(message));
        }
    };

    const double before_kib = status_kib("VmRSS:");
    // Resets the peak the kernel keeps (VmHWM) to what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    for (int step = 1; step <= steps; ++step) {
        const SortOrder order = all_sort_orders[static_cast<std::size_t>(step) % 6];
        if (auto task = update(app, SortChanged{order})) {
            runner.start(std::get<SortTask>(std::move(*task)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        handle_arrived();
    }
    while (app.sorting_to.has_value()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        handle_arrived();
    }
    const double peak_kib = status_kib("VmHWM:");
    std::printf("entries %zu, order changes %d, last order %s\n", entries, steps,
                std::string(name(app.sort_order)).c_str());
    std::printf("resident before %.1f MB, peak %.1f MB, peak above before %.1f MB = %.0f bytes "
                "per entry\n",
                before_kib / 1024, peak_kib / 1024, (peak_kib - before_kib) / 1024,
                (peak_kib - before_kib) * 1024 / static_cast<double>(entries));
    return 0;
}
