#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace vantory::testing {

// Points the user's roaming application-data folder (where the settings live) and, where a test
// may move it, the profile folder at folders of the test, for the guard's lifetime. Linux: the
// XDG_CONFIG_HOME and HOME variables. Windows: the user's registry hive is replaced, for this
// process only, by a scratch key that names `roaming`; the profile folder stays where it is.
// One guard at a time: on Windows the end of a guard gives the process the real hive back.
class ScopedUserFolders {
public:
    ScopedUserFolders(const std::filesystem::path& roaming, const std::filesystem::path& home);
    ~ScopedUserFolders();
    ScopedUserFolders(const ScopedUserFolders&) = delete;
    ScopedUserFolders& operator=(const ScopedUserFolders&) = delete;

    // Whether the system now answers `roaming`. When not, a test must not save: the user's real
    // settings would be replaced.
    bool redirected() const;

    // The profile folder's text as the program should now see it: `home` on Linux, on Windows
    // the system's USERPROFILE.
    std::string home_text() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

inline constexpr const char* not_redirected_reason =
    "the system still answers the real roaming folder; saving would replace the user's settings";

} // namespace vantory::testing
