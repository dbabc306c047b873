#pragma once

#include "scan/size_unit.h"
#include "scan/sort_order.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantory::tools {

// The command line of vantory-scan: [--filter TEXT] [--sort NAME] [--unit NAME] ROOT.
struct ScanOptions {
    std::string filter = "*";
    SortOrder sort = SortOrder::NameAZ;
    SizeUnit unit = SizeUnit::MB;
    std::string root;
};

inline constexpr std::string_view scan_usage =
    "usage: vantory-scan [--filter TEXT] [--sort NameAZ|NameZA|SizeLargest|SizeSmallest|Newest|"
    "Oldest] [--unit KB|MB|GB] ROOT";

// Parses the arguments after the program name. Each option takes its value as the next argument
// or after '=' (--sort=Newest); "--" ends the options. Exactly one ROOT is required. Nothing when
// the arguments are malformed: an unknown option, a missing value, an unknown sort or unit name
// (names are matched exactly, as the settings file spells them), no ROOT or more than one.
std::optional<ScanOptions> parse_scan_options(std::span<const std::string_view> args);

} // namespace vantory::tools
