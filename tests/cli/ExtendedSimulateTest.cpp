/*
 * Simulates estimates through the CLI and checks the results mostly against each other rather than
 * against stored figures. The JSON report, the sorted totals and the samples CSV of one run must
 * agree: the rows are added up again, the event's occurrences are counted, and the totals are
 * sorted and compared. Fixed seeds make the runs repeatable, so random results can be checked
 * within set tolerances. An estimate without extensions must give the same report whether it is
 * read as .rsk or .orv.
 */
#include "CliRunner.h"

#include "core/Real6.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;

// Returns the rows after the header line, which goes into header. std::stod throws on a cell that
// does not start with a number, which fails the test.
std::vector<std::vector<double>> CsvRows(const std::string& text, std::string& header) {
    std::istringstream in(text);
    std::getline(in, header);
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            row.push_back(std::stod(cell));
        rows.push_back(row);
    }
    return rows;
}

TEST(CliExtendedSimulate, AnOrvWithoutExtensionsGivesTheRsksResults) {
    CliTempDir dir;
    const std::string orv = dir.path + "/sample.orv";
    ASSERT_EQ(RunCli({"convert", ORV_SAMPLE_ESTIMATE, orv}).status, 0);
    const CliRun a = RunCli({"simulate", ORV_SAMPLE_ESTIMATE, "--seed", "-5", "--iterations",
                             "40000", "--json", "--totals"});
    const CliRun b =
        RunCli({"simulate", orv, "--seed", "-5", "--iterations", "40000", "--json", "--totals"});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    json ja = json::parse(a.out), jb = json::parse(b.out);
    // The two inputs have different paths, so this field has to go before the reports are
    // compared.
    ja.erase("File");
    jb.erase("File");
    EXPECT_EQ(ja, jb);
    EXPECT_TRUE(ja["Correlation"].is_null());
    EXPECT_TRUE(ja["RiskEvents"].empty());
    EXPECT_EQ(ja["Drivers"].size(), 15u);
}

TEST(CliExtendedSimulate, ReportsTheCorrelationEventsDriversAndEverySample) {
    CliTempDir dir;
    const std::string orv = dir.path + "/bridge.orv", csv = dir.path + "/samples.csv";
    std::ofstream(orv) << kBridgeEstimate;
    const CliRun run = RunCli({"simulate", orv, "--json", "--totals", "--samples", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    const json j = json::parse(run.out);
    EXPECT_EQ(j["Seed"], 42); // the file's
    EXPECT_EQ(j["Correlation"]["Items"], json({1, 3}));
    EXPECT_EQ(j["Correlation"]["Requested"][0][1], 0.7);
    EXPECT_EQ(j["Correlation"]["Used"][0][1], 0.7);
    EXPECT_NEAR(j["Correlation"]["Achieved"][1][0].get<double>(), 0.7, 0.05);
    ASSERT_EQ(j["RiskEvents"].size(), 1u);
    EXPECT_EQ(j["RiskEvents"][0]["Description"], "Flood");
    // 3000 iterations at p = 0.1 give 300 expected occurrences with variance 3000 * 0.1 * 0.9 =
    // 270; the tolerance is 4.5 standard deviations, about 74.
    EXPECT_NEAR(j["RiskEvents"][0]["Occurrences"].get<int>(), 300, 4.5 * std::sqrt(270.0));
    ASSERT_EQ(j["Drivers"].size(), 4u);
    double share = 0, last = 1;
    int events = 0;
    for (const json& d : j["Drivers"]) {
        // A rank correlation can be negative, so the order goes by magnitude; starting last at 1
        // also bounds the largest one.
        const double r = std::fabs(d["RankCorrelation"].get<double>());
        EXPECT_LE(r, last); // largest first
        last = r;
        share += d["ContributionToVariance"].get<double>();
        if (d["Kind"] == "Event") {
            ++events;
            EXPECT_EQ(d["Index"], 1);
            EXPECT_EQ(d["Description"], "Flood");
        }
    }
    EXPECT_EQ(events, 1);
    EXPECT_NEAR(share, 100, 1e-9);

    std::string header;
    const auto rows = CsvRows(ReadFileText(csv), header);
    EXPECT_EQ(header, "Iteration,Item 1,Item 2,Item 3,Event 1,Total");
    ASSERT_EQ(rows.size(), 3000u);
    std::vector<double> totals;
    int occurred = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        ASSERT_EQ(r.size(), 6u);
        EXPECT_EQ(r[0], static_cast<double>(i + 1));
        double total = 0;
        // Columns 1 to 4 are the three items and the event. The sum is rounded after each
        // addition, in column order, because the comparison with the Total column is exact.
        for (int c = 1; c <= 4; ++c)
            total = orv::RoundReal6(total + r[static_cast<std::size_t>(c)]);
        ASSERT_EQ(r[5], total) << "row " << i + 1;
        // The event's lowest cost is 20, so a zero cell means that it did not occur.
        occurred += r[4] != 0;
        totals.push_back(r[5]);
    }
    EXPECT_EQ(occurred, j["RiskEvents"][0]["Occurrences"]);
    std::sort(totals.begin(), totals.end());
    EXPECT_EQ(json(totals), j["SortedTotals"]);

    // The same file and seed give the same run; --seed overrides the file's.
    EXPECT_EQ(RunCli({"simulate", orv, "--json"}).out, RunCli({"simulate", orv, "--json"}).out);
    EXPECT_EQ(json::parse(RunCli({"simulate", orv, "--json", "--seed", "7"}).out)["Seed"], 7);
}

TEST(CliExtendedSimulate, TheTextReportGainsItsSectionsOnlyWithExtensions) {
    CliTempDir dir;
    const std::string orv = dir.path + "/bridge.orv";
    std::ofstream(orv) << kBridgeEstimate;
    const CliRun run = RunCli({"simulate", orv});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* section : {"\nCORRELATIONS\n", "\nRISK EVENTS\n", "\nDRIVERS\n"})
        EXPECT_NE(run.out.find(section), std::string::npos) << section;
    const CliRun plain = RunCli({"simulate", ORV_SAMPLE_ESTIMATE, "--seed", "1"});
    EXPECT_EQ(plain.out.find("DRIVERS"), std::string::npos);
}

} // namespace
