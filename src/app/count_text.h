#pragma once

#include <cstdint>
#include <string>

namespace vantory {

// A count with its digits in groups of three, as the screen shows counts that grow large:
// 1234567 gives "1,234,567".
std::string grouped_digits(std::uint64_t count);

// The grouped count and the noun, singular for exactly one: "1 file", "10,050 files".
std::string counted(std::uint64_t count, const char* one, const char* many);

} // namespace vantory
