#pragma once

#include "app/message.h"
#include "runtime/outlet.h"

#include <functional>

class QObject;

namespace vantory {

// Delivers each message to `handle` on `receiver`'s thread as a queued call through Qt's event
// loop, in the order posted; calls still queued when `receiver` is destroyed never run. Posting
// must end before `receiver` is destroyed (see Outlet::close).
Outlet::Deliver queued_delivery(QObject* receiver, std::function<void(Message)> handle);

} // namespace vantory
