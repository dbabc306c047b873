#pragma once

#include <exception>
#include <string>

namespace vantory {

// The error text for an exception caught at the edge of a task or of the UI loop, which it must
// not cross: the exception's own words, "out of memory", or "unknown failure".
std::string failure_text(std::exception_ptr failure);

} // namespace vantory
