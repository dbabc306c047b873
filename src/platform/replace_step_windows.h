#pragma once

// Windows only: the step of a save that puts the fully written temporary file in the target's
// place. A file of its own so that tests can hand it the rare failures of ReplaceFileW, which a
// test cannot make the file system produce.

#include "platform/result.h"
#include "platform/windows_api.h"

#include <string>

namespace vantory::platform {

// ReplaceFileW's shape: the file replaced, its replacement, and the name the replaced file moves
// to on the way.
using ReplaceCall = BOOL (*)(const wchar_t* replaced, const wchar_t* replacement,
                             const wchar_t* backup);

// The system's ReplaceFileW, keeping the old file's attributes and security on the new one.
BOOL replace_keeping_attributes(const wchar_t* replaced, const wchar_t* replacement,
                                const wchar_t* backup);

// Moves `temporary` to `target` (both verbatim paths) and ends, whatever `replace` answers, with
// exactly one file at `target` holding either the old or the new text, and neither the
// temporary file nor the backup left behind, unless the system refuses every way back. The
// backup gets a free name beside the target that no clean-up of leftovers removes. When
// `target` does not exist a plain move serves.
Result<void> move_into_place(const std::wstring& target, const std::wstring& temporary,
                             bool target_exists, ReplaceCall replace);

} // namespace vantory::platform
