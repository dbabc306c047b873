#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vantory {

enum class SizeUnit { KB, MB, GB };

inline constexpr std::array<SizeUnit, 3> all_size_units{SizeUnit::KB, SizeUnit::MB, SizeUnit::GB};

// The label is shown in the window and is also the name stored in the settings file.
constexpr std::string_view label(SizeUnit unit) {
    switch (unit) {
    case SizeUnit::KB:
        return "KB";
    case SizeUnit::MB:
        return "MB";
    case SizeUnit::GB:
        return "GB";
    }
    return "MB";
}

constexpr std::string_view name(SizeUnit unit) {
    return label(unit);
}

// Exact, case-sensitive match of a stored name.
constexpr std::optional<SizeUnit> size_unit_from_name(std::string_view text) {
    for (SizeUnit unit : all_size_units) {
        if (name(unit) == text) {
            return unit;
        }
    }
    return std::nullopt;
}

} // namespace vantory
