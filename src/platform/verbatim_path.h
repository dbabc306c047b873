#pragma once

// Windows only. Win32 normalises plain paths (trailing dots and spaces dropped, "nul" made a
// device, a 260-character limit); a verbatim path ("\\?\C:\…") reaches the file system unchanged,
// so every file operation of the program uses one.

#include <string>
#include <string_view>

namespace vantory::platform {

// The verbatim form of `path`: kept when already verbatim ("\\?\", "\??\"), else made absolute
// with the Win32 rules applied once and given the prefix (a device path "\\.\" too). Empty for
// the empty path and for a path holding a NUL.
std::wstring verbatim_path(std::wstring_view path);

// Whether a system path names a device itself ("\\?\C:", "\\.\PhysicalDrive0") rather than an
// entry on one ("\\?\C:\"); such a path is never listed as a folder.
bool names_a_device(std::wstring_view system_path);

// The prefix rule alone, on a path that is already absolute: "C:\x" gives "\\?\C:\x",
// "\\server\share\x" gives "\\?\UNC\server\share\x"; anything else (a verbatim or device path,
// or a form the rule does not know) is given back unchanged.
std::wstring verbatim_from_full_path(std::wstring_view full_path);

// A full path in the form that names the same entry when read as typed text: unchanged where the
// Win32 rules keep it, else verbatim ("C:\Data\dir." gives "\\?\C:\Data\dir.").
std::wstring exact_typed_form(std::wstring_view full_path);

// Whether `path` carries the verbatim prefix "\\?\".
bool is_verbatim(std::wstring_view path);

// The inverse of the prefix rule: "\\?\C:\x" gives "C:\x", "\\?\UNC\server\share\x" gives
// "\\server\share\x"; any other path is given back unchanged.
std::wstring without_verbatim_prefix(std::wstring_view path);

// The form to hand to the shell: without the prefix when the plain form names the same entry
// (unchanged by the Win32 rules and under 260 units), else verbatim.
std::wstring shell_path(std::wstring_view path);

} // namespace vantory::platform
