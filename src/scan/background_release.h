#pragma once

#include <functional>

namespace vantory {

// Runs `release` on a thread of its own, after the ones handed over before it. Freeing the
// memory of a list of millions of entries takes about 10 ms; done here it does not hold up the
// thread that let go of the list (the window's). Runs `release` at once when it cannot be handed
// over. `release` must not throw.
void release_in_background(std::function<void()> release) noexcept;

} // namespace vantory
