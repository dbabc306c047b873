#pragma once

#include <cstdint>

namespace vantory::platform {

// What a listing does with an entry whose find data carries these attributes and, for a reparse
// point, this tag. Links are followed: only symbolic links and mount points (junctions) lead
// elsewhere. Every other reparse point (cloud placeholders, deduplicated or compressed system
// files, app execution aliases, Unix sockets) is an entry in its own right that the find data
// already describes; opening it could fail, or fetch a file from the network, for nothing.
enum class ReparseHandling { UseFindData, FollowLink };

// The system's values, spelled out so the rule is the same on every platform and testable.
namespace reparse {
inline constexpr std::uint32_t attribute_reparse_point = 0x400; // FILE_ATTRIBUTE_REPARSE_POINT
inline constexpr std::uint32_t tag_mount_point = 0xA0000003;    // IO_REPARSE_TAG_MOUNT_POINT
inline constexpr std::uint32_t tag_symbolic_link = 0xA000000C;  // IO_REPARSE_TAG_SYMLINK
} // namespace reparse

ReparseHandling reparse_handling(std::uint32_t attributes, std::uint32_t tag);

} // namespace vantory::platform
