/*
 * Formats counts as comma-grouped decimal text, alone or with a noun.
 */
#include "app/count_text.h"

#include <cstddef>

namespace vantory {

std::string grouped_digits(std::uint64_t count) {
    std::string digits = std::to_string(count);
    // Signed, as a single digit starts at -2; going leftwards keeps the remaining positions valid.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits;
}

std::string counted(std::uint64_t count, const char* one, const char* many) {
    // Zero takes the plural.
    return grouped_digits(count) + " " + (count == 1 ? one : many);
}

} // namespace vantory
