#pragma once

#include "app/message.h"
#include "runtime/outlet.h"

#include <functional>

class QObject;

namespace vantory {

// Delivers each message to `handle` on the thread of `receiver`, one at a time and in the order
// posted, as a queued call through Qt's event queue; a call still queued when the receiver is
// destroyed never runs. Posting must end before the receiver goes (see Outlet::close).
Outlet::Deliver queued_delivery(QObject* receiver, std::function<void(Message)> handle);

} // namespace vantory
