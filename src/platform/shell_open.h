#pragma once

// Windows only: hands a path the Win32 rules would rewrite (a verbatim one) to the shell, which
// Qt's URL route cannot carry.

#include <string>

namespace vantory::platform {

// Asks the shell to open `path` with its default handler; true when it took the request.
bool shell_open(const std::wstring& path);

} // namespace vantory::platform
