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

// Reads a walk's progress every `interval` on a thread of its own and passes each changed reading
// to `report`, until `stop` is requested or the sampler is destroyed; the walk only stores its
// counters. The destructor waits for a report under way, so none comes after it.
class ProgressSampler {
public:
    using Report = std::function<void(ScanProgress::Snapshot)>;

    // If no thread can be started, nothing is reported and the walk goes on.
    ProgressSampler(const ScanProgress& progress, std::chrono::milliseconds interval,
                    const std::stop_token& stop, Report report) noexcept;
    ~ProgressSampler();
    ProgressSampler(const ProgressSampler&) = delete;
    ProgressSampler& operator=(const ProgressSampler&) = delete;

private:
    void sample(const ScanProgress& progress, std::chrono::milliseconds interval,
                const Report& report);
    void end();

    // A flag under a mutex rather than a wait on the stop token: mingw-w64's GCC 12 library can
    // miss the stop token's wake-up, which would delay the result by a whole interval.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ending_ = false;
    std::optional<std::stop_callback<std::function<void()>>> forward_stop_;
    std::thread thread_;
};

} // namespace vantory
