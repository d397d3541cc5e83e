// orv-cli on inputs and outputs that are not what they should be.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(CliFaults, InputsThatAreNotRegularFilesAreRefusedAtOnce) {
    CliTempDir dir;
    const std::string fifo = dir.path + "/fifo", loop = dir.path + "/loop";
    // Opening a FIFO for reading blocks until somebody opens it for writing, and nobody does here.
    // The type has to be checked without waiting on such an open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    // The link points to itself, so following it never reaches a file and the system gives up with
    // its error for too many symbolic links.
    fs::create_symlink(loop, loop);
    const std::string out = dir.path + "/out";
    for (const auto& [input, message] :
         {std::pair{fifo, "Not a regular file"}, std::pair{loop, "symbolic links"}}) {
        const std::vector<std::vector<std::string>> commands = {
            {"show", input},
            {"simulate", input},
            {"print", input, "--costs", out + ".pdf"},
            {"import", input, "--out", out + ".rsk"},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(args[0] + " " + input);
            const CliRun run = RunCli(args);
            EXPECT_EQ(run.status, 1); // -1 when it blocked
            EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        }
    }
    // The two entries are the FIFO and the link. Any output or temporary file left by print or
    // import would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
}

TEST(CliFaults, OutputFilesAreCompleteOrAbsent) {
    CliTempDir dir;
    // The limit lets the report and the messages through, not the PDF or the picture.
    CliRunOptions limited;
    // The size is in bytes and matches the lower bound checked for the whole files below.
    limited.fileSizeLimit = 4096;
    const struct {
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {{"print", ORV_SAMPLE_ESTIMATE, "--costs", dir.path + "/c.pdf"}, dir.path + "/c.pdf"},
        {{"simulate", ORV_SAMPLE_ESTIMATE, "--histogram", dir.path + "/h.png"},
         dir.path + "/h.png"},
        {{"simulate", ORV_SAMPLE_ESTIMATE, "--scurve", dir.path + "/s.png"}, dir.path + "/s.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const CliRun run = RunCli(c.args, limited);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("Disk full"), std::string::npos) << run.err;
        // The limited run has to come first: the same command follows without --force, so a
        // partial file left here would make it fail too.
        EXPECT_FALSE(fs::exists(c.output));
        // Without the limit the same command writes the whole file.
        const CliRun whole = RunCli(c.args);
        EXPECT_EQ(whole.status, 0) << whole.err;
        // A whole file larger than the limit proves that the limited run really was cut short by
        // it.
        EXPECT_GT(fs::file_size(c.output), 4096u);
    }
    // One output for each case and no temporary file beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3);
}

TEST(CliFaults, LostStandardOutputIsAFailure) {
    CliRunOptions full;
    // Each write to /dev/full fails as on a full disk. With buffered output the error may show
    // only at the last flush, so the program has to check that before it chooses its exit status.
    full.stdoutPath = "/dev/full";
    // The element type is spelled out each time because a range-for over a braced list needs all
    // its elements to have one type.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", ORV_SAMPLE_ESTIMATE},
          std::vector<std::string>{"show", ORV_SAMPLE_ESTIMATE, "--json"},
          std::vector<std::string>{"simulate", ORV_SAMPLE_ESTIMATE, "--iterations", "200"}}) {
        SCOPED_TRACE(args[0]);
        const CliRun run = RunCli(args, full);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("standard output: Disk write error"), std::string::npos) << run.err;
        // The same command with its usual output succeeds, so the failure above comes from the
        // lost output alone.
        EXPECT_EQ(RunCli(args).status, 0);
    }
}

TEST(CliFaults, AnUnknownSubcommandIsNamed) {
    const CliRun run = RunCli({"shwo", ORV_SAMPLE_ESTIMATE});
    // Only a status other than 0 is required; the exact number is left open here, unlike in the
    // tests above.
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("unknown subcommand \"shwo\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("show, simulate, import, print, convert and compare"), std::string::npos)
        << run.err;
    // Without any argument a subcommand is still what is missing.
    const CliRun none = RunCli({});
    EXPECT_NE(none.status, 0);
    EXPECT_NE(none.err.find("A subcommand is required"), std::string::npos) << none.err;
}
