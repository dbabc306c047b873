#pragma once

// Windows only: what a file replaced by a new one under its name should hand on to it, since a
// user would miss it: its attributes, its creation time and its access rules.

#include "platform/windows_api.h"

#include <memory>
#include <optional>

namespace vantory::platform {

class KeptProperties {
public:
    // Read through a handle with READ_CONTROL (GENERIC_READ or GENERIC_WRITE gives it); nothing
    // when the file's security descriptor or basic information cannot be read.
    static std::optional<KeptProperties> of(HANDLE file);

    // Gives them to the new file, opened with READ_CONTROL, WRITE_DAC and FILE_WRITE_ATTRIBUTES.
    // False when it has another owner than the old file (a user cannot give a file away) or
    // refuses the access rules or attributes: the new file would then lose them.
    bool give_to(HANDLE fresh) const;

private:
    struct FreeLocal {
        void operator()(void* memory) const { LocalFree(memory); }
    };

    FILE_BASIC_INFO basic_{};
    std::unique_ptr<void, FreeLocal> security_;
    PSID owner_ = nullptr;  // in security_
    PACL access_ = nullptr; // in security_; none is a null DACL, which allows everything
    bool access_protected_ = false;
};

} // namespace vantory::platform
