// orv-cli without its private modules, with them in the installed layout,
// and with a broken one: what needs no module runs as with it, what needs a
// missing one says so (before any work and without output) instead of
// crashing, and the modules are found relative to the program.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// `from` linked (or copied) to `to`, with the folders it needs.
void place(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    if (ec)
        fs::copy_file(from, to);
}

CliRunOptions runAs(const fs::path& program) {
    CliRunOptions o;
    o.program = program.string();
    return o;
}

// The message of a module that is neither beside `program` nor in the installed layout.
std::string missing(const std::string& need, const std::string& module, const fs::path& program) {
    const fs::path bin = program.parent_path();
    return "orv-cli: " + need + " (" + module + "), which is neither in " + bin.string() +
           " nor in " + (bin / ORV_PRIVATE_MODULE_DIR).lexically_normal().string() + "\n";
}

// Runs every command line with `program` and with the built orv-cli: the same
// status, output and messages.
void expectSameAsBuilt(const fs::path& program,
                       const std::vector<std::vector<std::string>>& commands) {
    for (const auto& args : commands) {
        const CliRun alone = RunCli(args, runAs(program));
        const CliRun built = RunCli(args);
        EXPECT_EQ(alone.status, built.status) << args[0];
        EXPECT_EQ(alone.out, built.out) << args[0];
        EXPECT_EQ(alone.err, built.err) << args[0];
    }
}

// Runs every command line with `program`: status 1, nothing on standard
// output, `message` on stderr, and no output file.
void expectRefused(const fs::path& program, const std::vector<std::vector<std::string>>& commands,
                   const std::string& message, const std::string& out) {
    for (const auto& args : commands) {
        const CliRun run = RunCli(args, runAs(program));
        EXPECT_EQ(run.status, 1) << args[0] << " " << args.back();
        EXPECT_EQ(run.out, "") << args[0] << " " << args.back();
        EXPECT_EQ(run.err, message) << args[0] << " " << args.back();
        for (const char* ext : {".png", ".svg", ".pdf", ".rsk"})
            EXPECT_FALSE(fs::exists(out + ext)) << ext;
    }
}

} // namespace

TEST(CliPrivateModules, WithoutTheDrawingModuleTextRunsAsWithItAndDrawingIsRefusedBeforeTheRun) {
    CliTempDir dir;
    const fs::path program = fs::path(dir.path) / "bin" / "orv-cli";
    place(ORV_CLI_PATH, program);
    place(ORV_LOCALE_MODULE, program.parent_path() / "orv-cli-loc.so");
    expectSameAsBuilt(program,
                      {{"--version"},
                       {"show", ORV_SAMPLE_ESTIMATE},
                       {"simulate", ORV_SAMPLE_ESTIMATE, "--seed", "7", "--iterations", "500"},
                       {"simulate", ORV_EXTENDED_SAMPLE, "--iterations", "500", "--json"},
                       {"compare", ORV_SAMPLE_ESTIMATE, ORV_EXTENDED_SAMPLE, "--seed", "5",
                        "--iterations", "300"},
                       {"simulate", ORV_SAMPLE_ESTIMATE, "--size", "0x1", "--histogram", "x.png"}});
    const std::string out = dir.path + "/out";
    expectRefused(
        program,
        {{"simulate", ORV_SAMPLE_ESTIMATE, "--seed", "7", "--histogram", out + ".png"},
         {"simulate", ORV_SAMPLE_ESTIMATE, "--json", "--scurve", out + ".png"},
         {"compare", ORV_SAMPLE_ESTIMATE, ORV_EXTENDED_SAMPLE, "--scurve", out + ".svg"},
         {"print", ORV_SAMPLE_ESTIMATE, "--costs", out + ".pdf"},
         {"print", ORV_EXTENDED_SAMPLE, "--report", out + ".pdf"}},
        missing("pictures and printouts need orv-cli's drawing module", "orv-cli-draw.so", program),
        out);
}

TEST(CliPrivateModules, WithoutTheLocaleModuleOnlyTheSystemsNumbersAreRefused) {
    CliTempDir dir;
    const fs::path program = fs::path(dir.path) / "bin" / "orv-cli";
    place(ORV_CLI_PATH, program);
    const std::string out = dir.path + "/out";
    expectSameAsBuilt(program,
                      {{"--version"},
                       {"show", ORV_EXTENDED_SAMPLE, "--json"},
                       {"convert", ORV_EXTENDED_SAMPLE, dir.path + "/c.rsk", "--drop-extensions",
                        "--force"},
                       {"simulate", ORV_EXTENDED_SAMPLE, "--iterations", "500", "--json", "--totals"},
                       {"compare", ORV_SAMPLE_ESTIMATE, ORV_EXTENDED_SAMPLE, "--seed", "5",
                        "--iterations", "300", "--json"},
                       {"import", dir.path + "/none.prn", "--out", out + ".rsk"},
                       {"simulate", ORV_SAMPLE_ESTIMATE, "--interval", "3"}});
    const std::string prn = dir.path + "/three.prn";
    std::ofstream(prn) << "Site preparation                              1000            800"
                          "           1500Triangular\n";
    expectRefused(
        program,
        {{"show", ORV_SAMPLE_ESTIMATE},
         {"simulate", ORV_SAMPLE_ESTIMATE, "--seed", "7", "--iterations", "500"},
         {"compare", ORV_SAMPLE_ESTIMATE, ORV_EXTENDED_SAMPLE, "--seed", "5"},
         {"import", prn, "--out", out + ".rsk"}},
        missing("numbers in the system's format need orv-cli's locale module", "orv-cli-loc.so",
                program),
        out);
    // A separator given on the command line needs no module.
    const CliRun given = RunCli({"import", prn, "--out", out + ".rsk", "--decimal-separator", "."},
                                runAs(program));
    EXPECT_EQ(given.status, 0) << given.err;
}

TEST(CliPrivateModules, FoundInTheInstalledLayoutAndABrokenOneBesideIsRefused) {
    CliTempDir dir;
    const fs::path bin = fs::path(dir.path) / "bin";
    place(ORV_CLI_PATH, bin / "orv-cli");
    place(ORV_DRAWING_MODULE, bin / ORV_PRIVATE_MODULE_DIR / "orv-cli-draw.so");
    place(ORV_LOCALE_MODULE, bin / ORV_PRIVATE_MODULE_DIR / "orv-cli-loc.so");
    const auto simulate = [](const std::string& picture) {
        return std::vector<std::string>{"simulate",   ORV_SAMPLE_ESTIMATE, "--seed",
                                        "7",          "--iterations",      "300",
                                        "--histogram", picture};
    };
    const CliRun installed = RunCli(simulate(dir.path + "/installed.png"), runAs(bin / "orv-cli"));
    const CliRun built = RunCli(simulate(dir.path + "/built.png"));
    ASSERT_EQ(installed.status, 0) << installed.err;
    EXPECT_EQ(installed.out, built.out);
    EXPECT_EQ(installed.err, "");
    EXPECT_EQ(ReadFileText(dir.path + "/installed.png"), ReadFileText(dir.path + "/built.png"));

    // A module beside the program is taken first; one that is no shared object is refused.
    std::ofstream(bin / "orv-cli-draw.so") << "not a shared object\n";
    const CliRun broken = RunCli(simulate(dir.path + "/broken.png"), runAs(bin / "orv-cli"));
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_EQ(broken.err.rfind("orv-cli: pictures and printouts need orv-cli's drawing module, "
                               "which could not be loaded: " +
                                   (bin / "orv-cli-draw.so").string(),
                               0),
              0u)
        << broken.err;
    EXPECT_FALSE(fs::exists(dir.path + "/broken.png"));
}
