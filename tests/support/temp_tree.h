#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vantory::testing {

// A fresh folder under the system's temp folder, removed with everything in it on destruction.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string root_text() const { return root_.string(); }
    std::filesystem::path at(const std::string& relative) const { return root_ / relative; }

    // Creates parent folders as needed. Returns the full path.
    std::filesystem::path file(const std::string& relative, const std::string& content = "");
    std::filesystem::path file_of_size(const std::string& relative, std::uint64_t size);
    std::filesystem::path folder(const std::string& relative);
    std::filesystem::path link(const std::string& relative, const std::filesystem::path& target);
    // Sets the last-write time, in seconds since the Unix epoch (may be negative).
    void set_modified(const std::string& relative, std::int64_t seconds);

private:
    std::filesystem::path root_;
};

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
