#pragma once

// Linux only: a real FUSE file system whose requests can be held unanswered.

#include "support/fuse_call.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vantory::testing {

// A FUSE file system mounted for as long as this lives, served by a process of its own
// (bin/hanging_fuse) that can hold chosen requests unanswered, as a mount whose server stopped
// answering does: the caller's thread then waits in the kernel. Destruction answers every held
// request, unmounts and waits for the server, so nothing stays stuck after a test, passed or
// failed. A request held for hold_limit is answered anyway (and everything else with it): a test
// of code that blocks the very thread that would release it fails instead of hanging.
class HangingMount {
public:
    // Each entry is "a/b/" for a folder or "a/b.txt=SIZE" for a file of SIZE bytes; folders on
    // the way are made too. `mount_point` must be an empty folder.
    HangingMount(std::filesystem::path mount_point, const std::vector<std::string>& entries);
    ~HangingMount();
    HangingMount(const HangingMount&) = delete;
    HangingMount& operator=(const HangingMount&) = delete;

    // Why nothing could be mounted (no /dev/fuse, not permitted), or nothing when it is mounted.
    const std::optional<std::string>& failure() const { return failure_; }
    const std::filesystem::path& root() const { return mount_point_; }

    // From now on `call` on `path` ("/" or "/a/b", as the file system names it) is held. False
    // when the server did not confirm it.
    [[nodiscard]] bool hang(FuseCall call, const std::string& path);
    // Waits until a request of `call` on `path` is being held; false at the deadline.
    [[nodiscard]] bool wait_until_held(FuseCall call, const std::string& path);
    // Nothing is held any more: every held request is answered now, as the file system answers.
    [[nodiscard]] bool release();
    // Whether a request was held so long that the server answered it on its own.
    bool expired() const { return expired_; }

    static constexpr int hold_limit_ms = 20000;

private:
    // Reads what the server says until `done` holds or the deadline passes; a line that is no
    // event goes to `other` when given, else to the test's log.
    template <class Done> bool read_until(Done done, std::string* other = nullptr);
    bool send(const std::string& line);
    void note(const std::string& line, std::string* other);

    std::filesystem::path mount_point_;
    std::optional<std::string> failure_;
    pid_t server_ = -1;
    int channel_ = -1; // the server's standard input and output
    std::string unread_;
    std::set<std::pair<FuseCall, std::string>> held_;
    int confirmations_ = 0; // "ok" lines read so far
    bool expired_ = false;
};

} // namespace vantory::testing
