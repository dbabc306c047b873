#pragma once

#include "scan/scan_progress.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace vantory {

// Reads a running walk's progress every `interval` on a thread of its own and hands each reading
// that differs from the one before to `report`, until `stop` is requested or the sampler is
// destroyed. The walk itself only stores its counters, so sampling costs it nothing, and the
// receiver hears from it a few times a second however fast the walk goes. Destruction waits
// for a report under way: nothing is reported once the sampler is gone.
class ProgressSampler {
public:
    using Report = std::function<void(ScanProgress::Snapshot)>;

    // Without a thread to sample on (the system refused one) nothing is reported; the walk
    // goes on all the same.
    ProgressSampler(const ScanProgress& progress, std::chrono::milliseconds interval,
                    const std::stop_token& stop, Report report) noexcept;
    ~ProgressSampler();
    ProgressSampler(const ProgressSampler&) = delete;
    ProgressSampler& operator=(const ProgressSampler&) = delete;

private:
    void sample(const ScanProgress& progress, std::chrono::milliseconds interval,
                const Report& report);
    void end();

    // A flag under a mutex rather than a wait on the stop token: mingw-w64's GCC 12 library
    // can miss the stop token's wake-up, and the result would then wait a whole interval.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ending_ = false;
    std::optional<std::stop_callback<std::function<void()>>> forward_stop_;
    std::thread thread_;
};

} // namespace vantory
