#include "CliRunner.h"

#include "core/EstimateFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace orv;

namespace {
std::string line(const std::string& desc, const std::string& likely, const std::string& low,
                 const std::string& high, const std::string& dist) {
    auto pad = [](std::string s, std::size_t w) {
        s.resize(w, ' ');
        return s;
    };
    return pad(desc, 35) + pad(likely, 15) + pad(low, 15) + pad(high, 15) + dist + "\r\n";
}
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
    EXPECT_EQ(r.Content.Items[1].Distribution, DistributionType::Normal);
    EXPECT_EQ(r.Content.Items[2].Distribution, DistributionType::LogNormal);
    EXPECT_NEAR(r.Content.Items[2].Shift, 54.58, 0.01);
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
    write(prn, line("Good", "100", "90", "120", "TRI") + line("Odd", "100", "100", "50", "TRI"));
    CliRun run = RunCli({"import", prn, "--out", rsk});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Low Cost is not less than Likely Cost in line 2.\n"
                       "High Cost is not higher than Likely Cost in line 2.\n");
    EXPECT_FALSE(std::filesystem::exists(rsk));
    run = RunCli({"import", dir.path + "/missing.prn", "--out", rsk});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("File not found"), std::string::npos);
}
