/*
 * Walks the arguments once, left to right, over a ScanOptions that starts from its defaults, and
 * returns nothing at the first malformed one. A repeated option keeps its last value; a second
 * root is refused.
 */
#include "tools/scan_options.h"

#include <cstddef>

namespace vantory::tools {

std::optional<ScanOptions> parse_scan_options(std::span<const std::string_view> args) {
    ScanOptions options;
    bool have_root = false;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // One dash makes no option: -x is taken as the root, and so is an empty argument.
        if (options_ended || !arg.starts_with("--")) {
            if (have_root) {
                return std::nullopt;
            }
            options.root = std::string(arg);
            have_root = true;
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        std::string_view key = arg;
        std::optional<std::string_view> value;
        // Splits at the first '=' only: --filter=a=b gives a=b, and --filter= gives an empty
        // value, not a missing one.
        if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
            key = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // Taken whatever it looks like: --filter -- sets the filter to -- and the options go
            // on.
            value = args[++i];
        }
        if (!value) {
            return std::nullopt;
        }
        if (key == "--filter") {
            options.filter = std::string(*value);
        } else if (key == "--sort") {
            const auto order = sort_order_from_name(*value);
            if (!order) {
                return std::nullopt;
            }
            options.sort = *order;
        } else if (key == "--unit") {
            const auto unit = size_unit_from_name(*value);
            if (!unit) {
                return std::nullopt;
            }
            options.unit = *unit;
        } else {
            return std::nullopt;
        }
    }
    if (!have_root) {
        return std::nullopt;
    }
    return options;
}

} // namespace vantory::tools
