#pragma once

#include "app/app_state.h"
#include "app/message.h"
#include "app/task.h"

#include <optional>

namespace vantory {

// Applies one message to the state on the UI thread and gives back at most one task to run.
std::optional<Task> update(App& app, Message message);

} // namespace vantory
