#include "support/unprivileged_posix.h"

#include <chrono>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace vantory::testing {

bool running_as_root() {
    return geteuid() == 0;
}

std::optional<UserIds> unprivileged_user() {
    if (!running_as_root()) {
        return UserIds{geteuid(), getegid()};
    }
    const passwd* nobody = getpwnam("nobody");
    // A system without this account gives nothing, and run_unprivileged then returns without
    // forking.
    if (nobody == nullptr) {
        return std::nullopt;
    }
    return UserIds{nobody->pw_uid, nobody->pw_gid};
}

namespace {

// Waits a few seconds at most for this process to run no thread but the calling one. A scan's
// reading threads end on their own soon after it returns, and under ThreadSanitizer a child
// forked while other threads run may start none of its own.
void wait_for_other_threads_to_end() {
#ifdef __linux__
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < give_up) {
        std::error_code error;
        std::size_t threads = 0;
        for (std::filesystem::directory_iterator task("/proc/self/task", error), end;
             !error && task != end; task.increment(error)) {
            ++threads;
        }
        if (error || threads <= 1) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
#endif
}

// `user`: the one the child takes on, or nothing to keep the current one.
std::optional<std::string> run_forked(const std::function<std::string()>& body,
                                      const std::optional<UserIds>& user) {
    wait_for_other_threads_to_end();
    int channel[2];
    if (pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(channel[0]);
        if (user && running_as_root() &&
            (setgroups(0, nullptr) != 0 || setgid(user->group) != 0 || setuid(user->user) != 0)) {
            _exit(2);
        }
        const std::string answer = body();
        std::size_t sent = 0;
        while (sent < answer.size()) {
            const ssize_t written = write(channel[1], answer.data() + sent, answer.size() - sent);
            if (written <= 0) {
                _exit(3);
            }
            sent += static_cast<std::size_t>(written);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string answer;
    char buffer[4096];
    ssize_t received = 0;
    while ((received = read(channel[0], buffer, sizeof buffer)) > 0) {
        answer.append(buffer, static_cast<std::size_t>(received));
    }
    close(channel[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return answer;
}

} // namespace

std::optional<std::string> run_unprivileged(const std::function<std::string()>& body) {
    const std::optional<UserIds> user = unprivileged_user();
    if (!user) {
        return std::nullopt;
    }
    return run_forked(body, user);
}

std::optional<std::string> run_in_child(const std::function<std::string()>& body) {
    return run_forked(body, std::nullopt);
}

} // namespace vantory::testing
