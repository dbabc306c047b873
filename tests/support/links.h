#pragma once

#include <filesystem>

namespace vantory::testing {

// Makes `link` a symbolic link to `target` (a relative target is taken from the link's folder).
// False when the system does not make one.
bool make_link(const std::filesystem::path& target, const std::filesystem::path& link);

// Whether this system makes symbolic links for the tests. Always on Linux; on Windows only in
// developer mode or with the symbolic-link privilege, and never under wine, whose call reports
// success and creates nothing.
bool links_work();

// For GTEST_SKIP() where links_work() is false.
inline constexpr const char* no_links_reason =
    "this system makes no symbolic links (Windows without developer mode or the privilege, or "
    "wine, whose CreateSymbolicLinkW creates nothing)";

} // namespace vantory::testing
