#include "platform/reparse_point.h"

namespace vantory::platform {

ReparseHandling reparse_handling(std::uint32_t attributes, std::uint32_t tag) {
    // The tag means something only on a reparse point; elsewhere the field is left over.
    if ((attributes & reparse::attribute_reparse_point) == 0) {
        return ReparseHandling::UseFindData;
    }
    if (tag == reparse::tag_symbolic_link || tag == reparse::tag_mount_point) {
        return ReparseHandling::FollowLink;
    }
    return ReparseHandling::UseFindData;
}

} // namespace vantory::platform
