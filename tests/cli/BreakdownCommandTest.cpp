/*
 * Checks the breakdown that simulate --breakdown adds to a run and that print puts into its PDF
 * report. The tests run the command line tool as a process through RunCli and read its JSON, text,
 * CSV files and exit status. Variant writes reduced copies of the extended sample, and Simulate
 * runs a file with a fixed seed, so the steps of a breakdown can be set against plain runs.
 * WordsAfter cuts one row of figures out of printed text, which lets the text and the PDF be
 * compared word by word.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;

// The extended sample with only the members named kept of its extensions.
std::string Variant(const CliTempDir& dir, const std::string& name, bool correlations,
                    bool events) {
    json doc = json::parse(ReadFileText(ORV_EXTENDED_SAMPLE));
    if (!correlations)
        doc.erase("correlations");
    if (!events)
        doc.erase("riskEvents");
    const std::string path = dir.path + "/" + name + ".orv";
    // The stream is a temporary that ends with this statement, which flushes and closes the file
    // before its path is handed to another process.
    std::ofstream(path) << doc.dump(2);
    return path;
}

// Seed, iterations and percentiles are fixed here so that two calls differ only by file and extra
// options. A run that fails is recorded with its error text and yields a null value, for which
// contains() is false.
json Simulate(const std::string& file, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"simulate",     file,   "--seed", "-77",
                                     "--iterations", "5000", "--json", "--percentiles",
                                     "50,80,90"};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status == 0 ? json::parse(run.out) : json();
}

TEST(CliBreakdown, StepsAreTheSeparateRunsOfTheEstimateWithoutItsExtensions) {
    CliTempDir dir;
    // The order follows the breakdown's steps: items alone, then with correlations, then with risk
    // events as well. The names must differ because the three files share one directory.
    const std::string steps[] = {Variant(dir, "items", false, false),
                                 Variant(dir, "correlated", true, false),
                                 Variant(dir, "all", true, true)};
    const json j = Simulate(steps[2], {"--breakdown"});
    ASSERT_TRUE(j.contains("Breakdown"));
    const json& b = j["Breakdown"];
    ASSERT_EQ(b["Steps"].size(), 3u);
    for (std::size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(steps[s]);
        const json separate = Simulate(steps[s]);
        const json& step = b["Steps"][s];
        // The figures are compared without a tolerance: a step has to equal a run of its own with
        // the same seed. Entries 0, 1 and 2 of Percentiles are P50, P80 and P90 because Simulate
        // asks for 50,80,90 in that order.
        EXPECT_EQ(step["Mean"], separate["Mean"]);
        EXPECT_EQ(step["P50"], separate["Percentiles"][0]["Cost"]);
        EXPECT_EQ(step["P80"], separate["Percentiles"][1]["Cost"]);
        EXPECT_EQ(step["P90"], separate["Percentiles"][2]["Cost"]);
    }
    EXPECT_EQ(b["Steps"][0]["Name"], "Items alone");
    const char* names[] = {"Estimating uncertainty", "Correlation", "Risk events"};
    ASSERT_EQ(b["Increments"].size(), 3u);
    double sum = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(b["Increments"][i]["Name"], names[i]);
        sum += b["Increments"][i]["AtP80"].get<double>();
    }
    // The increments bridge the gap from the likely costs to the last step's P80: with a likely
    // sum of 400 and increments of 50, 10 and 30, that P80 has to be 490.
    EXPECT_DOUBLE_EQ(sum, b["Steps"][2]["P80"].get<double>() - j["SumOfLikelyCosts"].get<double>());
    ASSERT_EQ(b["Events"].size(), j["RiskEvents"].size());
    double shares = 0;
    for (std::size_t e = 0; e < b["Events"].size(); ++e) {
        EXPECT_EQ(b["Events"][e]["Index"], e + 1);
        EXPECT_EQ(b["Events"][e]["Description"], j["RiskEvents"][e]["Description"]);
        shares += b["Events"][e]["ShareOfP80"].get<double>();
    }
    // The shares of the events divide up the third increment, Risk events; the tolerance allows
    // for rounding in the sum.
    EXPECT_NEAR(shares, b["Increments"][2]["AtP80"].get<double>(), 1e-6);
    // Without the option the run reports no breakdown.
    EXPECT_FALSE(Simulate(steps[2]).contains("Breakdown"));
}

// The words of the last line of `text` that begins (after blanks) with
// `label`, the label left out; empty when there is none.
std::vector<std::string> WordsAfter(const std::string& text, const std::string& label) {
    std::vector<std::string> words;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        // The npos test comes first because compare() throws when its start lies beyond the line.
        // The match is a plain prefix, so the blank that ends the label "Correlation " keeps out a
        // line beginning with "Correlations".
        if (start == std::string::npos || line.compare(start, label.size(), label) != 0)
            continue;
        words.clear();
        // Splitting at blanks makes column widths irrelevant: "  Correlation   1,200  35" with the
        // label "Correlation " gives "1,200" and "35".
        std::istringstream rest(line.substr(start + label.size()));
        for (std::string w; rest >> w;)
            words.push_back(w);
    }
    return words;
}

TEST(CliBreakdown, TheTextShowsTheFiguresAsTheReportsBreakdownPageDoes) {
    // Each step, increment and event share in simulate's text and on the
    // report's Breakdown page, in both locales: the same texts, signs and all.
    const struct {
        const char* Label; // as the text names the row
        // Only the event rows are named differently on the page. The two blanks after the number
        // in their text labels count, since WordsAfter compares labels literally.
        const char* PageLabel;
    } rows[] = {
        {"Items alone", "Items alone"},
        {"With correlations and risk events", "With correlations and risk events"},
        {"Estimating uncertainty", "Estimating uncertainty"},
        {"Correlation ", "Correlation "},
        {"Risk events", "Risk events"},
        {"1  Ground contamination", "Event 1: Ground contamination"},
        {"3  Design change", "Event 3: Design change"},
    };
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8"}) {
        CliTempDir dir;
        const std::string pdf = dir.path + "/report.pdf";
        // Both commands simulate for themselves, so they need the same seed and iterations to show
        // the same figures.
        const std::vector<std::string> run = {"--seed", "8", "--iterations", "2000"};
        std::vector<std::string> simulate = {"simulate", ORV_KINDS_SAMPLE, "--breakdown"};
        std::vector<std::string> print = {"print", ORV_KINDS_SAMPLE, "--report", pdf};
        simulate.insert(simulate.end(), run.begin(), run.end());
        print.insert(print.end(), run.begin(), run.end());
        const CliRun text = RunCli(simulate, InLocale(locale));
        ASSERT_EQ(text.status, 0) << text.err;
        ASSERT_EQ(RunCli(print, InLocale(locale)).status, 0);
        // The -layout option keeps a table row on one line, as WordsAfter needs, and "-" sends the
        // text to standard output.
        const std::string report = CommandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
        // The last occurrence of the heading is taken, so earlier mentions in the report do not
        // count. If there is none, substr() throws and the test fails. The heading in simulate's
        // text has two blanks between its words.
        const std::string page = report.substr(report.rfind("CONTINGENCY BREAKDOWN"));
        const std::string section = text.out.substr(text.out.find("CONTINGENCY  BREAKDOWN"));
        for (const auto& r : rows) {
            const std::vector<std::string> shown = WordsAfter(section, r.Label);
            // Without this check a row absent from both texts would pass, as two empty lists are
            // equal.
            ASSERT_FALSE(shown.empty()) << locale << " " << r.Label << "\n" << text.out;
            EXPECT_EQ(shown, WordsAfter(page, r.PageLabel)) << locale << " " << r.Label;
        }
    }
}

TEST(CliBreakdown, TextSectionAndBreakdownCsvJoinTheReport) {
    CliTempDir dir;
    const CliRun text = RunCli({"simulate", ORV_EXTENDED_SAMPLE, "--seed", "3", "--breakdown"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("CONTINGENCY  BREAKDOWN"), std::string::npos);
    EXPECT_NE(text.out.find("Estimating uncertainty"), std::string::npos);
    EXPECT_NE(text.out.find("Share of P80"), std::string::npos);
    const CliRun plain = RunCli({"simulate", ORV_EXTENDED_SAMPLE, "--seed", "3"});
    EXPECT_EQ(plain.out.find("CONTINGENCY  BREAKDOWN"), std::string::npos);

    const std::string with = dir.path + "/with", without = dir.path + "/without";
    ASSERT_EQ(RunCli({"simulate", ORV_EXTENDED_SAMPLE, "--seed", "3", "--breakdown", "--csv", with})
                  .status,
              0);
    ASSERT_EQ(RunCli({"simulate", ORV_EXTENDED_SAMPLE, "--seed", "3", "--csv", without}).status, 0);
    // ReadFileText gives an empty text for a file that cannot be opened, so this expects no
    // breakdown.csv without the option.
    EXPECT_EQ(ReadFileText(without + "/breakdown.csv"), "");
    std::istringstream csv(ReadFileText(with + "/breakdown.csv"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);)
        lines.push_back(line);
    const json j = Simulate(ORV_EXTENDED_SAMPLE, {"--breakdown"});
    ASSERT_EQ(lines.size(), 1 + 3 + 3 + j["RiskEvents"].size());
    // The file's lines end in CR LF and getline removes only the LF, so the CR is still there.
    EXPECT_EQ(lines[0], "Part,Index,Name,Mean,P50,P80,P90\r");
    EXPECT_EQ(lines[1].rfind("Step,1,Items alone,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[4].rfind("Increment,1,Estimating uncertainty,,", 0), 0u) << lines[4];
    EXPECT_EQ(lines[7].rfind("Event,1,", 0), 0u) << lines[7];
    // An existing breakdown.csv alone stops the whole set without --force.
    for (const auto& entry : std::filesystem::directory_iterator(with))
        if (entry.path().filename() != "breakdown.csv")
            std::filesystem::remove(entry.path());
    const CliRun again =
        RunCli({"simulate", ORV_EXTENDED_SAMPLE, "--seed", "3", "--breakdown", "--csv", with});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("breakdown.csv"), std::string::npos) << again.err;
    // The loop above removed the other files, so an items.csv found here would come from the
    // refused run.
    EXPECT_FALSE(std::filesystem::exists(with + "/items.csv"));
}

} // namespace

namespace {

TEST(CliBreakdown, TheReportOfAnExtendedEstimateEndsWithItsBreakdown) {
    CliTempDir dir;
    const std::string plain = Variant(dir, "plain", false, false);
    const CliRun with = RunCli({"print", ORV_EXTENDED_SAMPLE, "--report", dir.path + "/x.pdf"});
    const CliRun without = RunCli({"print", plain, "--report", dir.path + "/y.pdf"});
    ASSERT_EQ(with.status, 0) << with.err;
    ASSERT_EQ(without.status, 0) << without.err;
    // With both extensions the report is two pages longer than without them, 9 against 7, so a
    // page added to every report changes both numbers.
    EXPECT_NE(with.out.find(": 9 page(s)"), std::string::npos) << with.out; // + extensions, drivers
    EXPECT_NE(without.out.find(": 7 page(s)"), std::string::npos) << without.out; // + drivers
}

} // namespace
