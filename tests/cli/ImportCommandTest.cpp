/*
 * Runs orv-cli import on small fixed-column texts and checks the estimate it writes, the messages
 * it gives and what is left on disk when it fails. Each test builds its rows with line, stores
 * them with write in a temporary folder of its own, starts the program and reads the result back
 * with ReadEstimateFile. The costs are also compared with what ImportPrn makes of the same text
 * inside the test process. Other tests cover existing outputs, two imports racing for one name,
 * links, FIFOs and decimal separators.
 */
#include "CliRunner.h"

#include "core/EstimateFile.h"
#include "distributions/PrnImport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

using namespace orv;

namespace {
// Builds one row of the import's layout: columns of 35, 15, 15 and 15 characters, then the
// distribution from column 81 on, unpadded, and CR LF. Note the order of the costs: likely, low,
// high.
std::string line(const std::string& desc, const std::string& likely, const std::string& low,
                 const std::string& high, const std::string& dist) {
    // resize both pads and cuts. "Excavation" with its 10 characters gets 25 blanks, while a text
    // longer than its column loses its end instead of pushing the later columns to the right.
    auto pad = [](std::string s, std::size_t w) {
        s.resize(w, ' ');
        return s;
    };
    return pad(desc, 35) + pad(likely, 15) + pad(low, 15) + pad(high, 15) + dist + "\r\n";
}
// Binary mode keeps the CR LF as given. The stream is a temporary that closes at the end of the
// statement, so the file is complete before the program is started.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

TEST(CliImport, WritesTheImportedEstimate) {
    CliTempDir dir;
    const std::string prn = dir.path + "/good.prn", rsk = dir.path + "/good.rsk";
    write(prn, line("Excavation", "1000", "800", "1500", "Triangular") +
                   line("Labour", "100", "80", "120", "normal") +
                   line("Plant", "100", "80", "150", "LogNormal"));
    const CliRun run = RunCli({"import", prn, "--out", rsk});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    const EstimateReadResult r = ReadEstimateFile(rsk);
    ASSERT_TRUE(r.Ok());
    ASSERT_EQ(r.Content.Items.size(), 3u);
    // This row spells its distribution "normal" in small letters, so the case of the word must not
    // matter.
    EXPECT_EQ(r.Content.Items[1].Distribution, DistributionType::Normal);
    EXPECT_EQ(r.Content.Items[2].Distribution, DistributionType::LogNormal);
    // No column of the row holds a shift; the import works it out from 100, 80 and 150. The
    // expected value is rounded to two decimals, hence the tolerance.
    EXPECT_NEAR(r.Content.Items[2].Shift, 54.58, 0.01);
    // The text says nothing about iterations or classes, so 1000 and 50 are what an imported
    // estimate starts with.
    EXPECT_EQ(r.Content.Iterations, 1000);
    EXPECT_EQ(r.Content.Classes, 50);
    // An existing output is kept unless --force is given.
    CliRun again = RunCli({"import", prn, "--out", rsk});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("--force"), std::string::npos);
    again = RunCli({"import", prn, "--out", rsk, "--force"});
    EXPECT_EQ(again.status, 0);
}

TEST(CliImport, FaultsGiveTheProgramsMessagesAndNoFile) {
    CliTempDir dir;
    const std::string prn = dir.path + "/bad.prn", rsk = dir.path + "/bad.rsk";
    // The second row breaks both rules at once: its low cost of 100 equals the likely cost, which
    // already counts as not less, and its high cost of 50 is below it. Both faults must be
    // reported, with rows counted from 1.
    write(prn, line("Good", "100", "90", "120", "TRI") + line("Odd", "100", "100", "50", "TRI"));
    CliRun run = RunCli({"import", prn, "--out", rsk});
    EXPECT_EQ(run.status, 1);
    // Every message names the file, as every other error does.
    EXPECT_EQ(run.err, "orv-cli: " + prn + ": Low Cost is not less than Likely Cost in line 2.\n" +
                           "orv-cli: " + prn +
                           ": High Cost is not higher than Likely Cost in line 2.\n");
    // One good row does not lead to a partial estimate; a single fault keeps the whole file from
    // being written.
    EXPECT_FALSE(std::filesystem::exists(rsk));
    run = RunCli({"import", dir.path + "/missing.prn", "--out", rsk});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("File not found"), std::string::npos);
}

TEST(CliImport, AnEmptyFileGivesNothingToSave) {
    CliTempDir dir;
    const std::string prn = dir.path + "/empty.prn", rsk = dir.path + "/empty.rsk";
    // A file of zero bytes can be read without error and has no faulty row, so the refusal has to
    // come from the missing items.
    write(prn, "");
    const CliRun run = RunCli({"import", prn, "--out", rsk});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("There is nothing to save !!"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(std::filesystem::exists(rsk));
}

TEST(CliImport, ImportsRacingForOneNewFileLetExactlyOneWin) {
    CliTempDir dir;
    const std::string one = dir.path + "/one.prn", two = dir.path + "/two.prn";
    write(one, line("One", "100", "90", "120", "TRI"));
    // The two inputs differ in their number of items, one against two, so the file itself tells
    // later whose import wrote it.
    write(two, line("Two", "100", "90", "120", "TRI") + line("Two b", "100", "90", "120", "TRI"));
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // Each round needs a new name, because the race is about creating a file that is not there
        // yet.
        const std::string rsk = dir.path + "/race" + std::to_string(round) + ".rsk";
        CliRun first, second;
        // Each thread fills its own CliRun, and both are read only after the joins, so no lock is
        // needed.
        std::thread a([&] { first = RunCli({"import", one, "--out", rsk}); });
        std::thread b([&] { second = RunCli({"import", two, "--out", rsk}); });
        a.join();
        b.join();
        // Looking for the file first and writing it later would let both find nothing and both
        // succeed, giving 2 here. The check and the creation have to be one step.
        ASSERT_EQ((first.status == 0) + (second.status == 0), 1)
            << first.err << " / " << second.err;
        const CliRun& lost = first.status == 0 ? second : first;
        EXPECT_EQ(lost.status, 1);
        EXPECT_NE(lost.err.find("the file exists already"), std::string::npos) << lost.err;
        const EstimateReadResult r = ReadEstimateFile(rsk);
        ASSERT_TRUE(r.Ok());
        // The content must be the winner's and complete: one item if the first import won, two
        // otherwise. A loser that still wrote would show here even though it reported failure.
        EXPECT_EQ(r.Content.Items.size(), first.status == 0 ? 1u : 2u);
    }
}

TEST(CliImport, OutputThroughALinkAndNeverOverAFifo) {
    CliTempDir dir;
    const std::string prn = dir.path + "/in.prn", real = dir.path + "/real.rsk",
                      link = dir.path + "/link.rsk", fifo = dir.path + "/fifo.rsk";
    write(prn, line("One", "100", "90", "120", "TRI"));
    write(real, "old");
    std::filesystem::create_symlink(real, link);
    CliRun run = RunCli({"import", prn, "--out", link, "--force"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Renaming a new file onto the link's own name would turn the link into a plain file. The link
    // has to stay, and its target has to get the new content.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadEstimateFile(real).Content.Items.size(), 1u);

    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    // --force allows replacing a regular file, not a FIFO. Opening one for writing would also
    // block while nobody reads from it.
    run = RunCli({"import", prn, "--out", fifo, "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Not a regular file"), std::string::npos) << run.err;
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}

TEST(CliImport, CostsAreReadWithTheSystemsDecimalSeparatorAsInTheWindow) {
    // The window's import reads with the system's separator; so does orv-cli
    // import, unless --decimal-separator names one.
    CliTempDir dir;
    const std::string comma = dir.path + "/comma.prn", point = dir.path + "/point.prn";
    const std::string commaText = line("Walls", "1250,5", "1000", "1500,25", "Triangular") +
                                  line("Roof", "400", "350,5", "449,5", "Normal");
    const std::string pointText = line("Walls", "1250.5", "1000", "1500.25", "Triangular") +
                                  line("Roof", "400", "350.5", "449.5", "Normal");
    write(comma, commaText);
    write(point, pointText);
    // The first two cases take the separator from the locale; in the last two the option overrules
    // a locale that would read the file wrongly. text and separator are what the in-process import
    // gets for comparison, and text points to the strings above.
    struct Case {
        const char* locale;
        std::string file;
        std::vector<std::string> extra;
        const std::string* text;
        char separator;
    } cases[] = {
        {"C.UTF-8", point, {}, &pointText, '.'},
        {"de_DE.UTF-8", comma, {}, &commaText, ','},
        {"de_DE.UTF-8", point, {"--decimal-separator", "."}, &pointText, '.'},
        {"C.UTF-8", comma, {"--decimal-separator", ","}, &commaText, ','},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.file);
        // A new name for each case, so that no run meets an earlier output and needs --force.
        const std::string rsk = dir.path + "/out" + std::to_string(++n) + ".rsk";
        std::vector<std::string> args = {"import", c.file, "--out", rsk};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliRun run = RunCli(args, InLocale(c.locale));
        ASSERT_EQ(run.status, 0) << run.err;
        EditBuffer buffer;
        const PrnImportResult window = ImportPrn(*c.text, buffer, c.separator);
        ASSERT_TRUE(window.Ok);
        const EstimateReadResult r = ReadEstimateFile(rsk);
        ASSERT_TRUE(r.Ok());
        ASSERT_EQ(r.Content.Items.size(), window.Items.size());
        for (std::size_t i = 0; i < window.Items.size(); ++i) {
            // Compared exactly, not within a tolerance: the way through the program and the file
            // must not change a single bit of a cost.
            EXPECT_EQ(r.Content.Items[i].LikelyCost, window.Items[i].LikelyCost);
            EXPECT_EQ(r.Content.Items[i].LowCost, window.Items[i].LowCost);
            EXPECT_EQ(r.Content.Items[i].HighCost, window.Items[i].HighCost);
            EXPECT_EQ(r.Content.Items[i].Sigma, window.Items[i].Sigma);
        }
        // A fixed number guards against both imports misreading the text in the same way, for
        // example by dropping the separator and getting 12505.
        EXPECT_EQ(r.Content.Items[0].LikelyCost, 1250.5);
    }
    // The other separator is no number, with the import's own message.
    const CliRun refused = RunCli({"import", point, "--out", dir.path + "/no.rsk"},
                                  InLocale("de_DE.UTF-8"));
    // Under the German locale the comma separates decimals, so the point in 1250.5 makes the cost
    // invalid instead of being skipped or read as a thousands mark.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Likely Cost in line 1 is not a valid number.\n"), std::string::npos)
        << refused.err;
    const CliRun bad = RunCli({"import", point, "--out", dir.path + "/no.rsk",
                               "--decimal-separator", ";"});
    // Status 2 stands for wrong usage, against 1 for a file that could not be used.
    EXPECT_EQ(bad.status, 2);
}
