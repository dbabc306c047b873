/*
 * Gives each sort order one text to show and one to store, and turns a stored text back into its
 * order by comparing it with name() of the entries in all_sort_orders. Nothing here keeps state.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vantory {

enum class SortOrder { NameAZ, NameZA, SizeLargest, SizeSmallest, Newest, Oldest };

// The lookup by name walks this array, so an enumerator left out of it could be stored but not
// read back.
inline constexpr std::array<SortOrder, 6> all_sort_orders{
    SortOrder::NameAZ,       SortOrder::NameZA, SortOrder::SizeLargest,
    SortOrder::SizeSmallest, SortOrder::Newest, SortOrder::Oldest};

// The text shown in the order pick lists.
constexpr std::string_view label(SortOrder order) {
    switch (order) {
    case SortOrder::NameAZ:
        return "Name (A-Z)";
    case SortOrder::NameZA:
        return "Name (Z-A)";
    case SortOrder::SizeLargest:
        return "Size (Largest First)";
    case SortOrder::SizeSmallest:
        return "Size (Smallest First)";
    case SortOrder::Newest:
        return "Date (Newest First)";
    case SortOrder::Oldest:
        return "Date (Oldest First)";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Name (A-Z)";
}

// The enumerator's own spelling, as stored in the settings file.
constexpr std::string_view name(SortOrder order) {
    switch (order) {
    case SortOrder::NameAZ:
        return "NameAZ";
    case SortOrder::NameZA:
        return "NameZA";
    case SortOrder::SizeLargest:
        return "SizeLargest";
    case SortOrder::SizeSmallest:
        return "SizeSmallest";
    case SortOrder::Newest:
        return "Newest";
    case SortOrder::Oldest:
        return "Oldest";
    }
    return "NameAZ";
}

// Exact, case-sensitive match of a stored name.
constexpr std::optional<SortOrder> sort_order_from_name(std::string_view text) {
    // "Newest" matches on the fifth pass; "newest" matches on none and gives nothing.
    for (SortOrder order : all_sort_orders) {
        if (name(order) == text) {
            return order;
        }
    }
    return std::nullopt;
}

} // namespace vantory
