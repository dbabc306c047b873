/*
 * Runs the FUSE server as a child process and exchanges text lines with it over one socket pair.
 * The constructor waits for the server's first answer and leaves a text in failure_ when there is
 * no mount, after which send refuses every command. hang and release send a command and wait for
 * its confirmation. read_until does all the reading and note turns each line into the state these
 * waits test, so that state changes only while some call is reading.
 */
#include "support/hanging_mount.h"

#include "support/waiting.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace vantory::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Takes the code as an argument because posix_spawn returns its error instead of setting errno.
std::string system_error_text(int code) {
    return std::generic_category().message(code);
}

} // namespace

HangingMount::HangingMount(std::filesystem::path mount_point,
                           const std::vector<std::string>& entries)
    : mount_point_(std::move(mount_point)) {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        failure_ = "FUSE cannot be used here: /dev/fuse: " + system_error_text(errno);
        return;
    }
    int ends[2];
    // Close-on-exec keeps ends[0] out of the server; holding a copy of it, the server would never
    // see its input end when this process dies.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        failure_ = "no socket to the FUSE server: " + system_error_text(errno);
        return;
    }
    std::vector<std::string> arguments{VANTORY_HANGING_FUSE, std::to_string(hold_limit_ms),
                                       mount_point_.string()};
    arguments.insert(arguments.end(), entries.begin(), entries.end());
    // These pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies, which the server keeps as its input and output.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const int spawned =
        ::posix_spawn(&server_, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // With ends[1] closed on this side, the server's exit shows as the end of the data on
    // channel_.
    channel_ = ends[0];
    if (spawned != 0) {
        // Keeps the destructor from waiting for or killing a process that was never started.
        server_ = -1;
        failure_ = "could not start " + arguments.front() + ": " + system_error_text(spawned);
        return;
    }
    std::string answer;
    const bool answered = read_until([&] { return !answer.empty(); }, &answer);
    if (!answered) {
        failure_ = "the FUSE server did not say whether it could mount";
    } else if (answer != "ready") {
        failure_ = "FUSE cannot be mounted here: " + answer;
    }
}

HangingMount::~HangingMount() {
    if (server_ > 0) {
        // The server answers what it holds, unmounts and ends; should it not, killing it closes
        // its FUSE device, which ends every request still waiting with an error.
        static_cast<void>(send("quit"));
        int status = 0;
        const auto give_up = Clock::now() + wait_deadline;
        // waitpid gives 0 while the server still runs, so both its end and an error leave the
        // loop.
        while (::waitpid(server_, &status, WNOHANG) == 0) {
            if (Clock::now() > give_up) {
                ::kill(server_, SIGKILL);
                ::waitpid(server_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // What the server said last, up to the end of its output: whether a hold expired.
        static_cast<void>(read_until([] { return false; }));
    }
    if (channel_ >= 0) {
        ::close(channel_);
    }
    // Left mounted only by a server that died: lazily, so a folder still open there is no obstacle.
    ::umount2(mount_point_.c_str(), MNT_DETACH);
    // Tested this late because the last read above may be what sets it.
    if (expired_) {
        std::fprintf(stderr,
                     "A request to the FUSE mount at %s was held %d ms and then answered by its "
                     "server: the code under test blocked what should have released it.\n",
                     mount_point_.c_str(), hold_limit_ms);
    }
}

bool HangingMount::hang(FuseCall call, const std::string& path) {
    // Counted before sending: with 2 confirmations so far, the wait ends at the third.
    const int confirmed = confirmations_;
    return send("hang " + std::string(name_of(call)) + " " + path) &&
           read_until([&] { return confirmations_ > confirmed; });
}

bool HangingMount::wait_until_held(FuseCall call, const std::string& path) {
    // A request noted since the last release or expiry counts too, so this may return without
    // reading.
    return read_until([&] { return held_.count({call, path}) > 0; });
}

bool HangingMount::release() {
    const int confirmed = confirmations_;
    if (!send("release") || !read_until([&] { return confirmations_ > confirmed; })) {
        return false;
    }
    // Cleared only after the confirmation, when the "held" lines written before it have been read
    // as well.
    held_.clear();
    return true;
}

bool HangingMount::send(const std::string& line) {
    if (channel_ < 0 || failure_) {
        return false;
    }
    const std::string text = line + "\n";
    // MSG_NOSIGNAL: a server that is gone must not end the test with SIGPIPE.
    return ::send(channel_, text.data(), text.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(text.size());
}

template <class Done> bool HangingMount::read_until(Done done, std::string* other) {
    const auto give_up = Clock::now() + wait_deadline;
    // Tested after each line, so lines behind the awaited one stay in unread_ for the next call.
    while (!done()) {
        const std::size_t end = unread_.find('\n');
        if (end != std::string::npos) {
            const std::string line = unread_.substr(0, end);
            unread_.erase(0, end + 1);
            note(line, other);
            continue;
        }
        // Worked out anew each round, so signals and unrelated lines do not extend the deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
        if (left.count() <= 0 || channel_ < 0) {
            return false;
        }
        pollfd watched{channel_, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        char bytes[512];
        const ssize_t count = ::read(channel_, bytes, sizeof bytes);
        if (count <= 0) {
            return false; // the server has ended
        }
        // A read can end inside a line: "ok\nhe" yields "ok" and keeps "he" until the rest
        // arrives.
        unread_.append(bytes, static_cast<std::size_t>(count));
    }
    return true;
}

void HangingMount::note(const std::string& line, std::string* other) {
    constexpr std::string_view held = "held ";
    if (line == "ok") {
        ++confirmations_;
    } else if (line == "expired") {
        expired_ = true;
        // On expiry the server has let go of everything, not just the oldest request.
        held_.clear();
    } else if (line.rfind(held, 0) == 0) {
        // In "held lookup /a/b" the name starts at 5 and the space is at 11, so the path runs from
        // 12 to the end and may itself contain spaces.
        const std::size_t space = line.find(' ', held.size());
        const auto call =
            fuse_call_named(std::string_view(line).substr(held.size(), space - held.size()));
        if (call && space != std::string::npos) {
            held_.emplace(*call, line.substr(space + 1));
        }
    } else if (other != nullptr) {
        *other = line;
    } else {
        std::fprintf(stderr, "FUSE server: %s\n", line.c_str());
    }
}

} // namespace vantory::testing
