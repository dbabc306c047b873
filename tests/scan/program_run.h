#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vantory::testing {

struct ProgramRun {
    int exit_code = -1; // -1 when the program could not be started or did not exit normally
    std::string out;    // standard output; on Windows with its CRLF line ends made LF
    std::string err;    // standard error, likewise
};

// Runs `program` with `arguments` passed as they are (no shell between), waits for it and gives
// what it wrote to its two output streams. On Windows a bare file name is taken from the folder of
// the running test binary, since a cross build knows only the Linux path of what it built.
ProgramRun run_program(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments);

} // namespace vantory::testing
