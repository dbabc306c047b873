#pragma once

// Windows only. The Win32 layer rewrites every plain path before the file system sees it: a last
// component loses its trailing dots and spaces, a middle one a single trailing dot, "nul" or
// "aux.txt" become devices, and past 260 characters the path fails. A verbatim path
// ("\\?\C:\…", "\\?\UNC\server\share\…") reaches the file system as it stands. Every file
// operation of the program takes its path through verbatim_path, so a row always acts on the
// entry it shows and a deep folder is listed like any other.

#include <string>
#include <string_view>

namespace vantory::platform {

// The verbatim form of `path`: a path that is verbatim already ("\\?\", "\??\") is kept as it
// is; any other is made absolute against the current folder, with the Win32 rules applied this
// once, and given the prefix. A device path ("\\.\C:\x") is no exception: Win32 rewrites it
// too, so it gets the rules once and "\\?\" in place of "\\.\". Empty for the empty path and for
// a path holding a NUL unit, which names no file (the system would read it only up to the NUL).
std::wstring verbatim_path(std::wstring_view path);

// Whether a path in the system's namespace names a device itself rather than an entry on one:
// "\\?\C:" is the volume, "\\?\C:\" its root folder; "\\.\PhysicalDrive0" a disk. Such a
// path is never a folder to list, whatever opening it would say.
bool names_a_device(std::wstring_view system_path);

// The prefix rule alone, on a path that is already absolute: "C:\x" gives "\\?\C:\x",
// "\\server\share\x" gives "\\?\UNC\server\share\x"; anything else (a verbatim or device path,
// or a form the rule does not know) is given back unchanged.
std::wstring verbatim_from_full_path(std::wstring_view full_path);

// A full path as the system names an entry (a folder chosen in the picker), in the form that
// names the same entry when it is read as typed text: the path itself where the Win32 rules
// leave it as it stands, else its verbatim form ("C:\Data\dir." gives "\\?\C:\Data\dir.",
// which the rules would make "C:\Data\dir").
std::wstring exact_typed_form(std::wstring_view full_path);

// Whether `path` carries the verbatim prefix "\\?\".
bool is_verbatim(std::wstring_view path);

// The inverse of the prefix rule: "\\?\C:\x" gives "C:\x", "\\?\UNC\server\share\x" gives
// "\\server\share\x"; any other path is given back unchanged.
std::wstring without_verbatim_prefix(std::wstring_view path);

// The form to hand to the shell (the file manager): without the prefix when the plain form
// names the same entry (the Win32 rules leave it as it is and it fits in 260 units), so the user
// sees the path as typed; else the verbatim form, the only one that names the entry.
std::wstring shell_path(std::wstring_view path);

} // namespace vantory::platform
