#pragma once

// Windows only: the step of a save that moves the written temporary file to the target, with
// ReplaceFileW passed in so that tests can inject its rare failures.

#include "platform/result.h"
#include "platform/windows_api.h"

#include <string>

namespace vantory::platform {

// ReplaceFileW's shape: the file replaced, its replacement, and the name the replaced file moves
// to on the way.
using ReplaceCall = BOOL (*)(const wchar_t* replaced, const wchar_t* replacement,
                             const wchar_t* backup);

// The system's ReplaceFileW, which gives the new file the old one's attributes and ACLs.
BOOL replace_keeping_attributes(const wchar_t* replaced, const wchar_t* replacement,
                                const wchar_t* backup);

// Moves `temporary` over `target` (verbatim paths). Whatever `replace` answers, `target` ends
// with the old or the new text and the temporary and backup files are removed, unless the system
// refuses every way back.
Result<void> move_into_place(const std::wstring& target, const std::wstring& temporary,
                             bool target_exists, ReplaceCall replace);

} // namespace vantory::platform
