/*
 * Checks the compare command, which runs several estimates with one seed and shows their figures
 * side by side with the differences from the first. The tests use simulate as the yardstick: a run
 * inside compare has to give the same figures as a separate simulate run, in JSON, in CSV and in
 * the text of two locales. Parse turns a successful run into JSON, ExpectAllZero walks through a
 * difference, and Between and Columns cut single figures out of printed text. The remaining checks
 * cover picture files, existing output and the exit status on wrong usage.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;

// A failed run is reported with its error text and gives a null value, so json::parse does not
// throw on output that is not JSON.
json Parse(const CliRun& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status == 0 ? json::parse(run.out) : json();
}

// Every number under `j` (objects and arrays walked through) is 0.
void ExpectAllZero(const json& j, const std::string& where) {
    if (j.is_number()) {
        // Minus zero passes too, since it compares equal to 0.
        EXPECT_EQ(j.get<double>(), 0) << where;
    } else if (j.is_object()) {
        // Percent and Budget hold the level and the amount asked for, not a difference, so they
        // are rightly not 0. Strings such as File match none of the branches and are passed over.
        for (const auto& [key, value] : j.items())
            if (key != "Percent" && key != "Budget")
                ExpectAllZero(value, where + "." + key);
    } else if (j.is_array()) {
        // The path grows on the way down, so a failure names its place: from "Differences[0]"
        // through the key Percentiles, element 1 and the key Cost it becomes
        // "Differences[0].Percentiles[1].Cost".
        for (std::size_t i = 0; i < j.size(); ++i)
            ExpectAllZero(j[i], where + "[" + std::to_string(i) + "]");
    }
}

TEST(CliCompare, AFileWithItselfShowsNoDifferences) {
    // No --seed is given on purpose: the check of Seed at the end of the test relies on the file's
    // own.
    const json j = Parse(RunCli({"compare", ORV_EXTENDED_SAMPLE, ORV_EXTENDED_SAMPLE, "--budget",
                                 "2000000", "--percentiles", "5,50,95", "--json"}));
    ASSERT_EQ(j["Runs"].size(), 2u);
    EXPECT_EQ(j["Runs"][0], j["Runs"][1]);
    // Two runs give one difference, because the first run is the base and has no entry of its own.
    ASSERT_EQ(j["Differences"].size(), 1u);
    const json& d = j["Differences"][0];
    EXPECT_EQ(d["File"], ORV_EXTENDED_SAMPLE);
    ASSERT_EQ(d["Percentiles"].size(), 3u);
    ASSERT_EQ(d["Budgets"].size(), 1u);
    ExpectAllZero(d, "Differences[0]");
    // The .orv's own seed runs both.
    const json file = json::parse(ReadFileText(ORV_EXTENDED_SAMPLE));
    EXPECT_EQ(j["Seed"], file["settings"]["seed"]);
}

TEST(CliCompare, EachRunIsTheSeparateSimulateRunWithTheSameSeedAndIterations) {
    // The same options go to compare and to both simulate runs; a seed or iteration count that
    // differed would change the draws and break the exact comparisons below.
    const std::vector<std::string> common = {"--seed",   "-31",           "--iterations",
                                             "4000",     "--percentiles", "50,80",
                                             "--budget", "1950000",       "--json"};
    std::vector<std::string> args = {"compare", ORV_EXTENDED_SAMPLE, ORV_SAMPLE_ESTIMATE};
    args.insert(args.end(), common.begin(), common.end());
    const json j = Parse(RunCli(args));
    ASSERT_EQ(j["Runs"].size(), 2u);
    EXPECT_EQ(j["Seed"], -31);
    EXPECT_EQ(j["IterationsRun"], 4000);
    const std::string files[] = {ORV_EXTENDED_SAMPLE, ORV_SAMPLE_ESTIMATE};
    json separate[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(files[i]);
        std::vector<std::string> sim = {"simulate", files[i]};
        sim.insert(sim.end(), common.begin(), common.end());
        separate[i] = Parse(RunCli(sim));
        const json& run = j["Runs"][i];
        EXPECT_EQ(run["File"], files[i]);
        // These values are copied figures, not computed ones, so they are compared as JSON values
        // without a tolerance.
        for (const char* key : {"Mean", "StandardDeviation", "SumOfLikelyCosts", "MedianCost",
                                "LowestTotal", "HighestTotal", "Percentiles", "Budgets"})
            EXPECT_EQ(run[key], separate[i][key]) << key;
    }
    // A difference is the second run less the first: means of 1000 and 900 give -100. The order of
    // the files in the command therefore decides the sign.
    const json& d = j["Differences"][0];
    EXPECT_DOUBLE_EQ(d["Mean"].get<double>(),
                     separate[1]["Mean"].get<double>() - separate[0]["Mean"].get<double>());
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_DOUBLE_EQ(d["Percentiles"][k]["Cost"].get<double>(),
                         separate[1]["Percentiles"][k]["Cost"].get<double>() -
                             separate[0]["Percentiles"][k]["Cost"].get<double>());
    EXPECT_DOUBLE_EQ(d["Budgets"][0]["ProbabilityNotExceeded"].get<double>(),
                     separate[1]["Budgets"][0]["ProbabilityNotExceeded"].get<double>() -
                         separate[0]["Budgets"][0]["ProbabilityNotExceeded"].get<double>());
}

TEST(CliCompare, TextPictureAndCsvFiles) {
    CliTempDir dir;
    // The same option, --scurve, writes both pictures; the ending of the file name selects PNG or
    // SVG.
    const std::string png = dir.path + "/curves.png", svg = dir.path + "/curves.svg",
                      csv = dir.path + "/tables";
    const CliRun text = RunCli({"compare", ORV_SAMPLE_ESTIMATE, ORV_EXTENDED_SAMPLE, "--seed", "5",
                                "--scurve", png, "--csv", csv});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Run 2 - 1"), std::string::npos);
    EXPECT_NE(text.out.find("P80 Cost"), std::string::npos); // the default levels
    // A PNG file begins with one byte that is not a letter, followed by the letters PNG, hence the
    // start at 1.
    EXPECT_EQ(ReadFileText(png).substr(1, 3), "PNG");
    const std::string comparison = ReadFileText(csv + "/comparison.csv");
    // rfind() with position 0 tests for a prefix. The comma at the end shows that more columns
    // follow the two runs.
    EXPECT_EQ(comparison.rfind(std::string("Figure,") + ORV_SAMPLE_ESTIMATE + "," +
                                   ORV_EXTENDED_SAMPLE + ",",
                               0),
              0u)
        << comparison.substr(0, 200);
    // The line break in front makes 100 the first field of a row; a 100 further along a line would
    // not match.
    EXPECT_NE(ReadFileText(csv + "/cumulative.csv").find("\r\n100,"), std::string::npos);
    // run.csv names each run as simulate's set names its one (the date aside).
    const std::string single = dir.path + "/single";
    ASSERT_EQ(RunCli({"simulate", ORV_SAMPLE_ESTIMATE, "--seed", "5", "--csv", single}).status, 0);
    const auto rows = [](const std::string& text) { // each line without its Date field
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // The CR is cut off before splitting, so that it does not stick to the last field.
            // Without a CR, find() gives npos and the whole line is kept.
            std::istringstream cells(line.substr(0, line.find('\r')));
            std::string kept;
            int column = 0;
            for (std::string cell; std::getline(cells, cell, ','); ++column)
                if (column != 4)
                    kept += cell + ",";
            lines.push_back(kept);
        }
        return lines;
    };
    const std::vector<std::string> simulated = rows(ReadFileText(single + "/run.csv"));
    const std::vector<std::string> compared = rows(ReadFileText(csv + "/run.csv"));
    // One header and one run here, one header and two runs in compare's file.
    ASSERT_EQ(simulated.size(), 2u);
    ASSERT_EQ(compared.size(), 3u);
    EXPECT_EQ(compared[0], simulated[0]);
    EXPECT_EQ(compared[1], simulated[1]);
    // The path and the seed come first in a row; the second run also carries the 5 given on the
    // command line.
    EXPECT_EQ(compared[2].rfind(std::string(ORV_EXTENDED_SAMPLE) + ",5,", 0), 0u) << compared[2];
    // The set exists: nothing again without --force.
    EXPECT_EQ(
        RunCli({"compare", ORV_SAMPLE_ESTIMATE, ORV_SAMPLE_ESTIMATE, "--seed", "5", "--csv", csv})
            .status,
        1);
    ASSERT_EQ(RunCli({"compare", ORV_SAMPLE_ESTIMATE, ORV_SAMPLE_ESTIMATE, "--seed", "5",
                      "--scurve", svg})
                  .status,
              0);
    EXPECT_NE(ReadFileText(svg).find("<svg"), std::string::npos);
}

// In the line of `text` that begins "  " + `lineStart`, what stands between
// `from` and the next `to` (to the line's end for an empty `to`).
std::string Between(const std::string& text, const std::string& lineStart, const std::string& from,
                    const std::string& to) {
    // The line break in the search text ties the match to the start of a line with an indent of
    // exactly two blanks. The first such line is used, and the very first line of the text cannot
    // match.
    const std::size_t line = text.find("\n  " + lineStart);
    if (line == std::string::npos)
        return {};
    // On a last line without a line break find() gives npos; the length is then far too large and
    // substr() stops at the end of the text.
    const std::string l = text.substr(line + 1, text.find('\n', line + 1) - line - 1);
    const std::size_t at = l.find(from);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + from.size();
    // Callers end a figure with ", " and not with a bare comma, which may group digits: "P80 Cost
    // 1,200, Contingency 150" gives "1,200" for "P80 Cost " and ", ". If `to` does not follow, the
    // rest of the line is returned.
    return l.substr(start, to.empty() ? std::string::npos : l.find(to, start) - start);
}

// The columns of the comparison row named `figure` (runs of two or more
// blanks part them); empty when there is no such row.
std::vector<std::string> Columns(const std::string& text, const std::string& figure) {
    const std::string rest = Between(text, figure, figure, "");
    std::vector<std::string> columns;
    for (std::size_t at = rest.find_first_not_of(' '); at != std::string::npos;) {
        // One blank does not end a column, so a share keeps its sign: "  12.50 %  12.50 %   0.00
        // %" gives "12.50 %", "12.50 %" and "0.00 %".
        const std::size_t end = rest.find("  ", at);
        columns.push_back(rest.substr(at, end == std::string::npos ? end : end - at));
        // Blanks at the end of the row give npos here, which ends the loop without an empty
        // column.
        at = end == std::string::npos ? end : rest.find_first_not_of(' ', end);
    }
    return columns;
}

TEST(CliCompare, TheTextShowsEveryFigureAsSimulatesTextDoes) {
    // The same budget, level and share in simulate's TARGETS lines and in
    // compare's rows, in both locales: names, grouping and decimals alike.
    const struct {
        const char* Locale;
        const char* File;
        const char* Budget; // as simulate's text names it
        const char* Level;
        const char* NoDifference;
    } cases[] = {
        {"C.UTF-8", ORV_SAMPLE_ESTIMATE, "2,000,000", "P97.5", "0.00 %"},
        {"de_DE.UTF-8", ORV_SAMPLE_ESTIMATE, "2.000.000", "P97,5", "0,00 %"},
        {"C.UTF-8", ORV_EXTENDED_SAMPLE, "2,000,000", "P97.5", "0.00 %"},
        {"de_DE.UTF-8", ORV_EXTENDED_SAMPLE, "2.000.000", "P97,5", "0,00 %"},
    };
    // The options are written with a decimal point in both locales; only the printed level
    // changes, from P97.5 to P97,5.
    const std::vector<std::string> common = {"--seed",   "11",      "--iterations",  "3000",
                                             "--budget", "2000000", "--percentiles", "80,97.5"};
    for (const auto& c : cases) {
        std::vector<std::string> simulate = {"simulate", c.File};
        // The file is compared with itself, so both run columns must show simulate's figure and
        // the third column no difference.
        std::vector<std::string> compare = {"compare", c.File, c.File};
        simulate.insert(simulate.end(), common.begin(), common.end());
        compare.insert(compare.end(), common.begin(), common.end());
        const CliRun one = RunCli(simulate, InLocale(c.Locale));
        const CliRun both = RunCli(compare, InLocale(c.Locale));
        ASSERT_EQ(one.status, 0) << one.err;
        ASSERT_EQ(both.status, 0) << both.err;
        const std::string where = std::string(c.Locale) + " " + c.File + "\n" + both.out;
        const std::string budget = std::string("Budget ") + c.Budget + ": ";
        const std::string level = std::string(c.Level) + " ";
        // The overrun share is taken to the end of its line, the other three up to the next ", ".
        const struct {
            std::string Figure; // compare's row
            std::string Shown;  // simulate's text of the same figure
        } figures[] = {
            {budget + "Probability Not Exceeded",
             Between(one.out, budget, "Probability Not Exceeded ", ", ")},
            {budget + "Probability of Overrun",
             Between(one.out, budget, "Probability of Overrun ", "")},
            {level + "Cost", Between(one.out, level + "Cost ", level + "Cost ", ", ")},
            {level + "Contingency", Between(one.out, level + "Cost ", "Contingency ", ", ")},
        };
        for (const auto& f : figures) {
            // An empty text means that simulate's wording was not found, which is reported here
            // apart from a mismatch in compare.
            ASSERT_FALSE(f.Shown.empty()) << f.Figure << "\n" << one.out;
            const std::vector<std::string> columns = Columns(both.out, f.Figure);
            ASSERT_EQ(columns.size(), 3u) << f.Figure << " " << where;
            EXPECT_EQ(columns[0], f.Shown) << f.Figure << " " << where;
            EXPECT_EQ(columns[1], f.Shown) << f.Figure << " " << where;
        }
        // A file compared with itself differs by nothing, in the share's own format.
        EXPECT_EQ(Columns(both.out, budget + "Probability Not Exceeded").back(), c.NoDifference)
            << where;
    }
}

TEST(CliCompare, WrongUsage) {
    const struct {
        std::vector<std::string> Args;
        // Status 2 stands for a wrong command line, here a single file, too few iterations or a
        // percentile above 100; status 1 is for a file that cannot be read.
        int Status;
    } cases[] = {
        {{"compare", ORV_SAMPLE_ESTIMATE}, 2},
        {{"compare", ORV_SAMPLE_ESTIMATE, ORV_SAMPLE_ESTIMATE, "--iterations", "50"}, 2},
        {{"compare", ORV_SAMPLE_ESTIMATE, ORV_SAMPLE_ESTIMATE, "--percentiles", "120"}, 2},
        {{"compare", ORV_SAMPLE_ESTIMATE, "/nonexistent/x.rsk"}, 1},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.Args);
        EXPECT_EQ(run.status, c.Status) << c.Args.back() << ": " << run.err;
        EXPECT_FALSE(run.err.empty());
    }
}

} // namespace
