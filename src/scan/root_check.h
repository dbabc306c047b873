#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantory {

// What the window's status line and vantory-scan both say when a scan cannot start at a root.
namespace root_error {
inline constexpr std::string_view missing = "Error: Path does not exist!";
inline constexpr std::string_view not_folder = "Error: Path is not a directory!";
} // namespace root_error

// Checked before a scan starts, since the walk itself reports nothing: the error text for a root
// that does not name a folder (after following links), or none when it does.
std::optional<std::string_view> check_scan_root(const std::string& root);

} // namespace vantory
