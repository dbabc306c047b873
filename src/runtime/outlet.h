#pragma once

#include "app/message.h"

#include <functional>
#include <mutex>

namespace vantory {

// Where every task result goes, from any thread: to `deliver` until close(), nowhere after.
// It is the program's one shutdown switch for results: close() waits for a delivery under way,
// so once it returns nothing more reaches the receiver.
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
