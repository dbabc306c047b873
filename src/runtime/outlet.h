#pragma once

#include "app/message.h"

#include <functional>
#include <mutex>

namespace vantory {

// Passes task results from any thread to `deliver` until close(). The one shutdown switch for
// results: close() waits for a delivery under way, so nothing is delivered after it returns.
class Outlet {
public:
    using Deliver = std::function<void(Message)>;

    explicit Outlet(Deliver deliver) : deliver_(std::move(deliver)) {}

    void deliver(Message message);
    void close();

private:
    std::mutex mutex_;
    bool open_ = true;
    Deliver deliver_;
};

} // namespace vantory
