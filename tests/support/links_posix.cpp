/*
 * Makes links through the standard library and turns any error, such as a name already taken, into
 * false.
 */
#include "support/links.h"

#include <system_error>

namespace vantory::testing {

bool make_link(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

bool links_work() {
    return true;
}

} // namespace vantory::testing
