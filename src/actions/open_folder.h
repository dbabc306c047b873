#pragma once

#include <filesystem>
#include <optional>

namespace vantory {

// The path without its last component (the empty path for a bare name); nothing for the empty
// path or a bare root.
std::optional<std::filesystem::path> parent_folder(const std::filesystem::path& path);

// The path made absolute against the program's working folder; the empty path stands for that
// folder itself. A file manager cannot open a relative file URL. When the working folder cannot
// be found the path is given back as it is.
std::filesystem::path against_working_folder(const std::filesystem::path& path);

// The form of a system path to hand to the file manager: on Windows without the verbatim prefix
// wherever the plain form names the same folder, so the user meets the path as typed.
std::filesystem::path shell_form(const std::filesystem::path& path);

// Hands a path to the desktop's default handler (for a folder: the file manager). The window
// implements it; tests use a recording fake.
class DefaultHandler {
public:
    virtual ~DefaultHandler() = default;
    virtual bool open_with_default_handler(const std::filesystem::path& path) = 0;
};

} // namespace vantory
