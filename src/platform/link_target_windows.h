#pragma once

// Windows only: the system calls link_target uses, replaceable so that tests can inject failures
// that wine or a local disk cannot produce.

#include "platform/windows_api.h"

#include <string>

namespace vantory::platform {

struct LinkCalls {
    // The entry's own attributes and reparse tag (the link itself, not followed), as a listing
    // reports them; FALSE when it cannot be read.
    BOOL (*entry_attributes)(const wchar_t* path, DWORD* attributes, DWORD* reparse_tag);
    // GetFinalPathNameByHandleW's shape.
    DWORD(WINAPI* final_path)(HANDLE file, LPWSTR buffer, DWORD size, DWORD flags);
};

LinkCalls& link_calls();

} // namespace vantory::platform
