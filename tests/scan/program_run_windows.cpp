/*
 * Runs a program through CreateProcessW with its two output streams sent to files in a temporary
 * folder. The arguments are quoted into the single command line that Windows passes on, and the
 * files are opened as inheritable handles that the child takes as its standard output and error.
 * After the child has ended, both files are read back with their line ends made LF.
 */
#include "platform/windows_api.h"
#include "platform/windows_text.h"
#include "program_run.h"
#include "support/temp_tree.h"

namespace vantory::testing {

namespace {

// One argument quoted so that the C runtime's parser gives it back unchanged: backslashes count
// only before a quotation mark.
void append_quoted(std::wstring& line, const std::wstring& argument) {
    line += L'"';
    // Backslashes are held back until the next character shows whether they need doubling. For
    // a\"b the one backslash before the quotation mark becomes 1 * 2 + 1 = 3, giving a\\\"b; in
    // a\b it stays single.
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    // Trailing backslashes stand before the closing quotation mark, so they are doubled or they
    // would escape it.
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

HANDLE inheritable_output(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The streams are in text mode there: every "\n" written reaches the file as "\r\n".
std::string without_carriage_returns(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a carriage return directly before a line feed is dropped: "a\r\r\n" becomes
        // "a\r\n", and a lone one stays.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            out += text[i];
        }
    }
    return out;
}

std::filesystem::path beside_this_program(const std::filesystem::path& name) {
    std::wstring own(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
        // A path that does not fit is cut off and the returned length equals the buffer size, so
        // only a smaller length is a whole path; otherwise the buffer doubles and the call is
        // repeated.
        if (length < own.size()) {
            own.resize(length);
            break;
        }
        own.resize(own.size() * 2);
    }
    return std::filesystem::path(own).parent_path() / name;
}

} // namespace

ProgramRun run_program(const std::filesystem::path& given,
                       const std::vector<std::string>& arguments) {
    const std::filesystem::path program =
        given.has_parent_path() ? given : beside_this_program(given);
    TempTree outputs;
    ProgramRun run;
    std::wstring line;
    append_quoted(line, program.native());
    for (const std::string& argument : arguments) {
        line += L' ';
        append_quoted(line, platform::to_wide(argument));
    }
    HANDLE out = inheritable_output(outputs.at("out"));
    HANDLE err = inheritable_output(outputs.at("err"));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write to the command line it is given, hence the mutable line.data().
    const BOOL started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                         CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code) != FALSE) {
            run.exit_code = static_cast<int>(code);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    CloseHandle(err);
    run.out = without_carriage_returns(read_file(outputs.at("out")));
    run.err = without_carriage_returns(read_file(outputs.at("err")));
    return run;
}

} // namespace vantory::testing
