/*
 * Checks how convert moves an estimate between the .rsk and .orv file types and how show presents
 * the result. An .rsk has to survive the way to .orv and back unchanged, while an .orv goes into
 * an .rsk only if that type can hold its items and its extensions are dropped on request. The
 * tests run the tool through RunCli on the samples or on kBridgeEstimate, which WriteText puts
 * into a temporary directory. Refusals are checked by exit status, by message and by the target
 * file not being written.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

// The temporary stream closes the file at the end of the statement, so the tool started next finds
// all of the text.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(CliConvert, AnRskGoesToOrvAndBackByteForByte) {
    CliTempDir dir;
    const std::string orv = dir.path + "/sample.orv", rsk = dir.path + "/back.rsk";
    CliRun run = RunCli({"convert", ORV_SAMPLE_ESTIMATE, orv});
    ASSERT_EQ(run.status, 0) << run.err;
    run = RunCli({"convert", orv, rsk});
    ASSERT_EQ(run.status, 0) << run.err;
    // The comparison covers the whole file, so a changed line ending or number format fails as
    // much as a changed item.
    EXPECT_EQ(ReadFileText(rsk), ReadFileText(ORV_SAMPLE_ESTIMATE));
    // show gives the same for both types.
    const CliRun a = RunCli({"show", ORV_SAMPLE_ESTIMATE, "--json"});
    const CliRun b = RunCli({"show", orv, "--json"});
    ASSERT_EQ(b.status, 0) << b.err;
    auto ja = nlohmann::json::parse(a.out), jb = nlohmann::json::parse(b.out);
    EXPECT_EQ(ja["Items"], jb["Items"]);
    EXPECT_EQ(ja["Heading"], jb["Heading"]);
    EXPECT_FALSE(ja.contains("RiskEvents")); // an .rsk's show is as it was
}

TEST(CliShow, AnOrvShowsItsSeedCorrelationsAndEvents) {
    CliTempDir dir;
    const std::string orv = dir.path + "/bridge.orv";
    WriteText(orv, kBridgeEstimate);
    const CliRun json = RunCli({"show", orv, "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["Seed"], 42);
    // Items are numbered from 1, as in the .orv itself: 1 and 3 are Deck and Abutments.
    EXPECT_EQ(j["Correlations"],
              nlohmann::json::parse(R"([{"Items": [1, 3], "Coefficient": 0.7}])"));
    ASSERT_EQ(j["RiskEvents"].size(), 1u);
    EXPECT_EQ(j["RiskEvents"][0]["Description"], "Flood");
    EXPECT_EQ(j["RiskEvents"][0]["Probability"], 0.1);
    EXPECT_EQ(j["RiskEvents"][0]["HighCost"], 90);
    // The locale is fixed because the text below expects a decimal point; the coefficient 0.7 is
    // printed with two decimals.
    const CliRun text = RunCli({"show", orv}, InLocale("C.UTF-8"));
    EXPECT_NE(text.out.find("\nCorrelation groups\n  items 1 3: 0.70\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Flood"), std::string::npos);
}

TEST(CliConvert, ExtensionsGoIntoAnRskOnlyWhenDroppedOnPurpose) {
    CliTempDir dir;
    const std::string orv = dir.path + "/x.orv", rsk = dir.path + "/x.rsk";
    WriteText(orv, kBridgeEstimate);
    CliRun run = RunCli({"convert", orv, rsk});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("1 correlation group(s) and 1 risk event(s)"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("--drop-extensions"), std::string::npos);
    // The refused conversion must leave no output behind; a file that does not exist reads as
    // empty.
    EXPECT_TRUE(ReadFileText(rsk).empty());
    // This run has to succeed before the same command is repeated below: it creates the file that
    // the repeat then finds in its way.
    run = RunCli({"convert", orv, rsk, "--drop-extensions"});
    ASSERT_EQ(run.status, 0) << run.err;
    const CliRun shown = RunCli({"show", rsk, "--json"});
    EXPECT_EQ(nlohmann::json::parse(shown.out)["ItemCount"], 3);
    // An existing file is replaced only with --force.
    run = RunCli({"convert", orv, rsk, "--drop-extensions"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("--force"), std::string::npos);
    // A target ending in neither .orv nor .rsk counts as wrong usage, status 2, unlike the
    // refusals above with status 1.
    EXPECT_EQ(RunCli({"convert", orv, dir.path + "/x.txt"}).status, 2);
}

// Items are never dropped: PERT, Uniform and Fixed items keep an estimate
// out of an .rsk file, extensions dropped or not, and are named.
TEST(CliConvert, ItemsOfTheOrvOnlyKindsKeepAnEstimateOutOfAnRsk) {
    CliTempDir dir;
    const std::string rsk = dir.path + "/kinds.rsk";
    // The option drops correlations and risk events only, so both rounds have to end in the same
    // message.
    for (const bool drop : {false, true}) {
        std::vector<std::string> args = {"convert", ORV_KINDS_SAMPLE, rsk};
        if (drop)
            args.push_back("--drop-extensions");
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("Items 4 (Structural steel frame), 5 (Roof structure and covering) "
                               "and 9 (Floor, wall, ceiling finishes) are of a kind an .rsk file "
                               "cannot hold (PERT, Uniform, Fixed)."),
                  std::string::npos)
            << run.err;
        // The stream is good only if the file could be opened, so this shows that no target was
        // created.
        EXPECT_FALSE(std::ifstream(rsk).good());
    }
    // To another .orv they go as they are.
    const std::string orv = dir.path + "/kinds.orv";
    ASSERT_EQ(RunCli({"convert", ORV_KINDS_SAMPLE, orv}).status, 0);
    EXPECT_EQ(ReadFileText(orv), ReadFileText(ORV_KINDS_SAMPLE));
}

TEST(CliConvert, AFaultyOrvIsRefusedWithItsMessage) {
    CliTempDir dir;
    const std::string orv = dir.path + "/bad.orv";
    std::string text = kBridgeEstimate;
    // Only Piers has this text, which is 10 characters long. Its likely cost is 200, so a low cost
    // of 250 breaks the rule that low lies below likely.
    text.replace(text.find("\"low\": 150"), 10, "\"low\": 250");
    WriteText(orv, text);
    for (const char* command : {"show", "simulate", "convert"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, orv};
        // convert needs a target as well; without one it would fail for its command line and not
        // for the faulty file.
        if (std::string(command) == "convert")
            args.push_back(dir.path + "/out.rsk");
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 1);
        // The whole error output is compared, so the three commands must give the same single
        // line, with the file's path and the item's number and name.
        EXPECT_EQ(run.err, "orv-cli: " + orv +
                               ": Item 2 (Piers): Low Cost must be less than Likely Cost.\n");
    }
}

} // namespace
