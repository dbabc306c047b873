#pragma once

#include "app/app_state.h"
#include "app/message.h"
#include "app/task.h"

#include <cstddef>
#include <optional>

namespace vantory {

// Lists up to this long are sorted inside update(); longer ones on a worker thread (SortTask), so
// a sort never holds the UI thread for long.
inline constexpr std::size_t longest_list_sorted_at_once = 20'000;

// Applies one message to the state on the UI thread and gives back at most one task to run.
std::optional<Task> update(App& app, Message message);

} // namespace vantory
