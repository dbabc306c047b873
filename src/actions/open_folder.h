#pragma once

#include <optional>
#include <string>

namespace vantory {

// The path without its last component (the empty text for a bare name); nothing for the empty
// text or a bare root.
std::optional<std::string> parent_folder(const std::string& path);

// Hands a path to the desktop's default handler (for a folder: the file manager). The window
// implements it; tests use a recording fake.
class DefaultHandler {
public:
    virtual ~DefaultHandler() = default;
    virtual bool open_with_default_handler(const std::string& path) = 0;
};

} // namespace vantory
