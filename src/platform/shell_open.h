#pragma once

// Windows only: opens a verbatim path with the shell, which Qt's URL route cannot carry.

#include <string>

namespace vantory::platform {

// Asks the shell to open `path` with its default handler; true when it took the request.
bool shell_open(const std::wstring& path);

} // namespace vantory::platform
