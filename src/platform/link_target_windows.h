#pragma once

// Windows only: the system calls through which link_target learns whether an entry is a link and
// where it leads. The program always uses the system's own; a test puts in answers that it
// cannot make wine or a local disk give (a link whose final path the system cannot name), and
// puts the system's own back when it is done.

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
