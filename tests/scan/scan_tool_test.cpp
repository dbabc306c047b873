// Runs the vantory-scan binary on real trees and checks its exit codes and output.

#include "scan/ordering.h"
#include "scan/scanner.h"
#include "scan/size_text.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#ifndef VANTORY_SCAN_TOOL
#error "VANTORY_SCAN_TOOL must name the vantory-scan binary"
#endif

namespace vantory {
namespace {

using testing::TempTree;

struct ToolRun {
    int exit_code = -1;
    std::string output;
};

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Runs the tool with `arguments` (already quoted); `streams` picks what is captured.
ToolRun run_tool(const std::string& arguments, const std::string& streams = "2>/dev/null") {
    const std::string command = quoted(VANTORY_SCAN_TOOL) + " " + arguments + " " + streams;
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, count);
    }
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string expected_output(const std::string& root, const std::string& filter, SortOrder order,
                            SizeUnit unit) {
    std::vector<FileInfo> files = scan_directory(root, filter).value();
    sort_files(files, order);
    std::string out;
    for (const FileInfo& file : files) {
        out += entry_row_text(file, unit) + "\n";
    }
    return out + scan_summary(files, unit) + "\n";
}

TEST(ScanTool, MissingRootExitsOneWithTheStatusText) {
    TempTree tree;
    const ToolRun stdout_only = run_tool(quoted(tree.root_text() + "/missing"));
    EXPECT_EQ(stdout_only.exit_code, 1);
    EXPECT_EQ(stdout_only.output, "");
    const ToolRun run = run_tool(quoted(tree.root_text() + "/missing"), "2>&1 >/dev/null");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "Error: Path does not exist!\n");
}

TEST(ScanTool, FileRootExitsOneWithTheStatusText) {
    TempTree tree;
    tree.file("plain.txt", "x");
    const ToolRun run = run_tool(quoted(tree.root_text() + "/plain.txt"), "2>&1 >/dev/null");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "Error: Path is not a directory!\n");
}

TEST(ScanTool, BadCommandLinesExitTwoWithAUsageLine) {
    TempTree tree;
    for (const std::string& arguments :
         {std::string(""), "--sort nameaz " + quoted(tree.root_text()),
          "--unit TB " + quoted(tree.root_text()), "--bogus x " + quoted(tree.root_text()),
          quoted(tree.root_text()) + " second", quoted(tree.root_text()) + " --filter"}) {
        const ToolRun run = run_tool(arguments, "2>&1 >/dev/null");
        EXPECT_EQ(run.exit_code, 2) << arguments;
        EXPECT_TRUE(run.output.starts_with("usage: vantory-scan")) << arguments << run.output;
        EXPECT_EQ(run_tool(arguments).output, "") << arguments;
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

    const ToolRun plain = run_tool(quoted(root));
    EXPECT_EQ(plain.exit_code, 0);
    EXPECT_EQ(plain.output, expected_output(root, "*", SortOrder::NameAZ, SizeUnit::MB));
    EXPECT_NE(plain.output.find("[DIR] " + root + "/sub\n"), std::string::npos);
    EXPECT_TRUE(plain.output.ends_with("Scan complete! 253 files, 3 dirs. Size: 0.00 MB\n"));

    const ToolRun chosen = run_tool("--filter '*.txt' --sort SizeLargest --unit KB " + quoted(root));
    EXPECT_EQ(chosen.exit_code, 0);
    EXPECT_EQ(chosen.output, expected_output(root, "*.txt", SortOrder::SizeLargest, SizeUnit::KB));
    EXPECT_TRUE(chosen.output.starts_with("1.50 KB - " + root + "/B.txt\n0.50 KB - " + root +
                                          "/sub/c.txt\n"));
    EXPECT_TRUE(chosen.output.ends_with("Scan complete! 252 files, 3 dirs. Size: 2.24 KB\n"));
}

TEST(ScanTool, EmptyRootPrintsOnlyTheSummary) {
    TempTree tree;
    const ToolRun run = run_tool("--unit GB " + quoted(tree.root_text() + "/"));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "Scan complete! 0 files, 0 dirs. Size: 0.00 GB\n");
}

} // namespace
} // namespace vantory
