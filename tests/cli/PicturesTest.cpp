/*
 * Runs orv-cli as a command and checks the picture files it leaves behind. Each test works in its
 * own CliTempDir, passes output paths inside it on the command line, then looks at the exit
 * status, the messages and the files. PNG sizes are read straight from the file header, JSON
 * output supplies the axis figures, and axis labels are searched in SVG, where they are plain
 * text.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {
// The PNG header's width and height.
std::pair<int, int> pngSize(const std::string& path) {
    // A file that is missing or shorter than the signature leaves the zeroed buffer without "PNG",
    // so the result is {0, 0} and the size comparison fails cleanly.
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // The signature's first byte is not a letter, so the comparison starts at the second.
    if (std::string(reinterpret_cast<char*>(h + 1), 3) != "PNG")
        return {0, 0};
    // PNG stores integers with the highest byte first: 800 arrives as 00 00 03 20, and 3 * 256 +
    // 32 gives 800 on a host of any byte order.
    auto be = [&](int at) {
        return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
    };
    // The 8-byte signature and the first chunk's 4-byte length and 4-byte type come first, so the
    // width starts at byte 16 and the height at byte 20.
    return {be(16), be(20)};
}
} // namespace

TEST(CliPictures, WritesBothGraphsWithoutADisplayAndReportsTheScale) {
    CliTempDir dir;
    const std::string h = dir.path + "/h.png", s = dir.path + "/s.png";
    const CliRun run =
        RunCli({"simulate", ORV_SAMPLE_ESTIMATE, "--seed", "7", "--iterations", "500",
                "--histogram", h, "--scurve", s, "--size", "800x450", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(pngSize(h), std::make_pair(800, 450));
    EXPECT_EQ(pngSize(s), std::make_pair(800, 450));
    const auto j = nlohmann::json::parse(run.out);
    const auto& g = j["GraphScale"];
    for (const char* key :
         {"XStep", "XStart", "XEnd", "XIntervals", "YMax", "YStep", "YIntervals", "YTop"})
        EXPECT_TRUE(g.contains(key)) << key;
    // The axis may reach past the totals but must not cut any off.
    EXPECT_LE(g["XStart"].get<double>(), j["LowestTotal"].get<double>());
    EXPECT_GE(g["XEnd"].get<double>(), j["HighestTotal"].get<double>());
    EXPECT_EQ(g["YTop"].get<double>(), g["YStep"].get<double>() * g["YIntervals"].get<int>());
    EXPECT_TRUE(j["UnitCaption"].is_string());
}

TEST(CliPictures, BadSizesAndPathsAreRefused) {
    CliTempDir dir;
    // Read as WIDTHxHEIGHT, "0x10" asks for a picture of width 0.
    CliRun run = RunCli({"simulate", ORV_SAMPLE_ESTIMATE, "--seed", "1", "--histogram",
                         dir.path + "/x.png", "--size", "0x10"});
    // Status 2 stands for a bad command line; the unwritable path below gives 1, a failure while
    // carrying out a valid command.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--size"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/x.png"));
    run = RunCli({"simulate", ORV_SAMPLE_ESTIMATE, "--seed", "1", "--iterations", "100",
                  "--histogram", dir.path + "/no/such/dir/x.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("x.png: Path not found"), std::string::npos) << run.err;
}

// The pictures' axis labels take the system's decimal separator, as the graph
// window and the printouts do: in a German locale "1,900" (millions) and
// "10,00" (percent), never "1.900", which reads there as one thousand nine
// hundred; the C locale's pictures are those it always drew.
TEST(CliPictures, AxisLabelsTakeTheSystemsDecimalSeparator) {
    CliTempDir dir;
    const auto curves = [&](const std::string& locale) {
        const std::string svg = dir.path + "/curves-" + locale + ".svg";
        const CliRun run = RunCli({"compare", ORV_SAMPLE_ESTIMATE, ORV_SAMPLE_ESTIMATE, "--seed",
                                   "5", "--scurve", svg},
                                  InLocale(locale));
        // EXPECT, not ASSERT: ASSERT returns without a value, which a lambda that returns a string
        // cannot do.
        EXPECT_EQ(run.status, 0) << run.err;
        return ReadFileText(svg);
    };
    const std::string c = curves("C"), german = curves("de_DE.UTF-8");
    // The angle brackets tie the match to a whole SVG text element, so "11.900" would not pass for
    // "1.900".
    EXPECT_NE(c.find(">1.900<"), std::string::npos);
    EXPECT_NE(c.find(">10.00<"), std::string::npos);
    EXPECT_NE(german.find(">1,900<"), std::string::npos);
    EXPECT_NE(german.find(">10,00<"), std::string::npos);
    EXPECT_EQ(german.find(">1.900<"), std::string::npos);

    const auto histogram = [&](const std::string& locale) {
        const std::string png = dir.path + "/h-" + locale + ".png";
        EXPECT_EQ(RunCli({"simulate", ORV_SAMPLE_ESTIMATE, "--seed", "5", "--iterations", "500",
                          "--histogram", png},
                         InLocale(locale))
                      .status,
                  0);
        return ReadFileText(png);
    };
    // The labels in a PNG cannot be searched as text. Seed and iterations are the same in both
    // runs, so a difference between the files comes from the locale.
    EXPECT_NE(histogram("C"), histogram("de_DE.UTF-8"));
}
