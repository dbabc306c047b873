#pragma once

#include "app/message.h"

#include <functional>

namespace vantory::ui {

// Where a screen hands the messages its controls produce.
using MessageSink = std::function<void(Message)>;

} // namespace vantory::ui
