/*
 * Calls deliver_ with mutex_ held, so the callback must not call back into its Outlet.
 */
#include "runtime/outlet.h"

namespace vantory {

void Outlet::deliver(Message message) {
    const std::lock_guard lock(mutex_);
    if (open_) {
        deliver_(std::move(message));
    }
}

void Outlet::close() {
    const std::lock_guard lock(mutex_);
    open_ = false;
}

} // namespace vantory
