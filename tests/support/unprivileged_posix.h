#pragma once

// POSIX only: permission bits stop no process of root, and the tests run as root.

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace vantory::testing {

// The user that run_unprivileged runs as: "nobody" when the tests run as root, else the
// current user.
struct UserIds {
    uid_t user;
    gid_t group;
};
std::optional<UserIds> unprivileged_user();

// Whether the tests run as root, and can therefore hand files to other users.
bool running_as_root();

// Runs `body` in a child process as unprivileged_user() and gives back the text it returns.
// Nothing when the child could not take that user or did not end normally.
std::optional<std::string> run_unprivileged(const std::function<std::string()>& body);

// Runs `body` in a child process as the current user, for what must not touch the test process
// (ending abruptly, entering namespaces of its own). Nothing when it did not end normally.
std::optional<std::string> run_in_child(const std::function<std::string()>& body);

} // namespace vantory::testing
