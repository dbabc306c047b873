#pragma once

#include "app/app_state.h"
#include "app/task.h"
#include "support/debug_text.h"

#include <ostream>

// Readable failure output for the state, messages and tasks.
namespace vantory {

void PrintTo(const App& app, std::ostream* out);
void PrintTo(const Task& task, std::ostream* out);
inline void PrintTo(const Message& message, std::ostream* out) {
    *out << debug_text(message);
}

} // namespace vantory
