/*
 * Runs reparse_handling over a table of attribute and tag pairs. FollowLink is expected only where
 * the reparse attribute comes with the symbolic link or mount point tag; the other rows expect
 * UseFindData.
 */
#include "platform/reparse_point.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace vantory::platform {
namespace {

// Rows are filled by position, and attributes and tag have the same type, so swapping them would
// compile without a warning.
struct ReparseCase {
    const char* what;
    std::uint32_t attributes;
    std::uint32_t tag;
    ReparseHandling expected;
};

TEST(ReparseHandling, FollowsOnlySymbolicLinksAndJunctions) {
    constexpr std::uint32_t directory = 0x10;
    // The variable may share the namespace's name: lookup before "::" ignores variables, so the
    // initializer still finds the namespace.
    constexpr std::uint32_t reparse = reparse::attribute_reparse_point;
    constexpr std::uint32_t offline_recall = 0x00400000; // FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS
    // The third row has a link tag but no reparse attribute, so the tag must be ignored. The
    // folder bit makes no difference: links to files and to folders are both followed.
    const std::vector<ReparseCase> cases = {
        {"plain file", 0x20, 0, ReparseHandling::UseFindData},
        {"plain folder", directory, 0, ReparseHandling::UseFindData},
        {"tag field left over on a plain entry", 0x20, reparse::tag_symbolic_link,
         ReparseHandling::UseFindData},
        {"symbolic link to a file", reparse, reparse::tag_symbolic_link,
         ReparseHandling::FollowLink},
        {"symbolic link to a folder", reparse | directory, reparse::tag_symbolic_link,
         ReparseHandling::FollowLink},
        {"junction", reparse | directory, reparse::tag_mount_point, ReparseHandling::FollowLink},
        {"app execution alias", reparse, 0x8000001B, ReparseHandling::UseFindData},
        {"cloud placeholder file", reparse | offline_recall, 0x9000001A,
         ReparseHandling::UseFindData},
        {"cloud placeholder folder", reparse | directory, 0x9000701A, ReparseHandling::UseFindData},
        {"deduplicated file", reparse, 0x80000013, ReparseHandling::UseFindData},
        {"compressed system file", reparse, 0x80000017, ReparseHandling::UseFindData},
        {"Unix socket", reparse, 0x80000023, ReparseHandling::UseFindData},
        {"WSL symbolic link, which Win32 cannot open", reparse, 0xA000001D,
         ReparseHandling::UseFindData},
    };
    for (const ReparseCase& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(reparse_handling(each.attributes, each.tag), each.expected);
    }
}

} // namespace
} // namespace vantory::platform
