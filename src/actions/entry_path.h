#pragma once

#include "platform/system_path.h"

#include <string>

namespace vantory {

// The entry a row's button acts on: its UTF-8 path text, shown to the user, and its system path,
// used by the file actions. Names that are not valid UTF-8 can share a text, never a system path.
struct EntryPath {
    std::string text;
    platform::SystemPath system;

    friend bool operator==(const EntryPath&, const EntryPath&) = default;
};

} // namespace vantory
