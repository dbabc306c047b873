#pragma once

// Windows only: opening a path with the shell's default handler (for a folder, Explorer).

#include <functional>
#include <string>

namespace vantory::platform {

// Asks the shell to open `path` and waits until it has taken the request; true when it has.
bool open_with_shell(const std::wstring& path);

// Runs `open` (open_with_shell unless a test puts another in its place) on a thread of its own
// and returns at once: the shell can wait minutes on a share that stops answering, and no caller
// looks at the outcome. False when no thread could be started.
bool shell_open(std::wstring path, std::function<bool(const std::wstring&)> open = open_with_shell);

} // namespace vantory::platform
