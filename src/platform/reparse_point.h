#pragma once

#include <cstdint>

namespace vantory::platform {

// Whether a listing follows an entry with these attributes and reparse tag: only symbolic links
// and junctions are followed. Other reparse points (cloud placeholders, deduplicated files) are
// described by their find data; opening them could fail or download the file.
enum class ReparseHandling { UseFindData, FollowLink };

// The system's values, spelled out so the rule is the same on every platform and testable.
namespace reparse {
inline constexpr std::uint32_t attribute_reparse_point = 0x400; // FILE_ATTRIBUTE_REPARSE_POINT
inline constexpr std::uint32_t tag_mount_point = 0xA0000003;    // IO_REPARSE_TAG_MOUNT_POINT
inline constexpr std::uint32_t tag_symbolic_link = 0xA000000C;  // IO_REPARSE_TAG_SYMLINK
} // namespace reparse

ReparseHandling reparse_handling(std::uint32_t attributes, std::uint32_t tag);

} // namespace vantory::platform
