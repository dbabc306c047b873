#pragma once

#include <string>
#include <string_view>

namespace vantory::testing {

// `bytes` with every byte outside printable ASCII written as \xNN, for test names and messages.
std::string escaped(std::string_view bytes);

} // namespace vantory::testing
