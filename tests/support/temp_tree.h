#pragma once

#include "platform/path_join.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vantory::testing {

// The separator the scanner puts between a folder's path and an entry's name.
using platform::path_separator;

// `relative` (written with '/') with the platform's separator.
std::string native_relative(const std::string& relative);

// A fresh folder under the system's temp folder, removed with everything in it on destruction.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string root_text() const { return root_.string(); }
    // `relative` is written with '/' on every platform.
    std::filesystem::path at(const std::string& relative) const;
    // The path text the scanner records for `relative` below the root.
    std::string text(const std::string& relative) const;

    // Creates parent folders as needed. Returns the full path.
    std::filesystem::path file(const std::string& relative, const std::string& content = "");
    std::filesystem::path file_of_size(const std::string& relative, std::uint64_t size);
    std::filesystem::path folder(const std::string& relative);
    // A symbolic link; throws where the system cannot make one (see links_work()).
    std::filesystem::path link(const std::string& relative, const std::filesystem::path& target);
    // Sets the last-write time, in seconds since the Unix epoch (may be negative).
    void set_modified(const std::string& relative, std::int64_t seconds);

private:
    std::filesystem::path root_;
};

// Creates `count` empty files named prefix00000, prefix00001, ... in `folder`, and the folder
// itself if need be.
void make_empty_files(const std::filesystem::path& folder, std::size_t count,
                      const std::string& prefix = "f", const std::string& suffix = ".txt");

// Sets `name` to `value`, or removes it when there is no value (an empty value on Windows
// removes the variable too: its C library cannot hold an empty one).
void set_env(const std::string& name, const std::optional<std::string>& value);

// Sets (or unsets) an environment variable for the lifetime of the guard.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

std::string read_file(const std::filesystem::path& path);

} // namespace vantory::testing
