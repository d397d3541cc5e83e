// orv-cli without its drawing module, with it in the installed layout, and
// with a broken one: the text commands never need it, the drawing ones say
// what is missing instead of crashing, and the module is found relative to
// the program.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// `from` linked (or copied) to `to`, with the folders it needs.
void place(const fs::path& from, const fs::path& to) {
    // Neither a hard link nor a copy makes missing folders, so the parent has to be there first.
    // Calling this for a folder that exists already is no error, which lets two files go into one
    // tree.
    fs::create_directories(to.parent_path());
    std::error_code ec;
    // A hard link cannot cross file systems, so it fails when the temporary folder is on another
    // mount than the build. The error code keeps that from throwing, and the copy steps in. Either
    // way the program gets a path of its own, with no link target leading back to the build
    // folder.
    fs::create_hard_link(from, to, ec);
    if (ec)
        fs::copy_file(from, to);
}

CliRunOptions runAs(const fs::path& program) {
    CliRunOptions o;
    o.program = program.string();
    return o;
}

} // namespace

TEST(CliDrawingModule, WithoutItTextCommandsRunAsWithItAndDrawingIsRefusedBeforeTheRun) {
    CliTempDir dir;
    const fs::path program = fs::path(dir.path) / "bin" / "orv-cli";
    place(ORV_CLI_PATH, program);
    // The last command does ask for a picture, but of size 0x1. It belongs here because its
    // outcome must be the same with and without the module.
    const std::vector<std::vector<std::string>> text = {
        {"--version"},
        {"show", ORV_SAMPLE_ESTIMATE},
        {"simulate", ORV_SAMPLE_ESTIMATE, "--seed", "7", "--iterations", "500"},
        {"simulate", ORV_EXTENDED_SAMPLE, "--iterations", "500", "--json"},
        {"compare", ORV_SAMPLE_ESTIMATE, ORV_EXTENDED_SAMPLE, "--seed", "5", "--iterations", "300"},
        {"simulate", ORV_SAMPLE_ESTIMATE, "--size", "0x1", "--histogram", "x.png"}};
    for (const auto& args : text) {
        // The program as built serves as the reference, so no expected text has to be kept here.
        // The --json run names no seed, so its equality also needs results that repeat from one
        // run to the next.
        const CliRun alone = RunCli(args, runAs(program));
        const CliRun built = RunCli(args);
        EXPECT_EQ(alone.status, built.status) << args[0];
        EXPECT_EQ(alone.out, built.out) << args[0];
        EXPECT_EQ(alone.err, built.err) << args[0];
    }
    const std::string out = dir.path + "/out";
    const std::vector<std::vector<std::string>> drawing = {
        {"simulate", ORV_SAMPLE_ESTIMATE, "--seed", "7", "--histogram", out + ".png"},
        {"simulate", ORV_SAMPLE_ESTIMATE, "--json", "--scurve", out + ".png"},
        {"compare", ORV_SAMPLE_ESTIMATE, ORV_EXTENDED_SAMPLE, "--scurve", out + ".svg"},
        {"print", ORV_SAMPLE_ESTIMATE, "--costs", out + ".pdf"},
        {"print", ORV_EXTENDED_SAMPLE, "--report", out + ".pdf"}};
    for (const auto& args : drawing) {
        const CliRun run = RunCli(args, runAs(program));
        EXPECT_EQ(run.status, 1) << args.back();
        // An empty standard output shows that the refusal comes before any report is printed, not
        // after a finished simulation.
        EXPECT_EQ(run.out, "") << args.back();
        // The whole message is compared, with both folders searched. The second is normalised
        // because the message shows it without "..": a relative ../lib would read as the lib
        // folder next to bin.
        EXPECT_EQ(run.err,
                  "orv-cli: pictures and printouts need orv-cli's drawing module "
                  "(orv-cli-draw.so), which is neither in " +
                      program.parent_path().string() + " nor in " +
                      (program.parent_path() / ORV_DRAWING_MODULE_DIR).lexically_normal().string() +
                      "\n")
            << args.back();
        EXPECT_FALSE(fs::exists(out + ".png") || fs::exists(out + ".svg") ||
                     fs::exists(out + ".pdf"));
    }
}

TEST(CliDrawingModule, FoundInTheInstalledLayoutAndABrokenOneBesideIsRefused) {
    CliTempDir dir;
    const fs::path bin = fs::path(dir.path) / "bin";
    place(ORV_CLI_PATH, bin / "orv-cli");
    place(ORV_DRAWING_MODULE, bin / ORV_DRAWING_MODULE_DIR / "orv-cli-draw.so");
    // Seed and iterations are fixed so that two runs can differ only in the program used and the
    // picture's name.
    const auto simulate = [](const std::string& picture) {
        return std::vector<std::string>{
            "simulate", ORV_SAMPLE_ESTIMATE, "--seed", "7", "--iterations",
            "300",      "--histogram",       picture};
    };
    const CliRun installed = RunCli(simulate(dir.path + "/installed.png"), runAs(bin / "orv-cli"));
    const CliRun built = RunCli(simulate(dir.path + "/built.png"));
    ASSERT_EQ(installed.status, 0) << installed.err;
    EXPECT_EQ(installed.out, built.out);
    EXPECT_EQ(installed.err, "");
    // The pictures are compared byte for byte, so nothing that changes between runs, such as a
    // time, may get into them.
    EXPECT_EQ(ReadFileText(dir.path + "/installed.png"), ReadFileText(dir.path + "/built.png"));

    // A module beside the program is taken first; one that is no shared object is refused.
    std::ofstream(bin / "orv-cli-draw.so") << "not a shared object\n";
    // The good module is still in its installed folder during this run, so the failure also proves
    // that a broken one beside the program is not passed over in favour of the next.
    const CliRun broken = RunCli(simulate(dir.path + "/broken.png"), runAs(bin / "orv-cli"));
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    // rfind with position 0 can match only at the start, so this checks a prefix. What follows the
    // path is left open.
    EXPECT_EQ(broken.err.rfind("orv-cli: pictures and printouts need orv-cli's drawing module, "
                               "which could not be loaded: " +
                                   (bin / "orv-cli-draw.so").string(),
                               0),
              0u)
        << broken.err;
    EXPECT_FALSE(fs::exists(dir.path + "/broken.png"));
}
