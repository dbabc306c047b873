// hanging_fuse: a small FUSE file system for the tests, served by this process until it is told
// to quit. It serves the folders and files named on its command line and, on command, holds
// chosen requests of the kernel unanswered, as a mount whose server stopped answering does.
//
//   hanging_fuse HOLD_LIMIT_MS MOUNT_POINT ENTRY...
//
// An ENTRY is "a/b/" for a folder or "a/b.txt=SIZE" for a file of SIZE bytes. Commands come on
// standard input, one a line, and events go to standard output:
//   hang CALL PATH  from now on CALL (see fuse_call.h) on PATH ("/" or "/a/b") is held; "ok"
//   release         no call is held any more and every held one is answered now; "ok"
//   quit            (or the end of the input) releases, unmounts and ends
// Events: "ready" once mounted, "error TEXT" when mounting failed, "held CALL PATH" for each
// request held, "expired" when a request was held HOLD_LIMIT_MS: then everything is released,
// so a program that blocked the thread that would have released it does not stay stuck.
//
// The server is a process of its own so that the process using the mount can always end: a
// thread waiting in the kernel for an answer of its own process could never be answered once
// that process began to exit, and would leave it in uninterruptible sleep for good.

#define FUSE_USE_VERSION 35
#include "support/fuse_call.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fuse_lowlevel.h>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using vantory::testing::FuseCall;
using Clock = std::chrono::steady_clock;

// The whole of `text` as a number that is not negative.
std::optional<long long> count_in(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

void say(const std::string& line) {
    std::string text = line + "\n";
    const char* rest = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, rest, left);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) {
                continue;
            }
            return; // the test has gone; the file system still winds down on its own
        }
        rest += written;
        left -= static_cast<std::size_t>(written);
    }
}

struct Node {
    std::string path;
    bool folder = false;
    off_t size = 0;
    std::map<std::string, fuse_ino_t> children; // by name, so a listing has a stable order
};

struct Held {
    Clock::time_point since;
    std::function<void()> answer;
};

class FileSystem {
public:
    explicit FileSystem(std::chrono::milliseconds hold_limit) : hold_limit_(hold_limit) {
        nodes_.push_back(Node{"/", true, 0, {}});
    }

    // False when the entry is not of the form the command line takes.
    bool add(const std::string& entry) {
        const bool folder = !entry.empty() && entry.back() == '/';
        const std::size_t equals = entry.rfind('=');
        if (!folder && equals == std::string::npos) {
            return false;
        }
        const std::string relative =
            folder ? entry.substr(0, entry.size() - 1) : entry.substr(0, equals);
        fuse_ino_t parent = FUSE_ROOT_ID;
        std::size_t start = 0;
        while (start <= relative.size()) {
            const std::size_t slash = std::min(relative.find('/', start), relative.size());
            const std::string name = relative.substr(start, slash - start);
            if (name.empty()) {
                return false;
            }
            const bool last = slash == relative.size();
            const auto found = node(parent).children.find(name);
            if (found != node(parent).children.end()) {
                parent = found->second;
            } else {
                Node child{path_below(parent, name), !last || folder, 0, {}};
                if (last && !folder) {
                    const auto size = count_in(std::string_view(entry).substr(equals + 1));
                    if (!size) {
                        return false;
                    }
                    child.size = static_cast<off_t>(*size);
                }
                nodes_.push_back(std::move(child));
                const fuse_ino_t added = nodes_.size();
                node(parent).children.emplace(name, added);
                parent = added;
            }
            start = slash + 1;
        }
        return true;
    }

    void hang(FuseCall call, const std::string& path) { hangs_.emplace(call, path); }

    // Stops holding and answers what was held, in the order it came.
    void release() {
        hangs_.clear();
        std::vector<Held> held;
        held.swap(held_);
        for (Held& request : held) {
            request.answer();
        }
    }

    // Time until the oldest held request reaches the limit; -1 when none is held.
    int poll_timeout_ms() const {
        if (held_.empty()) {
            return -1;
        }
        const auto left = held_.front().since + hold_limit_ - Clock::now();
        return static_cast<int>(
            std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }

    void release_expired() {
        if (!held_.empty() && Clock::now() >= held_.front().since + hold_limit_) {
            say("expired");
            release();
        }
    }

    void lookup(fuse_req_t request, fuse_ino_t parent, const char* name) {
        const std::string path = path_below(parent, name);
        answer_or_hold(FuseCall::Lookup, path, [this, request, parent, name = std::string(name)] {
            const auto child = child_of(parent, name);
            if (!child) {
                fuse_reply_err(request, ENOENT);
                return;
            }
            fuse_entry_param entry{};
            entry.ino = *child;
            entry.attr = attributes(*child);
            // Nothing is kept by the kernel: every use of a path asks again, so a hang set
            // later is met.
            entry.attr_timeout = 0;
            entry.entry_timeout = 0;
            fuse_reply_entry(request, &entry);
        });
    }

    void getattr(fuse_req_t request, fuse_ino_t inode) {
        answer_or_hold(FuseCall::GetAttr, node(inode).path, [this, request, inode] {
            const struct stat attributes_now = attributes(inode);
            fuse_reply_attr(request, &attributes_now, 0);
        });
    }

    void opendir(fuse_req_t request, fuse_ino_t inode, fuse_file_info* info) {
        // A copy: libfuse's own lives only until this handler returns.
        answer_or_hold(FuseCall::OpenDir, node(inode).path,
                       [this, request, inode, opened = *info]() mutable {
                           if (!node(inode).folder) {
                               fuse_reply_err(request, ENOTDIR);
                               return;
                           }
                           opened.cache_readdir = 0;
                           opened.keep_cache = 0;
                           fuse_reply_open(request, &opened);
                       });
    }

    void readdir(fuse_req_t request, fuse_ino_t inode, size_t size, off_t offset) {
        answer_or_hold(FuseCall::ReadDir, node(inode).path, [this, request, inode, size, offset] {
            std::vector<std::pair<std::string, fuse_ino_t>> entries{{".", inode},
                                                                    {"..", FUSE_ROOT_ID}};
            for (const auto& [name, child] : node(inode).children) {
                entries.emplace_back(name, child);
            }
            std::string buffer(size, '\0');
            std::size_t used = 0;
            for (auto index = static_cast<std::size_t>(offset); index < entries.size(); ++index) {
                const struct stat attributes_now = attributes(entries[index].second);
                const std::size_t needed = fuse_add_direntry(
                    request, buffer.data() + used, size - used, entries[index].first.c_str(),
                    &attributes_now, static_cast<off_t>(index + 1));
                if (needed > size - used) {
                    break;
                }
                used += needed;
            }
            fuse_reply_buf(request, buffer.data(), used);
        });
    }

    void unlink(fuse_req_t request, fuse_ino_t parent, const char* name) {
        const std::string path = path_below(parent, name);
        answer_or_hold(FuseCall::Unlink, path, [this, request, parent, name = std::string(name)] {
            const auto child = child_of(parent, name);
            if (!child) {
                fuse_reply_err(request, ENOENT);
                return;
            }
            if (node(*child).folder) {
                fuse_reply_err(request, EISDIR);
                return;
            }
            node(parent).children.erase(name);
            fuse_reply_err(request, 0);
        });
    }

private:
    Node& node(fuse_ino_t inode) { return nodes_.at(inode - 1); }

    std::string path_below(fuse_ino_t parent, const std::string& name) {
        const std::string& folder = node(parent).path;
        return folder == "/" ? "/" + name : folder + "/" + name;
    }

    std::optional<fuse_ino_t> child_of(fuse_ino_t parent, const std::string& name) {
        const auto found = node(parent).children.find(name);
        if (found == node(parent).children.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    struct stat attributes(fuse_ino_t inode) {
        struct stat attributes_now {};
        attributes_now.st_ino = inode;
        attributes_now.st_mode = node(inode).folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        attributes_now.st_nlink = node(inode).folder ? 2 : 1;
        attributes_now.st_size = node(inode).size;
        attributes_now.st_uid = ::getuid();
        attributes_now.st_gid = ::getgid();
        return attributes_now;
    }

    void answer_or_hold(FuseCall call, const std::string& path, std::function<void()> answer) {
        if (hangs_.count({call, path}) == 0) {
            answer();
            return;
        }
        held_.push_back(Held{Clock::now(), std::move(answer)});
        say("held " + std::string(name_of(call)) + " " + path);
    }

    std::chrono::milliseconds hold_limit_;
    std::vector<Node> nodes_; // inode N is nodes_[N - 1]; none is ever freed
    std::set<std::pair<FuseCall, std::string>> hangs_;
    std::vector<Held> held_; // oldest first
};

FileSystem& file_system_of(fuse_req_t request) {
    return *static_cast<FileSystem*>(fuse_req_userdata(request));
}

fuse_lowlevel_ops operations() {
    fuse_lowlevel_ops ops{};
    ops.lookup = [](fuse_req_t request, fuse_ino_t parent, const char* name) {
        file_system_of(request).lookup(request, parent, name);
    };
    ops.getattr = [](fuse_req_t request, fuse_ino_t inode, fuse_file_info* /*info*/) {
        file_system_of(request).getattr(request, inode);
    };
    ops.opendir = [](fuse_req_t request, fuse_ino_t inode, fuse_file_info* info) {
        file_system_of(request).opendir(request, inode, info);
    };
    ops.readdir = [](fuse_req_t request, fuse_ino_t inode, size_t size, off_t offset,
                     fuse_file_info* /*info*/) {
        file_system_of(request).readdir(request, inode, size, offset);
    };
    ops.releasedir = [](fuse_req_t request, fuse_ino_t /*inode*/, fuse_file_info* /*info*/) {
        fuse_reply_err(request, 0);
    };
    ops.unlink = [](fuse_req_t request, fuse_ino_t parent, const char* name) {
        file_system_of(request).unlink(request, parent, name);
    };
    return ops;
}

// Handles the complete command lines in `input` and keeps the incomplete rest there; false on
// quit.
bool handle_commands(std::string& input, FileSystem& file_system) {
    for (std::size_t end = input.find('\n'); end != std::string::npos; end = input.find('\n')) {
        const std::string line = input.substr(0, end);
        input.erase(0, end + 1);
        if (line == "quit") {
            return false;
        }
        if (line == "release") {
            file_system.release();
            say("ok");
            continue;
        }
        const std::size_t first = line.find(' ');
        const std::size_t second = line.find(' ', first + 1);
        const auto call = first == std::string::npos || second == std::string::npos
                              ? std::nullopt
                              : vantory::testing::fuse_call_named(
                                    std::string_view(line).substr(first + 1, second - first - 1));
        if (line.compare(0, first, "hang") != 0 || !call) {
            say("error unknown command: " + line);
            continue;
        }
        file_system.hang(*call, line.substr(second + 1));
        say("ok");
    }
    return true;
}

// Serves requests and commands until quit, the end of the input, or the mount going away.
void serve(fuse_session* session, FileSystem& file_system) {
    fuse_buf buffer{};
    std::string input;
    bool running = true;
    while (running && fuse_session_exited(session) == 0) {
        pollfd watched[2] = {{fuse_session_fd(session), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int ready = ::poll(watched, 2, file_system.poll_timeout_ms());
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if ((watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            break; // unmounted from outside
        }
        if ((watched[0].revents & POLLIN) != 0) {
            const int received = fuse_session_receive_buf(session, &buffer);
            if (received == -EINTR || received == -EAGAIN) {
                continue;
            }
            if (received <= 0) {
                break;
            }
            fuse_session_process_buf(session, &buffer);
        }
        if ((watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char bytes[512];
            const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (count <= 0) {
                running = count < 0 && errno == EINTR;
            } else {
                input.append(bytes, static_cast<std::size_t>(count));
                running = handle_commands(input, file_system);
            }
        }
        file_system.release_expired();
    }
    std::free(buffer.mem); // libfuse allocated it with malloc
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: hanging_fuse HOLD_LIMIT_MS MOUNT_POINT ENTRY...\n");
        return 2;
    }
    // The test may end first; what this process writes then is lost, not fatal.
    std::signal(SIGPIPE, SIG_IGN);
    const auto hold_limit = count_in(argv[1]);
    if (!hold_limit) {
        say(std::string("error not a number of milliseconds: ") + argv[1]);
        return 2;
    }
    FileSystem file_system{std::chrono::milliseconds(*hold_limit)};
    for (int index = 3; index < argc; ++index) {
        if (!file_system.add(argv[index])) {
            say(std::string("error not an entry: ") + argv[index]);
            return 2;
        }
    }
    char program[] = "hanging_fuse";
    char* fuse_argv[] = {program, nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, fuse_argv);
    const fuse_lowlevel_ops ops = operations();
    fuse_session* session = fuse_session_new(&args, &ops, sizeof ops, &file_system);
    if (session == nullptr) {
        say("error libfuse could not start a session");
        return 1;
    }
    if (fuse_session_mount(session, argv[2]) != 0) {
        say(std::string("error could not mount a FUSE file system at ") + argv[2] +
            " (see the messages above)");
        fuse_session_destroy(session);
        return 1;
    }
    say("ready");
    serve(session, file_system);
    // Whatever is still held is answered before the mount goes; a call made after the lazy
    // unmount, through a folder still open, fails once the session's device is closed.
    file_system.release();
    fuse_session_unmount(session);
    fuse_session_destroy(session);
    return 0;
}
