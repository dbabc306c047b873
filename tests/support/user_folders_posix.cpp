/*
 * Redirects the user's folders on Linux by holding XDG_CONFIG_HOME and HOME in scoped members for
 * as long as the guard's state lives.
 */
#include "support/temp_tree.h"
#include "support/user_folders.h"

namespace vantory::testing {

struct ScopedUserFolders::State {
    std::string home;
    ScopedEnv config_home;
    ScopedEnv home_env;
};

ScopedUserFolders::ScopedUserFolders(const std::filesystem::path& roaming,
                                     const std::filesystem::path& home)
    : state_(new State{home.string(), ScopedEnv{"XDG_CONFIG_HOME", roaming.string()},
                       ScopedEnv{"HOME", home.string()}}) {}

ScopedUserFolders::~ScopedUserFolders() = default;

bool ScopedUserFolders::redirected() const {
    // A constant: unlike on Windows, the system is not asked back here.
    return true;
}

std::string ScopedUserFolders::home_text() const {
    return state_->home;
}

} // namespace vantory::testing
