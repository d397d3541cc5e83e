/*
 * Checks orv-cli simulate by writing small estimates to disk, running the command on them and
 * examining status, text and JSON. Item and Sample build the estimate, and SampleFile stores it in
 * a temporary directory of its own. The JSON figures are compared with a run of the engine inside
 * the test process using the same items, settings and seed. Other tests compare runs of the
 * command with each other across threads, seed notations and locales, or check what is refused and
 * with which status.
 */
#include "CliRunner.h"

#include "core/EstimateFile.h"
#include "core/Real6.h"
#include "simulation/Run.h"
#include "simulation/Statistics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

using namespace orv;

namespace {

// Builds a complete item from its three costs, including the parameters that belong to its
// distribution. RoundReal6 brings the derived values to the precision of a stored real, so that
// the item read back from the file equals the one used in this process.
CostItem Item(const char* description, DistributionType type, double low, double likely,
              double high) {
    CostItem c;
    c.Description = description;
    c.Distribution = type;
    c.LowCost = low;
    c.LikelyCost = likely;
    c.HighCost = high;
    switch (type) {
    case DistributionType::Triangular:
        // The cast on the first term makes the whole sum long double. For 8000, 10000 and 15000
        // the result is 11000.
        c.ExpectedCost = RoundReal6((static_cast<long double>(low) + likely + high) / 3);
        break;
    case DistributionType::Normal:
        // Only low and likely enter: 30000 and 50000 give a Sigma of about 8598.45. The high cost
        // is taken to lie as far above likely as low lies below it.
        c.Sigma = RoundReal6((static_cast<long double>(likely) - low) / 2.326L);
        // A normal distribution is symmetric, so its mean is the likely cost.
        c.ExpectedCost = likely;
        break;
    case DistributionType::LogNormal: // the fit's values for 80 / 100 / 150, scaled
        // Low and high are not used, so these values fit only costs in the ratio 80 : 100 : 150,
        // such as 16000 / 20000 / 30000. Scaling the costs scales Shift and moves Mu by a
        // logarithm, but leaves Sigma alone.
        c.Shift = RoundReal6(0.5458L * likely);
        c.Mu = RoundReal6(std::log(0.4925L * likely));
        c.Sigma = RoundReal6(0.2843L);
        // The mean of a shifted lognormal distribution, which needs the three values set above.
        // For a likely cost of 20000 it is 10916 + 9850 * exp(0.0404), about 21172.
        c.ExpectedCost = RoundReal6(c.Shift + std::exp(c.Mu + 0.5L * c.Sigma * c.Sigma));
        break;
    default: // only the .rsk file's kinds here
        break;
    }
    return c;
}

// The default estimate, with all three kinds of distribution. Tests depend on its figures: the
// likely costs add up to 85000, and the text report is expected to rank "Fit-out" first and "Fees"
// fourth. Changing an item means checking those expectations again.
EstimateFileContent Sample() {
    EstimateFileContent c;
    c.Heading.ProjectName = "Test project";
    // The settings used when the command line gives none; the run inside the test process repeats
    // them by hand.
    c.Iterations = 1000;
    c.Classes = 25;
    c.Items = {Item("Site works", DistributionType::Triangular, 8000, 10000, 15000),
               Item("Structure", DistributionType::Normal, 30000, 50000, 70000),
               Item("Fit-out", DistributionType::LogNormal, 16000, 20000, 30000),
               Item("Fees", DistributionType::Triangular, 4000, 5000, 5500)};
    return c;
}

// An estimate on disk for the length of a test. The directory must be declared before the path,
// because members are initialised in the order of declaration and path is built from dir.
struct SampleFile {
    CliTempDir dir;
    std::string path = dir.path + "/sample.rsk";
    explicit SampleFile(const EstimateFileContent& c = Sample()) {
        // A constructor cannot use ASSERT, so a failed write is recorded and the test goes on.
        EXPECT_EQ(WriteEstimateFile(path, c), FileError::None);
    }
};

} // namespace

// Doubles are compared for exact equality throughout: the command must print enough digits for
// each value to be read back unchanged, and must draw the same random numbers as the engine here.
TEST(CliSimulate, JsonHasTheEngineResultsForTheSeed) {
    SampleFile file;
    const CliRun run = RunCli({"simulate", file.path, "--seed", "1000", "--json", "--totals"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto j = nlohmann::json::parse(run.out);

    // The same run in this process.
    const EstimateFileContent c = Sample();
    Estimate e;
    // Items are numbered from 1, so the count is raised first and then names the slot to fill.
    for (const CostItem& item : c.Items)
        e.Item(++e.ItemCount) = item;
    SimulationSettings settings;
    // Must match the settings in Sample, which the command takes from the file.
    settings.Iterations = 1000;
    settings.Classes = 25;
    RandomSeed seed;
    SetSeed(seed, 1000);
    ResultStore store;
    SimulationResult r;
    // Without a completed run there are no results to compare, so the test stops here.
    ASSERT_EQ(RunSimulation(e, settings, seed, store, r, {}), RunStatus::Completed);
    const StatisticsFigures f = ComputeStatisticsFigures(r, store, e);

    EXPECT_EQ(j["Seed"], 1000);
    EXPECT_EQ(j["IterationsRun"], 1000);
    EXPECT_EQ(j["ClassCount"], 25);
    EXPECT_EQ(j["LowestTotal"].get<double>(), r.LowestTotal);
    EXPECT_EQ(j["HighestTotal"].get<double>(), r.HighestTotal);
    EXPECT_EQ(j["TotalRange"].get<double>(), r.TotalRange);
    EXPECT_EQ(j["ClassWidth"].get<double>(), r.ClassWidth);
    EXPECT_EQ(j["Mean"].get<double>(), r.Mean);
    EXPECT_EQ(j["StandardDeviation"].get<double>(), r.StandardDeviation);
    // Skewness and kurtosis are optional and missing when all totals are equal; the items here
    // vary, so both can be dereferenced.
    EXPECT_EQ(j["Skewness"].get<double>(), *r.Skewness);
    EXPECT_EQ(j["Kurtosis"].get<double>(), *r.Kurtosis);
    // One cost for each whole percent from 0 to 100, both ends included.
    ASSERT_EQ(j["CumulativeCosts"].size(), 101u);
    for (std::size_t k = 0; k < 101; ++k)
        EXPECT_EQ(j["CumulativeCosts"][k].get<double>(), r.CumulativeCosts[k]);
    ASSERT_EQ(j["ClassCounts"].size(), 25u);
    ASSERT_EQ(j["ClassPercents"].size(), 25u);
    // The engine numbers classes from 1 while the JSON arrays start at 0, so class 25 is at index
    // 24.
    for (int c = 1; c <= 25; ++c) {
        EXPECT_EQ(j["ClassCounts"][c - 1], r.CountInClass(c));
        EXPECT_EQ(j["ClassPercents"][c - 1].get<double>(), r.PercentInClass(c));
    }
    ASSERT_EQ(j["Sensitivity"].size(), 4u);
    // Compared position by position, so the order of the ranking is checked along with its values.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(j["Sensitivity"][i]["ItemNumber"], r.Sensitivity[i].ItemNumber);
        EXPECT_EQ(j["Sensitivity"][i]["ExpectedOverrun"].get<double>(),
                  r.Sensitivity[i].ExpectedOverrun);
    }
    EXPECT_EQ(j["MedianCost"].get<double>(), f.MedianCost);
    EXPECT_EQ(j["SumOfLikelyCosts"].get<double>(), 85000.0);
    EXPECT_EQ(j["ProbabilityBelowSLC"].get<double>(), f.ProbabilityBelowSLC);
    ASSERT_EQ(j["Contingency"].size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(j["Contingency"][i]["ConfidenceLevel"], f.Contingency[i].ConfidenceLevel);
        EXPECT_EQ(j["Contingency"][i]["ContingencyValue"].get<double>(),
                  f.Contingency[i].ContingencyValue);
        EXPECT_EQ(j["Contingency"][i]["ContingencyPercent"].get<double>(),
                  *f.Contingency[i].ContingencyPercent);
    }
    EXPECT_EQ(j["MeanPrecisionPercent"].get<double>(), *f.MeanPrecisionPercent);
    EXPECT_EQ(j["MeanPrecisionText"], f.MeanPrecisionText);
    ASSERT_EQ(j["SortedTotals"].size(), 1000u);
    // ASSERT stops at the first difference instead of reporting up to a thousand of them.
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ(j["SortedTotals"][static_cast<std::size_t>(k)].get<double>(), store.GetTotal(k));
}

TEST(CliSimulate, SameSeedSameOutputWhateverTheThreads) {
    SampleFile file;
    // A negative seed and the highest number of iterations allowed. No --threads here, so the
    // command chooses the number itself; the second run is held to one.
    const CliRun a = RunCli(
        {"simulate", file.path, "--seed", "-7", "--iterations", "40000", "--json", "--totals"});
    const CliRun b = RunCli({"simulate", file.path, "--seed", "-7", "--iterations", "40000",
                             "--json", "--totals", "--threads", "1"});
    ASSERT_EQ(a.status, 0) << a.err;
    // Compared with == inside ASSERT_TRUE, so a failure does not print two outputs of 40000 totals
    // each.
    ASSERT_TRUE(a.out == b.out);
    // A seed value in hexadecimal, as the seed dialog accepts it.
    const CliRun c = RunCli({"simulate", file.path, "--seed", "$7FFFFFFF", "--json"});
    const CliRun c2 = RunCli({"simulate", file.path, "--seed", "2147483647", "--json"});
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_TRUE(c.out == c2.out);
    // Without a seed the clock seeds the generator; JSON says which seed was used.
    const CliRun d = RunCli({"simulate", file.path, "--json"});
    ASSERT_EQ(d.status, 0) << d.err;
    // 64 bits hold every seed in the accepted range, whatever its sign.
    const auto seedValue = nlohmann::json::parse(d.out)["Seed"].get<std::int64_t>();
    // Giving the reported seed back must reproduce the whole output, which shows that it is the
    // seed the run really used.
    const CliRun e = RunCli({"simulate", file.path, "--json", "--seed", std::to_string(seedValue)});
    EXPECT_TRUE(d.out == e.out);
}

TEST(CliSimulate, RefusesSettingsOutsideTheirRanges) {
    SampleFile file;
    // Option and value, with the message expected for them. The numeric values mostly lie one step
    // outside a limit, such as 99 and 40001 for 100 to 40000; 2147483648 is one above the highest
    // 32-bit signed integer.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--iterations", "99"}, "--iterations must be a whole number from 100 to 40000"},
        {{"--iterations", "40001"}, "--iterations must be a whole number from 100 to 40000"},
        {{"--iterations", "many"}, "--iterations must be a whole number from 100 to 40000"},
        {{"--classes", "9"}, "--classes must be a whole number from 10 to 100"},
        {{"--classes", "101"}, "--classes must be a whole number from 10 to 100"},
        {{"--seed", "2147483648"}, "--seed must be a whole number from -2147483648 to 2147483647"},
        {{"--interval", "2"}, "--interval must be 1 or 5"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"simulate", file.path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 2) << c.args[1];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Nothing on standard output, so a script reading it cannot take a refusal for a result.
        EXPECT_EQ(run.out, "");
    }
    // Limits are accepted.
    EXPECT_EQ(RunCli({"simulate", file.path, "--iterations", "100", "--classes", "10"}).status, 0);
    EXPECT_EQ(RunCli({"simulate", file.path, "--iterations", "40000", "--classes", "100"}).status,
              0);
}

TEST(CliSimulate, RefusesFilesItCannotRun) {
    EstimateFileContent odd = Sample();
    // Writing the file succeeds with this setting; it is the simulate command that refuses it.
    odd.Iterations = 50;
    SampleFile fewIterations(odd);
    CliRun run = RunCli({"simulate", fewIterations.path});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("iterations setting 50 is outside 100 to 40000"), std::string::npos)
        << run.err;
    // A valid value on the command line replaces the one in the file, so the same file can then be
    // run.
    EXPECT_EQ(RunCli({"simulate", fewIterations.path, "--iterations", "500"}).status, 0);

    EstimateFileContent empty = Sample();
    empty.Items.clear();
    SampleFile none(empty);
    run = RunCli({"simulate", none.path});
    // Status 1, not 2: the command line is in order and the estimate is what cannot be run.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no cost items"), std::string::npos) << run.err;

    run = RunCli({"simulate", none.dir.path + "/missing.rsk"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing.rsk"), std::string::npos);
}

// Totals too large for a stored real end the command with the program's
// message, whatever the output asked for, and write no picture.
TEST(CliSimulate, OverflowingTotalsFailWithTheProgramsMessage) {
    // Keeps the 1000 iterations of Sample. A single total near 1e36 can still be stored; it is the
    // sum, near 1e39, that cannot.
    EstimateFileContent huge = Sample();
    huge.Items = {Item("Huge", DistributionType::Triangular, RoundReal6(9e35L), RoundReal6(1e36L),
                       RoundReal6(1.1e36L))};
    SampleFile file(huge);
    const std::string picture = file.dir.path + "/h.png";
    // Plain text, JSON and a picture, so that each kind of output meets the same failure.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, {"--json"}, {"--histogram", picture}}) {
        std::vector<std::string> args = {"simulate", file.path, "--seed", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // The cause named: 1000 totals near 1e36 add up to more than 1.7e38.
        EXPECT_NE(run.err.find("the sum of the 1000 totals exceeds it"), std::string::npos)
            << run.err;
        // 1.7e38 over a mean total near 1e36: about 170 iterations would fit.
        const std::size_t at = run.err.find("or run at most ");
        ASSERT_NE(at, std::string::npos) << run.err;
        // Skips the 15 characters of "or run at most "; atoi then reads digits up to the first
        // other character.
        const int fitting = std::atoi(run.err.c_str() + at + 15);
        // The mean of the drawn totals is close to 1e36 but not exactly that, so a range around
        // 170 is accepted.
        EXPECT_GE(fitting, 160);
        EXPECT_LE(fitting, 175);
    }
    EXPECT_FALSE(std::ifstream(picture).good());
}

TEST(CliSimulate, TextReportShowsTheStatisticsPage) {
    SampleFile file;
    const CliRun run = RunCli({"simulate", file.path, "--seed", "1000"}, InLocale("C.UTF-8"));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* text : {"MAIN  STATISTICS", "Lowest Cost :", "Prob of being < SLC :", "100 %",
                             "% of the true mean", "SENSITIVITY ANALYSIS", "     1  Fit-out ",
                             "     4  Fees ", "CUMULATIVE  PROBABILITIES", "Site works"}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
    // Caption, then the value in the program's cost format.
    auto valueOf = [&run](const std::string& caption) {
        // The two spaces of indentation are part of the search, so the caption is found only where
        // it follows them.
        const std::size_t at = run.out.find("  " + caption);
        if (at == std::string::npos)
            return std::string("(missing)");
        const std::size_t end = run.out.find('\n', at);
        // Takes what lies between the caption and the end of the line, then drops the padding: "
        // Iterations Run :     1,000" gives "1,000".
        std::string rest = run.out.substr(at + 2 + caption.size(), end - at - 2 - caption.size());
        return rest.substr(rest.find_first_not_of(' '));
    };
    EXPECT_EQ(valueOf("Iterations Run :"), "1,000");
    EXPECT_EQ(valueOf("Sum of Likely Costs :"), "85,000");
    // Counts the lines after the table's heading up to the end of the output, so the table must
    // come last. The output must end with a newline: that brings p to out.size() and ends the
    // loop.
    auto rows = [](const std::string& out) {
        const std::size_t at = out.find("Project Cost\n");
        int n = 0;
        for (std::size_t p = out.find('\n', at) + 1; p < out.size(); p = out.find('\n', p) + 1)
            ++n;
        return n;
    };
    // Without --interval the table goes in steps of 5 percent: 100 / 5 + 1 = 21 rows. Steps of 1
    // give 101.
    EXPECT_EQ(rows(run.out), 21);
    EXPECT_EQ(rows(RunCli({"simulate", file.path, "--seed", "1000", "--interval", "1"}).out), 101);
}

TEST(CliSimulate, UndefinedFiguresAreNullAndShownAsSuch) {
    // A hand-made file whose only item cannot vary (a Normal item of spread
    // 0): every total is equal, so skewness and kurtosis are undefined.
    EstimateFileContent c = Sample();
    c.Items = {Item("Fixed", DistributionType::Normal, 90, 100, 110)};
    // Replaces the Sigma that Item worked out from 90 and 100, so that every draw gives the likely
    // cost.
    c.Items[0].Sigma = 0;
    SampleFile file(c);
    const CliRun json = RunCli({"simulate", file.path, "--seed", "1", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_TRUE(j["Skewness"].is_null());
    EXPECT_TRUE(j["Kurtosis"].is_null());
    // Both figures must be exact: each total is 100, so no rounding error can build up in the mean
    // or the deviation.
    EXPECT_EQ(j["StandardDeviation"].get<double>(), 0.0);
    EXPECT_EQ(j["Mean"].get<double>(), 100.0);

    const CliRun text = RunCli({"simulate", file.path, "--seed", "1"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Kurtosis :                 undefined\n    ie all totals are equal"),
              std::string::npos)
        << text.out;

    // An item that costs nothing at all is no item the program can have made.
    c.Items = {Item("Nothing", DistributionType::Triangular, 0, 0, 0)};
    // The file is written without an error, so the refusal below comes from the command.
    SampleFile nothing(c);
    const CliRun refused = RunCli({"simulate", nothing.path, "--seed", "1"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("an item record is damaged (item 1)"), std::string::npos)
        << refused.err;
}

TEST(CliSimulate, TheTextReadsAsTheWindowsDoAndTheFilesForToolsDoNot) {
    SampleFile file;
    const std::vector<std::string> text = {"simulate", file.path, "--seed", "1000",
                                           "--percentiles", "97.5", "--budget", "90000"};
    const CliRun c = RunCli(text, InLocale("C.UTF-8"));
    const CliRun de = RunCli(text, InLocale("de_DE.UTF-8"));
    ASSERT_EQ(c.status, 0) << c.err;
    ASSERT_EQ(de.status, 0) << de.err;
    // The same run, in the system's separators: '.' groups, ',' is the
    // decimal separator.  Swapping them back gives the C text.
    std::string swapped = de.out;
    const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    // Only a separator between two digits is swapped, so "1.000" becomes "1,000" while a full stop
    // after a word stays. The bounds keep both neighbours inside the string, and since digits
    // never change, swapping in place does not affect later positions.
    for (std::size_t i = 1; i + 1 < swapped.size(); ++i)
        if (digit(swapped[i - 1]) && digit(swapped[i + 1]))
            swapped[i] = swapped[i] == '.' ? ',' : swapped[i] == ',' ? '.' : swapped[i];
    // Shows that the locale took effect; otherwise comparing the swapped text would prove little.
    EXPECT_NE(de.out, c.out);
    EXPECT_NE(de.out.find("Iterations Run :"), std::string::npos);
    EXPECT_NE(de.out.find("     1.000\n"), std::string::npos) << de.out;
    // The last two stop before the separator, which differs between the locales: "P97" stands for
    // P97.5 and "Budget 90" for the budget of 90000.
    for (const char* line : {"MAIN  STATISTICS", "Prob of being < SLC :", "P97", "Budget 90"}) {
        const std::size_t at = c.out.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        // The rest of the line from the match on, so the values are compared together with the
        // caption.
        const std::string cLine = c.out.substr(at, c.out.find('\n', at) - at);
        EXPECT_NE(swapped.find(cLine), std::string::npos) << cLine << "\n" << de.out;
    }
    // JSON stays the same in every locale.
    const std::vector<std::string> json = {"simulate", file.path, "--seed", "1000", "--json",
                                           "--percentiles", "97.5"};
    // JSON numbers need a point as decimal separator, so the system's locale must not reach this
    // output.
    EXPECT_EQ(RunCli(json, InLocale("de_DE.UTF-8")).out, RunCli(json, InLocale("C.UTF-8")).out);
}
