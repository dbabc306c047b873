#pragma once

#include "platform/system_path.h"

#include <string>

namespace vantory {

// The entry a row's button acts on: its path text, which the status line names, and the
// system's own path of that same entry, which the file actions use. Two entries can share a
// text when a name is not valid text; never a system path.
struct EntryPath {
    std::string text;
    platform::SystemPath system;

    friend bool operator==(const EntryPath&, const EntryPath&) = default;
};

} // namespace vantory
