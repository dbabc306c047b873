#pragma once

#include <filesystem>
#include <optional>

namespace vantory {

// The path without its last component (the empty path for a bare name); nothing for the empty
// path or a bare root.
std::optional<std::filesystem::path> parent_folder(const std::filesystem::path& path);

// The path made absolute against the working folder (the empty path is the working folder), since
// a file manager cannot open a relative URL; unchanged when the working folder is unknown.
std::filesystem::path against_working_folder(const std::filesystem::path& path);

// The path to hand to the file manager: on Windows without the verbatim prefix where the plain
// form names the same folder.
std::filesystem::path shell_form(const std::filesystem::path& path);

// Opens a path with the desktop's default handler (the file manager for a folder).
class DefaultHandler {
public:
    virtual ~DefaultHandler() = default;
    virtual bool open_with_default_handler(const std::filesystem::path& path) = 0;
};

} // namespace vantory
