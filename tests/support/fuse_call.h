#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vantory::testing {

// The requests of the kernel's FUSE driver that the hanging file system can hold unanswered.
// Lookup names the entry looked up and Unlink the entry removed; the others name the node they
// are made on. stat() of a path looks up each of its names (and at times reads the attributes
// again); reading a folder opens it, then lists it.
enum class FuseCall { Lookup, GetAttr, OpenDir, ReadDir, Unlink };

inline constexpr std::array<std::string_view, 5> fuse_call_names{"lookup", "getattr", "opendir",
                                                                 "readdir", "unlink"};

constexpr std::string_view name_of(FuseCall call) {
    return fuse_call_names.at(static_cast<std::size_t>(call));
}

constexpr std::optional<FuseCall> fuse_call_named(std::string_view name) {
    for (std::size_t index = 0; index < fuse_call_names.size(); ++index) {
        if (fuse_call_names.at(index) == name) {
            return static_cast<FuseCall>(index);
        }
    }
    return std::nullopt;
}

} // namespace vantory::testing
