// One rule for every file orv-cli writes: --force to replace, never onto an
// input or twice onto one file, empty paths refused, a --csv set whole.
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <set>

namespace fs = std::filesystem;

namespace {

const std::string kSample = ORV_SAMPLE_ESTIMATE;

// One item in the import's columns: 35, 15, 15, 15, 10.
const std::string kPrnLine = std::string("Concrete") + std::string(27, ' ') +
                             std::string(12, ' ') + "100" + std::string(13, ' ') + "90" +
                             std::string(12, ' ') + "120" + "       TRI\r\n";

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// content is on disk before the next command runs.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A set makes the comparison independent of the order in which the folder is listed. Subfolders
// count as one name and are not entered, and a leftover temporary file would show up as an extra
// name.
std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Every command that writes a file, with OUT where the output goes.
struct Writer {
    // Shown in the trace when a check fails; it is not passed to the program.
    const char* name;
    // Holds the word OUT as a placeholder, which the function with replaces by the real path.
    std::vector<std::string> args;
    const char* out; // the output's file name
};

// Takes the two inputs because import reads the .prn file and the others the estimate. The output
// names all differ, so the files can stand in one folder together, and each has an extension that
// fits what its command writes.
std::vector<Writer> writers(const std::string& rsk, const std::string& prn) {
    return {
        {"simulate --histogram", {"simulate", rsk, "--seed", "1", "--histogram", "OUT"}, "h.png"},
        {"simulate --scurve", {"simulate", rsk, "--seed", "1", "--scurve", "OUT"}, "s.png"},
        {"simulate --samples", {"simulate", rsk, "--seed", "1", "--samples", "OUT"}, "x.csv"},
        {"print --costs", {"print", rsk, "--costs", "OUT"}, "c.pdf"},
        {"print --report", {"print", rsk, "--seed", "1", "--report", "OUT"}, "r.pdf"},
        {"convert", {"convert", rsk, "OUT"}, "c.orv"},
        {"import --out", {"import", prn, "--out", "OUT"}, "i.rsk"},
        {"compare --scurve", {"compare", rsk, rsk, "--seed", "1", "--scurve", "OUT"}, "cmp.png"},
    };
}

// Takes args by value, so the placeholder in the table stays and the same Writer can be used
// again. Only an argument that is exactly OUT is replaced, not one that merely contains it.
std::vector<std::string> with(std::vector<std::string> args, const std::string& out,
                              bool force = false) {
    for (std::string& a : args)
        if (a == "OUT")
            a = out;
    if (force)
        args.push_back("--force");
    return args;
}

} // namespace

TEST(CliOutputPolicy, AnExistingFileIsReplacedOnlyWithForce) {
    CliTempDir dir;
    const std::string rsk = dir.path + "/in.rsk", prn = dir.path + "/in.prn";
    fs::copy_file(kSample, rsk);
    writeFile(prn, kPrnLine);
    for (const Writer& w : writers(rsk, prn)) {
        SCOPED_TRACE(w.name);
        const std::string out = dir.path + "/" + w.out;
        // A known text stands for the user's file, so that any change to it can be seen.
        writeFile(out, "mine");
        CliRun run = RunCli(with(w.args, out));
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "orv-cli: " + out + ": the file exists already; use --force to replace it\n");
        // The refused run must not have emptied the file either, as opening it for writing before
        // the check would do.
        EXPECT_EQ(ReadFileText(out), "mine");
        run = RunCli(with(w.args, out, true));
        EXPECT_EQ(run.status, 0) << run.err;
        // Status 0 alone would not show that the file was replaced, so its content is checked as
        // well.
        EXPECT_NE(ReadFileText(out), "mine");
        // A new file needs no --force.
        fs::remove(out);
        run = RunCli(with(w.args, out));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::exists(out));
    }
    // Nothing else was left in the folder (no temporary file, no backup).
    std::set<std::string> expected = {"in.rsk", "in.prn"};
    // The last run of each round wrote a new file, so each output is expected once beside the two
    // inputs.
    for (const Writer& w : writers(rsk, prn))
        expected.insert(w.out);
    EXPECT_EQ(namesIn(dir.path), expected);
}

TEST(CliOutputPolicy, NoOutputOntoAnInputOrOntoAnotherOutput) {
    CliTempDir dir;
    const std::string rsk = dir.path + "/x.rsk", orv = dir.path + "/x.orv";
    fs::copy_file(kSample, rsk);
    // Makes the second input from the first. The cases below rely on it, so a failure ends the
    // test here.
    ASSERT_EQ(RunCli({"convert", rsk, orv}).status, 0);
    // A hard link has a path of its own but is the same file, so comparing paths is not enough to
    // notice that it is the input.
    fs::create_hard_link(rsk, dir.path + "/hard.rsk");
    // The target is relative and is resolved from the link's own folder, so this leads to the
    // x.orv beside it.
    fs::create_symlink("x.orv", dir.path + "/soft.orv");
    fs::create_directory(dir.path + "/sub");
    const std::string rskBytes = ReadFileText(rsk), orvBytes = ReadFileText(orv);
    // Files that exist can be recognised by what they are, but two outputs not yet made have only
    // their paths. So sub/../p.png and p.png, or new/./a.pdf and new/a.pdf, must be seen as one
    // name even while the folder new is missing. The last case clashes with a name that --csv
    // chooses itself. The messages repeat each path as it was typed.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"samples onto the input", {"simulate", orv, "--seed", "1", "--samples", orv, "--force"},
         orv + ": --samples would write onto the input file " + orv},
        {"costs onto the input", {"print", orv, "--costs", orv, "--force"},
         orv + ": --costs would write onto the input file " + orv},
        {"a hard link of the input", {"print", rsk, "--costs", dir.path + "/hard.rsk", "--force"},
         dir.path + "/hard.rsk: --costs would write onto the input file " + rsk},
        {"a symbolic link to the input",
         {"simulate", orv, "--seed", "1", "--histogram", dir.path + "/soft.orv", "--force"},
         dir.path + "/soft.orv: --histogram would write onto the input file " + orv},
        {"the input by another spelling",
         {"convert", rsk, dir.path + "/sub/../x.rsk", "--force"},
         dir.path + "/sub/../x.rsk: out would write onto the input file " + rsk},
        {"two pictures onto one new file",
         {"simulate", rsk, "--seed", "1", "--histogram", dir.path + "/p.png", "--scurve",
          dir.path + "/sub/../p.png"},
         dir.path + "/sub/../p.png: --histogram and --scurve name one file (" + dir.path +
             "/p.png and " + dir.path + "/sub/../p.png)"},
        {"two outputs in a folder not yet made",
         {"print", rsk, "--seed", "1", "--costs", dir.path + "/new/a.pdf", "--report",
          dir.path + "/new/./a.pdf"},
         dir.path + "/new/./a.pdf: --costs and --report name one file (" + dir.path +
             "/new/a.pdf and " + dir.path + "/new/./a.pdf)"},
        {"samples into the --csv set",
         {"simulate", rsk, "--seed", "1", "--csv", dir.path + "/sub", "--samples",
          dir.path + "/sub/totals.csv"},
         dir.path + "/sub/totals.csv: --samples and --csv name one file (" + dir.path +
             "/sub/totals.csv and " + dir.path + "/sub/totals.csv)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli(c.args);
        // Status 2 marks wrong usage, and --force does not lift it, unlike the refusal of a file
        // that merely exists.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "orv-cli: " + c.message + "\n");
        // Both inputs are compared after each case, since writing through a link or another
        // spelling would change them.
        EXPECT_EQ(ReadFileText(rsk), rskBytes);
        EXPECT_EQ(ReadFileText(orv), orvBytes);
        EXPECT_FALSE(fs::exists(dir.path + "/p.png"));
        // The refusal has to come before any folder is made for an output.
        EXPECT_FALSE(fs::exists(dir.path + "/new"));
        EXPECT_TRUE(fs::is_empty(dir.path + "/sub"));
    }
}

TEST(CliOutputPolicy, EmptyValuesAreWrongUsage) {
    CliTempDir dir;
    // x.prn does not exist, so the import case also shows that an empty value is noticed before
    // the input is looked for.
    const std::vector<std::vector<std::string>> cases = {
        {"simulate", kSample, "--csv", ""},
        {"simulate", kSample, "--samples", ""},
        {"simulate", kSample, "--iterations", ""},
        {"simulate", kSample, "--seed", ""},
        {"import", dir.path + "/x.prn", "--out", ""},
        {"print", kSample, "--costs", ""},
        {"convert", kSample, ""},
    };
    for (const auto& args : cases) {
        // The third argument is the option at fault, except for convert, where it is the empty
        // path itself and the trace stays blank.
        SCOPED_TRACE(args[2]);
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("an empty value is not allowed"), std::string::npos) << run.err;
        // The empty value must be refused as such and not be handed on as a path, where the
        // system's error would hide the cause.
        EXPECT_EQ(run.err.find("Path not found"), std::string::npos) << run.err;
    }
}

TEST(CliOutputPolicy, ACsvSetIsWholeAndSaysWhichRunItHolds) {
    CliTempDir dir;
    const std::string folder = dir.path + "/set";
    CliRun run = RunCli({"simulate", kSample, "--seed", "7", "--iterations", "500", "--classes",
                         "20", "--budget", "1e6", "--csv", folder});
    ASSERT_EQ(run.status, 0) << run.err;
    // budgets.csv is there because of --budget; the next run leaves that option out. The names are
    // compared as a whole, so a temporary file in the folder would fail this too.
    EXPECT_EQ(namesIn(folder),
              (std::set<std::string>{"items.csv", "histogram.csv", "cumulative.csv",
                                     "sensitivity.csv", "budgets.csv", "totals.csv", "run.csv"}));
    const std::string runCsv = ReadFileText(folder + "/run.csv");
    // Only the start of the text is fixed: seed 7, 500 iterations and 20 classes as given above.
    // The date and version that follow differ between runs and builds.
    EXPECT_EQ(runCsv.rfind("File,Seed,Iterations,Classes,Date,Version\r\n" + kSample + ",7,500,20,",
                           0),
              0u)
        << runCsv;
    // With --force the new set replaces the old one: no budgets.csv of the
    // earlier run stays beside it; the user's own files stay.
    writeFile(folder + "/notes.txt", "mine");
    run = RunCli({"simulate", kSample, "--seed", "8", "--csv", folder, "--force"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Overwriting files by name alone would leave this one behind, and the folder would then mix
    // the results of two runs.
    EXPECT_FALSE(fs::exists(folder + "/budgets.csv"));
    EXPECT_EQ(ReadFileText(folder + "/notes.txt"), "mine");
    EXPECT_NE(ReadFileText(folder + "/run.csv").find("," + std::string("8") + ","),
              std::string::npos);
    // A compare set in its place, then a simulate set again: nothing of the
    // comparison stays beside it.
    ASSERT_EQ(RunCli({"compare", kSample, kSample, "--seed", "1", "--csv", folder, "--force"})
                  .status,
              0);
    EXPECT_TRUE(fs::exists(folder + "/comparison.csv"));
    // items.csv belongs to the simulate set only, so it must go when a compare set takes the
    // folder.
    EXPECT_FALSE(fs::exists(folder + "/items.csv"));
    run = RunCli({"simulate", kSample, "--seed", "8", "--csv", folder, "--force"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(folder + "/comparison.csv"));
    // Without --force an existing set is kept whole.
    run = RunCli({"simulate", kSample, "--seed", "9", "--csv", folder});
    EXPECT_EQ(run.status, 1);
    // Seed 8 is still on record, so the refused run with seed 9 did not touch the set.
    EXPECT_NE(ReadFileText(folder + "/run.csv").find(",8,"), std::string::npos);

    // A set that cannot be written whole leaves nothing: not the folder, no
    // file of it, no temporary folder.
    const std::string fresh = dir.path + "/fresh";
    CliRunOptions limited;
    limited.fileSizeLimit = 20000; // totals.csv of 5000 iterations is larger
    run = RunCli({"simulate", kSample, "--seed", "1", "--csv", fresh}, limited);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Disk full"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(fresh));
    // Taken before the failing run, to show that the old set is neither thinned out nor mixed with
    // new files.
    const std::set<std::string> before = namesIn(folder);
    run = RunCli({"simulate", kSample, "--seed", "1", "--csv", folder, "--force"}, limited);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(namesIn(folder), before);
    // The names are the same for both runs, so only the content tells whose set this is. It must
    // still be the one with seed 8, although --force had allowed replacing it.
    EXPECT_NE(ReadFileText(folder + "/run.csv").find(",8,"), std::string::npos);
    // Looks one level higher: neither the folder fresh nor a temporary one may be left beside the
    // set.
    EXPECT_EQ(namesIn(dir.path), (std::set<std::string>{"set"}));
}

TEST(CliOutputPolicy, RacingConvertsToOneNewNameMakeExactlyOne) {
    CliTempDir dir;
    for (int round = 0; round < 5; ++round) {
        // A new name for each round, as the race is for creating the file. The lambdas below refer
        // to this string, which outlives them because the futures declared after it are done
        // before it goes.
        const std::string out = dir.path + "/race" + std::to_string(round) + ".orv";
        std::vector<std::future<CliRun>> runs;
        // The async policy gives each run a thread of its own. Without it the library may put a
        // call off until get, and the four would run one after another with no race.
        for (int i = 0; i < 4; ++i)
            runs.push_back(std::async(std::launch::async,
                                      [&] { return RunCli({"convert", kSample, out}); }));
        int winners = 0;
        for (auto& r : runs) {
            const CliRun run = r.get();
            // Adds 1 for each run that ended with status 0. The losers must say that the file
            // exists, so failing for another reason does not count as losing properly.
            winners += run.status == 0;
            if (run.status != 0) {
                EXPECT_NE(run.err.find("exists already"), std::string::npos) << run.err;
            }
        }
        // Two winners would mean that one replaced the other's file without --force; none would
        // mean that the runs blocked each other.
        EXPECT_EQ(winners, 1);
    }
}

TEST(CliOutputPolicy, ImportWritesTheTypeItsExtensionNames) {
    CliTempDir dir;
    const std::string prn = dir.path + "/in.prn", orv = dir.path + "/out.orv";
    writeFile(prn, kPrnLine);
    ASSERT_EQ(RunCli({"import", prn, "--out", orv}).status, 0);
    // An .orv file is JSON text and starts with a brace, so this shows that import followed the
    // extension and did not write its .rsk format under another name.
    EXPECT_EQ(ReadFileText(orv).front(), '{');
    const CliRun show = RunCli({"show", orv});
    EXPECT_EQ(show.status, 0) << show.err;
    const CliRun other = RunCli({"import", prn, "--out", dir.path + "/out.txt"});
    // The extension .txt names no estimate type, so the command is refused as wrong usage, and no
    // file is made under that name.
    EXPECT_EQ(other.status, 2);
    EXPECT_FALSE(fs::exists(dir.path + "/out.txt"));
}
