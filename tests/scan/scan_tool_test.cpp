// Runs the vantory-scan binary on real trees and checks its exit codes and output.

#include "program_run.h"
#include "scan/ordering.h"
#include "scan/scanner.h"
#include "scan/size_text.h"
#include "support/file_lists.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifndef VANTORY_SCAN_TOOL
#error "VANTORY_SCAN_TOOL must name the vantory-scan binary"
#endif

namespace vantory {
namespace {

using testing::path_separator;
using testing::TempTree;

testing::ProgramRun run_tool(const std::vector<std::string>& arguments) {
    return testing::run_program(VANTORY_SCAN_TOOL, arguments);
}

// Builds the text the tool should print by running the same steps in this process: scan, sort, one
// row per entry, then the summary. The scan library is used on both sides, so a fault in it would
// show up in both texts alike; the tests therefore also check some literal rows and totals. The
// root must be one that scans successfully, and the tree must stay unchanged between the tool's
// run and this scan.
std::string expected_output(const std::string& root, const std::string& filter, SortOrder order,
                            SizeUnit unit) {
    std::vector<FileInfo> files = scan_directory(root, filter).value().infos();
    sort_files(files, order);
    std::string out;
    for (const FileInfo& file : files) {
        out += entry_row_text(file, unit) + "\n";
    }
    return out + scan_summary(testing::listed(files), unit) + "\n";
}

TEST(ScanTool, MissingRootExitsOneWithTheStatusText) {
    TempTree tree;
    const testing::ProgramRun run = run_tool({tree.text("missing")});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Error: Path does not exist!\n");
}

// Shares exit code 1 with a missing root, so only the message on the error stream tells the two
// apart.
TEST(ScanTool, FileRootExitsOneWithTheStatusText) {
    TempTree tree;
    tree.file("plain.txt", "x");
    const testing::ProgramRun run = run_tool({tree.text("plain.txt")});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Error: Path is not a directory!\n");
}

TEST(ScanTool, BadCommandLinesExitTwoWithAUsageLine) {
    TempTree tree;
    const std::string root = tree.root_text();
    // The root exists in each case that names one, so exit code 2 comes from the command line and
    // not from the scan. In order: no root, a sort name in the wrong case, an unknown unit, an
    // unknown option, a second root, and an option without its value.
    const std::vector<std::vector<std::string>> command_lines = {{},
                                                                 {"--sort", "nameaz", root},
                                                                 {"--unit", "TB", root},
                                                                 {"--bogus", "x", root},
                                                                 {root, "second"},
                                                                 {root, "--filter"}};
    for (const std::vector<std::string>& arguments : command_lines) {
        // The first case has no arguments, and front() on an empty vector is undefined.
        const std::string shown = arguments.empty() ? "<none>" : arguments.front();
        const testing::ProgramRun run = run_tool(arguments);
        EXPECT_EQ(run.exit_code, 2) << shown;
        EXPECT_TRUE(run.err.starts_with("usage: vantory-scan")) << shown << run.err;
        EXPECT_EQ(run.out, "") << shown;
    }
}

TEST(ScanTool, PrintsEveryRowInOrderThenTheSummary) {
    TempTree tree;
    tree.file_of_size("B.txt", 1536);
    tree.file_of_size("a.log", 2048);
    tree.file_of_size("sub/c.txt", 512);
    tree.folder("sub/empty");
    for (int i = 0; i < 250; ++i) { // more than the window's 200 rows
        tree.file("many/f" + std::to_string(i) + ".txt", "x");
    }
    const std::string root = tree.root_text();

    const testing::ProgramRun plain = run_tool({root});
    EXPECT_EQ(plain.exit_code, 0);
    EXPECT_EQ(plain.out, expected_output(root, "*", SortOrder::NameAZ, SizeUnit::MB));
    EXPECT_NE(plain.out.find("[DIR] " + tree.text("sub") + "\n"), std::string::npos);
    // 3 files plus the 250 in many make 253; the folders are sub, sub/empty and many. The 4,346
    // bytes in total round to 0.00 MB.
    EXPECT_TRUE(plain.out.ends_with("Scan complete! 253 files, 3 dirs. Size: 0.00 MB\n"));

    const testing::ProgramRun chosen =
        run_tool({"--filter", "*.txt", "--sort", "SizeLargest", "--unit", "KB", root});
    EXPECT_EQ(chosen.exit_code, 0);
    EXPECT_EQ(chosen.out, expected_output(root, "*.txt", SortOrder::SizeLargest, SizeUnit::KB));
    EXPECT_TRUE(chosen.out.starts_with("1.50 KB - " + tree.text("B.txt") + "\n0.50 KB - " +
                                       tree.text("sub/c.txt") + "\n"));
    // The filter drops a.log but no folder, so 252 files and still 3 dirs. The size is 1536 + 512
    // + 250 = 2298 bytes, and 2298 / 1024 gives 2.24.
    EXPECT_TRUE(chosen.out.ends_with("Scan complete! 252 files, 3 dirs. Size: 2.24 KB\n"));
}

TEST(ScanTool, TakesARootNamedInAnyScript) {
    // On Windows the arguments come from the UTF-16 command line, not the ANSI code page.
    TempTree tree;
    // The u8 literal makes the path convert from UTF-8 on every platform; the root text below
    // spells the same name as UTF-8 bytes. Its space also checks that the name arrives as one
    // argument.
    std::filesystem::create_directories(tree.root() /
                                        std::filesystem::path(u8"caf\u00e9 \u03a3/sub"));
    const std::string root = tree.root_text() + path_separator + "caf\xC3\xA9 \xCE\xA3";
    const testing::ProgramRun run = run_tool({root});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "[DIR] " + root + path_separator +
                           "sub\nScan complete! 0 files, 1 dirs. Size: 0.00 MB\n");
}

TEST(ScanTool, EmptyRootPrintsOnlyTheSummary) {
    TempTree tree;
    // The root ends in a separator, and the chosen unit shows even for a total of zero.
    const testing::ProgramRun run = run_tool({"--unit", "GB", tree.root_text() + path_separator});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "Scan complete! 0 files, 0 dirs. Size: 0.00 GB\n");
}

} // namespace
} // namespace vantory
