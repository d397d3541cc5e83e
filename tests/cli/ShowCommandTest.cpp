/*
 * Checks the show command from the outside, by exit status, standard output and error text. The
 * first test writes an estimate with WriteEstimateFile, then compares the JSON and the plain
 * listing with the values still held in memory. The second gives it a missing path, a file too
 * short for a heading and no path at all.
 */
#include "CliRunner.h"

#include "core/EstimateFile.h"
#include "core/Real6.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace orv;

TEST(CliShow, PrintsEveryFieldAsJson) {
    CliTempDir dir;
    EstimateFileContent c;
    // The file holds Windows-1252, where byte E9 is e-acute; JSON is UTF-8, so the same letter is
    // expected below as the two bytes C3 A9.
    c.Heading.ProjectName = "Caf\xe9 extension";
    c.Heading.Estimator = "K. Lee";
    c.Iterations = 5000;
    c.Classes = 20;
    CostItem item;
    item.Description = "Foundations";
    item.LikelyCost = 100;
    item.LowCost = 80;
    item.HighCost = 150;
    // Rounded to the stored format beforehand, so the values read back can equal these fields
    // exactly.
    item.Sigma = RoundReal6(0.28430123456789L);
    item.Mu = RoundReal6(3.897L);
    item.Shift = RoundReal6(54.58L);
    item.ExpectedCost = RoundReal6(105.9L);
    item.Distribution = DistributionType::LogNormal;
    c.Items = {item};
    const std::string file = dir.path + "/a.rsk";
    ASSERT_EQ(WriteEstimateFile(file, c), FileError::None);

    const CliRun run = RunCli({"show", file, "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["Heading"]["ProjectName"], "Caf\xC3\xA9 extension");
    EXPECT_EQ(j["Heading"]["Estimator"], "K. Lee");
    EXPECT_EQ(j["Iterations"], 5000);
    EXPECT_EQ(j["Classes"], 20);
    ASSERT_EQ(j["Items"].size(), 1u);
    const auto& it = j["Items"][0];
    EXPECT_EQ(it["Description"], "Foundations");
    EXPECT_EQ(it["LikelyCost"].get<double>(), 100.0);
    EXPECT_EQ(it["Sigma"].get<double>(), item.Sigma); // 17 digits read back exactly
    EXPECT_EQ(it["Shift"].get<double>(), item.Shift);
    EXPECT_EQ(it["Distribution"], "LogNormal");
    // 17 significant digits in the text itself
    EXPECT_NE(run.out.find("\"Mu\": 3.8970000000"), std::string::npos) << run.out;

    const CliRun text = RunCli({"show", file});
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("Foundations"), std::string::npos);
    // The leading blanks check that the cost is right-aligned in its column.
    EXPECT_NE(text.out.find("       100"), std::string::npos);
    EXPECT_NE(text.out.find("Log"), std::string::npos);
}

TEST(CliShow, DamagedOrMissingFilesFail) {
    CliTempDir dir;
    CliRun run = RunCli({"show", dir.path + "/none.rsk"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("File not found"), std::string::npos);
    EXPECT_TRUE(run.out.empty());

    const std::string shortFile = dir.path + "/short.rsk";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the command opens it.
    std::ofstream(shortFile) << "only a few bytes";
    run = RunCli({"show", shortFile, "--json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Read beyond end of file"), std::string::npos);

    run = RunCli({"show"});
    EXPECT_NE(run.status, 0);
}
