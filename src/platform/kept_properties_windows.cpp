#include "platform/kept_properties_windows.h"

#include <aclapi.h>

namespace vantory::platform {

namespace {

// The attributes a new file can take over. Read-only is absent, since a read-only file is never
// written; compression, encryption and sparseness are set by other calls and not handed on.
constexpr DWORD handed_on_attributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

std::optional<KeptProperties> KeptProperties::of(HANDLE file) {
    KeptProperties kept;
    if (GetFileInformationByHandleEx(file, FileBasicInfo, &kept.basic_, sizeof kept.basic_) ==
        FALSE) {
        return std::nullopt;
    }
    PSECURITY_DESCRIPTOR security = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &kept.owner_,
                        nullptr, &kept.access_, nullptr, &security) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    kept.security_.reset(security);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (GetSecurityDescriptorControl(security, &control, &revision) == FALSE ||
        kept.owner_ == nullptr) {
        return std::nullopt;
    }
    kept.access_protected_ = (control & SE_DACL_PROTECTED) != 0;
    return kept;
}

bool KeptProperties::give_to(HANDLE fresh) const {
    PSID fresh_owner = nullptr;
    PSECURITY_DESCRIPTOR fresh_security = nullptr;
    if (GetSecurityInfo(fresh, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &fresh_owner, nullptr,
                        nullptr, nullptr, &fresh_security) != ERROR_SUCCESS) {
        return false;
    }
    const std::unique_ptr<void, FreeLocal> fresh_owned(fresh_security);
    if (fresh_owner == nullptr || EqualSid(fresh_owner, owner_) == FALSE) {
        return false;
    }
    // The old file's own rules; the inherited ones come from the folder, which is the same.
    const SECURITY_INFORMATION access =
        DACL_SECURITY_INFORMATION | (access_protected_ ? PROTECTED_DACL_SECURITY_INFORMATION
                                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
    if (SetSecurityInfo(fresh, SE_FILE_OBJECT, access, nullptr, nullptr, access_, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    FILE_BASIC_INFO basic{};
    basic.CreationTime = basic_.CreationTime; // zero times are left as they are
    // A new text is one a backup has not seen.
    basic.FileAttributes = (basic_.FileAttributes & handed_on_attributes) | FILE_ATTRIBUTE_ARCHIVE;
    return SetFileInformationByHandle(fresh, FileBasicInfo, &basic, sizeof basic) != FALSE;
}

} // namespace vantory::platform
