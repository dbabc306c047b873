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

// Parses the arguments after the program name: an option's value is the next argument or follows
// '=' (--sort=Newest), "--" ends the options, and exactly one ROOT is required. Nothing for an
// unknown option or name (matched exactly, as the settings file spells them) or a missing value.
std::optional<ScanOptions> parse_scan_options(std::span<const std::string_view> args);

} // namespace vantory::tools
