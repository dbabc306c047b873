#pragma once

// POSIX only.

namespace vantory::platform {

// The calls through which a save flushes its file to the disk and renames it over the old one.
// The program always uses the system's own. A test puts in answers that it cannot make a
// working disk give (a flush that fails, a rename refused for a bind-mounted file), and puts
// the system's own back when it is done.
struct SaveSystemCalls {
    int (*flush)(int descriptor);
    int (*rename)(const char* from, const char* to);
};

SaveSystemCalls& save_system_calls();

} // namespace vantory::platform
