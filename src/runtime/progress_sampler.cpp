#include "runtime/progress_sampler.h"

#include <system_error>
#include <utility>

namespace vantory {

ProgressSampler::ProgressSampler(const ScanProgress& progress, std::chrono::milliseconds interval,
                                 const std::stop_token& stop, Report report) noexcept {
    forward_stop_.emplace(stop, [this] { end(); });
    try {
        thread_ = std::thread([this, &progress, interval, report = std::move(report)] {
            sample(progress, interval, report);
        });
    } catch (const std::system_error&) {
        // The walk goes on without reports.
    }
}

ProgressSampler::~ProgressSampler() {
    // Unregistered first, so a stop request from another thread cannot reach a sampler being
    // destroyed.
    forward_stop_.reset();
    end();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ProgressSampler::end() {
    const std::lock_guard lock(mutex_);
    ending_ = true;
    wake_.notify_all();
}

void ProgressSampler::sample(const ScanProgress& progress, std::chrono::milliseconds interval,
                             const Report& report) {
    ScanProgress::Snapshot last;
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, interval, [this] { return ending_; })) {
        // Unlocked, so a stop request never waits for a report.
        lock.unlock();
        ScanProgress::Snapshot now = progress.snapshot();
        // A walk blocked in the system reads nothing new, and the window need not redraw.
        if (now != last) {
            last = now;
            report(std::move(now));
        }
        lock.lock();
    }
}

} // namespace vantory
