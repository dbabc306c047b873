/*
 * Starts a program with posix_spawn, its standard output and error each sent to a file in a
 * temporary folder, and reads both files back once it has ended. With files in place of pipes, a
 * child that writes a lot to both streams cannot block on a full pipe while the parent waits.
 */
#include "program_run.h"
#include "support/temp_tree.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vantory::testing {

ProgramRun run_program(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments) {
    TempTree outputs;
    const std::string out_path = outputs.at("out").string();
    const std::string err_path = outputs.at("err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must not change from here until the
    // spawn.
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    ProgramRun run;
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, words[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    // A child ended by a signal leaves exit_code at -1, yet its output is still read.
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.exit_code = WEXITSTATUS(status);
    }
    run.out = read_file(out_path);
    run.err = read_file(err_path);
    return run;
}

} // namespace vantory::testing
