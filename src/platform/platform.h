#pragma once

#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The operating-system services the program needs, one implementation file per platform.
namespace vantory::platform {

// The per-user roaming application-data folder (Linux: $XDG_CONFIG_HOME when absolute, else
// $HOME/.config). Nothing when it cannot be determined.
std::optional<std::filesystem::path> config_folder();

// The user's profile folder (Linux: $HOME, else the password database's entry).
std::optional<std::filesystem::path> home_folder();

// The system's description of an error code, then " (os error N)".
std::string error_text(int code);

// Creates `folder` together with any missing parents; an existing folder is fine. Gives the
// system's error text on failure.
Result<void> create_folders(const std::filesystem::path& folder);

// Removes one file, never a folder. Gives the system's error text on failure.
Result<void> remove_file(const std::filesystem::path& path);

enum class PathKind { Missing, Folder, Other };

// What the path names, following links. Empty or malformed paths are Missing.
PathKind path_kind(const std::string& path);

// The program's command-line arguments after its own name, as UTF-8 text (on Windows taken from
// the UTF-16 command line, since `argv` there is in the ANSI code page).
std::vector<std::string> command_line_arguments(int argc, char** argv);

// A native path as UTF-8; ill-formed sequences become U+FFFD.
std::string path_to_text(const std::filesystem::path& path);

} // namespace vantory::platform
