// vantory-scan: the window's scan pipeline on the command line, for benchmarks and checks by hand;
// prints every row text, then the summary line. Exit status: 0 after a scan, 1 when the root is
// not a folder or the output cannot be written, 2 on a bad command line.

#include "platform/platform.h"
#include "scan/ordering.h"
#include "scan/root_check.h"
#include "scan/scanner.h"
#include "scan/size_text.h"
#include "tools/scan_options.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Writes the output in 64 KiB pieces from one reused block rather than building one big text,
// which would only touch more fresh memory.
class Output {
public:
    explicit Output(std::FILE* stream) : stream_(stream) { block_.reserve(capacity + 4096); }
    // The block to append one line to; end_line() after it.
    std::string& block() { return block_; }
    void end_line() {
        block_.push_back('\n');
        if (block_.size() >= capacity) {
            flush();
        }
    }
    bool finish() {
        flush();
        return ok_ && std::fflush(stream_) == 0;
    }

private:
    static constexpr std::size_t capacity = std::size_t{64} * 1024;
    void flush() {
        ok_ = ok_ && std::fwrite(block_.data(), 1, block_.size(), stream_) == block_.size();
        block_.clear();
    }
    std::FILE* stream_;
    std::string block_;
    bool ok_ = true;
};

} // namespace

int main(int argc, char** argv) {
    using namespace vantory;
    const std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    const auto options = tools::parse_scan_options(args);
    if (!options) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(tools::scan_usage.size()),
                     tools::scan_usage.data());
        return 2;
    }
    if (const auto error = check_scan_root(options->root)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(error->size()), error->data());
        return 1;
    }

    auto result = scan_directory(options->root, options->filter);
    if (!result.ok()) { // the walk absorbs every failure; kept for the type's sake
        std::fprintf(stderr, "Scan error: %s\n", result.error().c_str());
        return 1;
    }
    FileList files = std::move(result).value();
    sort_files(files, options->sort);

    Output out(stdout);
    for (std::size_t i = 0; i < files.size(); ++i) {
        append_entry_row_text(out.block(), files[i], options->unit);
        out.end_line();
    }
    out.block().append(scan_summary(files, options->unit));
    out.end_line();
    return out.finish() ? 0 : 1;
}
