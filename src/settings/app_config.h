#pragma once

#include "scan/size_unit.h"
#include "scan/sort_order.h"

#include <string>

namespace vantory {

// The persisted preferences. Field order is also the key order in the settings file.
struct AppConfig {
    std::string scan_filter = "*";
    SizeUnit unit = SizeUnit::MB;
    std::string default_path; // empty: start in the home folder
    SortOrder default_sort = SortOrder::NameAZ;

    friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

} // namespace vantory
