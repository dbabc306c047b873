/*
 * Gives tests a private place on disk and controlled environment variables, and puts things back
 * when the guards go out of scope. TempTree creates its root in the constructor, and its methods
 * resolve paths written with '/' below that root through at(). ScopedEnv does the same for one
 * variable, through set_env. Setup that fails mostly throws, whereas cleanup ignores file system
 * errors.
 */
#include "support/temp_tree.h"

#ifdef _WIN32
#include "platform/verbatim_path.h"
#endif
#include "support/file_times.h"
#include "support/links.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vantory::testing {

namespace fs = std::filesystem;

std::string native_relative(const std::string& relative) {
    std::string text = relative;
    std::replace(text.begin(), text.end(), '/', path_separator);
    return text;
}

TempTree::TempTree() {
    // One generator serves all trees of the process, so successive trees draw different names.
    static std::mt19937_64 random{std::random_device{}()};
    const fs::path base = fs::temp_directory_path();
    // create_directory answers false for a name that is taken, so a folder of another run or
    // another test process is never shared.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("vantory-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            root_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no fresh temporary folder under " + base.string());
}

TempTree::~TempTree() {
    std::error_code ignored;
    // Tests may leave read-only folders and files behind; give the owner access back first.
    for (auto it = fs::recursive_directory_iterator(
             root_, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Setting permissions follows links, so a link is skipped to leave its target alone, which
        // may lie outside the tree.
        if (!it->is_symlink(ignored)) {
            // This happens before the loop's increment descends, so a folder that was closed to
            // its owner can be entered on the next step.
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
#ifdef _WIN32
    // Names such as "a." and folders past 260 characters can be removed only by their verbatim
    // paths.
    fs::remove_all(fs::path(platform::verbatim_path(root_.native())), ignored);
#else
    fs::remove_all(root_, ignored);
#endif
}

fs::path TempTree::at(const std::string& relative) const {
    return root_ / native_relative(relative);
}

std::string TempTree::text(const std::string& relative) const {
    // Joined as text, so an empty `relative` leaves a separator at the end.
    return root_text() + path_separator + native_relative(relative);
}

fs::path TempTree::file(const std::string& relative, const std::string& content) {
    fs::path path = at(relative);
    fs::create_directories(path.parent_path());
    // Binary mode keeps "\n" as one byte on Windows, so the file's size equals that of `content`.
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path;
}

fs::path TempTree::file_of_size(const std::string& relative, std::uint64_t size) {
    fs::path path = file(relative);
    // Growing the empty file fills it with zero bytes, so no content of that size has to be held
    // in memory.
    fs::resize_file(path, size);
    return path;
}

fs::path TempTree::folder(const std::string& relative) {
    fs::path path = at(relative);
    fs::create_directories(path);
    return path;
}

fs::path TempTree::link(const std::string& relative, const fs::path& target) {
    fs::path path = at(relative);
    fs::create_directories(path.parent_path());
    // The target is handed on unchanged and is not resolved against the root.
    if (!make_link(target, path)) {
        throw std::runtime_error("cannot create the link " + path.string());
    }
    return path;
}

void TempTree::set_modified(const std::string& relative, std::int64_t seconds) {
    set_last_write_time(at(relative), std::chrono::sys_time<std::chrono::nanoseconds>(
                                          std::chrono::seconds(seconds)));
}

void make_empty_files(const fs::path& folder, std::size_t count, const std::string& prefix,
                      const std::string& suffix) {
    fs::create_directories(folder);
    char number[24];
    for (std::size_t i = 0; i < count; ++i) {
        // Five digits make name order equal number order up to 99999: 7 gives f00007.txt. The
        // buffer has room for the 20 digits of the largest 64-bit count.
        std::snprintf(number, sizeof number, "%05zu", i);
        const fs::path path = folder / (prefix + number + suffix);
        // The stream is a temporary that closes within this statement, so large counts do not run
        // out of open files.
        if (!std::ofstream(path, std::ios::binary)) {
            throw std::runtime_error("cannot create " + path.string());
        }
    }
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
#endif
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    // The old value is copied before set_env runs, because changing the environment may invalidate
    // the pointer from getenv. A variable that was not set leaves previous_ empty, and the
    // destructor then removes it again.
    if (const char* old = std::getenv(name_.c_str())) {
        previous_ = old;
    }
    set_env(name_, value);
}

ScopedEnv::~ScopedEnv() {
    set_env(name_, previous_);
}

// A file that cannot be opened gives the empty text, the same as an empty file.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace vantory::testing
