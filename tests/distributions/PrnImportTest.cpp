/*
 * Exercises the import of cost items from a fixed-column text, as a spreadsheet prints it. Line
 * and File build the bytes, ImportPrn checks them line by line, and the result holds either the
 * complete list of items or the messages, never both. The caller's EditBuffer is passed through
 * because the LogNormal fit leaves its parameters there. The rules are close to those of the
 * editor but not equal: a high cost is required for Normal, and a low cost of 0 is accepted for
 * Triangular.
 */
#include "distributions/PrnImport.h"

#include "core/Real6.h"
#include "distributions/LogNormalFit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// resize() also cuts, so a text longer than width loses its end and the columns after it stay in
// place.
std::string Pad(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// One fixed-column line: description in 35 columns, the costs in 15 each
// (right-aligned, as a spreadsheet prints them), the distribution in 10.
std::string Line(const std::string& desc, const std::string& likely, const std::string& low,
                 const std::string& high, const std::string& dist) {
    // s may have at most 15 characters, because 15 - s.size() is unsigned and would wrap round to
    // a huge count.
    auto right = [](const std::string& s) { return std::string(15 - s.size(), ' ') + s; };
    // The fields start at offsets 0, 35, 50, 65 and 80, and the line is 90 characters long.
    return Pad(desc, 35) + right(likely) + right(low) + right(high) + Pad(dist, 10);
}

// The last line gets its line end too, so an empty string at the end of the list makes a real
// blank line.
std::string File(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// Reduces the messages to their texts, so a whole result can be compared with a list in one step
// and a missing or extra message shows up.
std::vector<std::string> Texts(const PrnImportResult& r) {
    std::vector<std::string> out;
    for (const ImportMessage& m : r.Messages)
        out.push_back(m.Text);
    return out;
}

const std::string kGood1 = Line("Site preparation", "1000", "800", "1500", "Triangular");
// Leading blanks and small letters in the distribution are accepted, as is the shortened name in
// the next line.
const std::string kGood2 = Line("Foundations", "100", "80", "120", "  normal");
const std::string kGood3 = Line("Steel frame", "100", "80", "150", "LogN");

// The wording differs from the editor's message for the same fault: it names the line and speaks
// of the spread, because both costs come from the file.
const char* const kTooWide1 = "The values in line 1 will lead to too many negative costs.\n\n"
                              "Please narrow the spread, or use the Triangular Distribution.";
const char* const kNoFit1 = "The LogNormal Distribution does not fit the data in line 1.\n"
                            "The distribution must be skewed towards the high costs - \n"
                            "increase either the Low Cost or the High Cost.\n\n"
                            "If your data must be negatively skewed use a Triangular Distribution.";

// items counts only when messages is empty; cases that expect a failure set it to 0.
struct ImportCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> messages; // empty: the import succeeds
    std::size_t items;                 // items on success
};

TEST(ImportPrn, FixtureTable) {
    std::vector<std::string> tenLines;
    for (int i = 1; i <= 10; ++i)
        tenLines.push_back(Line("Item " + std::to_string(i), "100", "80", "150", "Tri"));
    tenLines[4] = Line("Item 5", "100", "80", "150", "Gamma");

    // Some cases show which checks stop a line and which add up. A blank description hides the bad
    // numbers after it, while 100/100/50 gives both order messages, and 100/20/170 is reported as
    // asymmetric (the mirror of 20 is 180) and as too wide (20 is below 0.3 * 100). For a Normal
    // item with costs 100 and 80 the exact high cost is 120; 120.1 still passes and 120.2 does
    // not. Data ends at Ctrl-Z, so the junk after it causes no message.
    const ImportCase cases[] = {
        {"three good lines", File({kGood1, kGood2, kGood3}), {}, 3},
        {"no line end after the last line", kGood1 + "\r\n" + kGood2, {}, 2},
        {"Ctrl-Z after the last line", File({kGood1}) + "\x1a" + "junk\r\n", {}, 1},
        {"empty file", "", {}, 0},
        {"blank last line",
         File({kGood1, kGood2, kGood3, ""}),
         {"Description in line 4 is blank."},
         0},
        {"blank description",
         File({Line("   ", "100", "80", "150", "Tri")}),
         {"Description in line 1 is blank."},
         0},
        {"blank description before bad numbers",
         File({Line("", "x", "y", "z", "Beta")}),
         {"Description in line 1 is blank."},
         0},
        {"likely not a number",
         File({Line("Pipes", "1O0", "80", "150", "Tri")}),
         {"Likely Cost in line 1 is not a valid number."},
         0},
        {"likely missing on a short line",
         File({"Pipes"}),
         {"Likely Cost in line 1 is not a valid number."},
         0},
        {"low not a number",
         File({Line("Pipes", "100", "", "150", "Tri")}),
         {"Low Cost in line 1 is not a valid number."},
         0},
        {"high overflows the stored real",
         File({Line("Pipes", "100", "80", "1e39", "Tri")}),
         {"High Cost in line 1 is not a valid number."},
         0},
        {"thousands separator",
         File({Line("Pipes", "1,000", "800", "1500", "Tri")}),
         {"Likely Cost in line 1 is not a valid number."},
         0},
        {"Beta",
         File({Line("Pipes", "100", "80", "150", "Beta")}),
         {"Distribution in line 1 is not a valid type."},
         0},
        {"distribution missing",
         File({Line("Pipes", "100", "80", "150", "")}),
         {"Distribution in line 1 is not a valid type."},
         0},
        {"100/100/50 gives both order messages",
         File({Line("Pipes", "100", "100", "50", "Normal")}),
         {"Low Cost is not less than Likely Cost in line 1.",
          "High Cost is not higher than Likely Cost in line 1."},
         0},
        {"high not above likely",
         File({Line("Pipes", "100", "80", "100", "Tri")}),
         {"High Cost is not higher than Likely Cost in line 1."},
         0},
        {"negative low",
         File({Line("Pipes", "100", "-10", "150", "Tri")}),
         {"There are negative costs in line 1."},
         0},
        {"triangular low 0", File({Line("Pipes", "100", "0", "150", "Tri")}), {}, 1},
        {"normal 120.05 is symmetrical",
         File({Line("Pipes", "100", "80", "120.05", "Normal")}),
         {},
         1},
        {"normal 120.1 is symmetrical",
         File({Line("Pipes", "100", "80", "120.1", "Normal")}),
         {},
         1},
        {"normal 120.2 is not symmetrical",
         File({Line("Pipes", "100", "80", "120.2", "Normal")}),
         {"The Normal Distribution in line 1 is not symmetrical."},
         0},
        {"normal low at 0.3 of likely", File({Line("Pipes", "100", "30", "170", "Nor")}), {}, 1},
        {"normal too wide", File({Line("Pipes", "100", "29", "171", "Nor")}), {kTooWide1}, 0},
        {"normal asymmetric and too wide",
         File({Line("Pipes", "100", "20", "170", "Nor")}),
         {"The Normal Distribution in line 1 is not symmetrical.", kTooWide1},
         0},
        {"normal low 0", File({Line("Pipes", "100", "0", "200", "Nor")}), {kTooWide1}, 0},
        {"lognormal symmetric", File({Line("Pipes", "100", "80", "120", "Log")}), {kNoFit1}, 0},
        {"lognormal low 0", File({Line("Pipes", "100", "0", "150", "LogNormal")}), {kNoFit1}, 0},
        {"fault in line 5 of 10",
         File(tenLines),
         {"Distribution in line 5 is not a valid type."},
         0},
        {"fault in the second line",
         File({kGood3, Line("X", "100", "80", "120", "Log")}),
         {"The LogNormal Distribution does not fit the data in line 2.\n"
          "The distribution must be skewed towards the high costs - \n"
          "increase either the Low Cost or the High Cost.\n\n"
          "If your data must be negatively skewed use a Triangular Distribution."},
         0},
    };
    for (const ImportCase& c : cases) {
        // A new buffer for each case keeps one fit's parameters from reaching the next.
        EditBuffer buffer;
        const PrnImportResult r = ImportPrn(c.bytes, buffer);
        EXPECT_EQ(Texts(r), c.messages) << c.name;
        EXPECT_EQ(r.Ok, c.messages.empty()) << c.name;
        // One bad line empties the whole list, including the good lines before it.
        EXPECT_EQ(r.Items.size(), c.messages.empty() ? c.items : 0u) << c.name;
        for (const ImportMessage& m : r.Messages)
            EXPECT_NE(m.Line, 0) << c.name;
    }
}

TEST(ImportPrn, ItemsCarryTheDerivedParameters) {
    EditBuffer buffer;
    const PrnImportResult r = ImportPrn(File({kGood1, kGood2, kGood3}), buffer);
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.Items.size(), 3u);

    const CostItem& tri = r.Items[0];
    // Imported descriptions are filled with blanks to 30 characters, so a comparison with the bare
    // text would fail.
    EXPECT_EQ(tri.Description, Pad("Site preparation", 30));
    EXPECT_EQ(tri.Distribution, DistributionType::Triangular);
    EXPECT_EQ(tri.LikelyCost, 1000);
    EXPECT_EQ(tri.LowCost, 800);
    EXPECT_EQ(tri.HighCost, 1500);
    // (1000 + 800 + 1500) / 3 = 1100.
    EXPECT_EQ(tri.ExpectedCost, RoundReal6(3300.0L / 3));
    // Triangular uses none of the three parameters, and the item must hold 0 in them.
    EXPECT_EQ(tri.Sigma, 0);
    EXPECT_EQ(tri.Mu, 0);
    EXPECT_EQ(tri.Shift, 0);

    const CostItem& nor = r.Items[1];
    EXPECT_EQ(nor.Distribution, DistributionType::Normal);
    EXPECT_EQ(nor.HighCost, 120); // kept as read
    // (100 - 80) / 2.326 = 8.598, rounded as stored.
    EXPECT_EQ(nor.Sigma, RoundReal6(20.0L / 2.326L));
    EXPECT_EQ(nor.ExpectedCost, 100);

    const CostItem& log = r.Items[2];
    LogNormalParameters fit;
    // A separate fit on the same costs gives the expected parameters, so the comparison can be
    // exact and does not depend on figures copied into the test.
    ASSERT_TRUE(FitLogNormal(100, 80, 150, fit));
    EXPECT_EQ(log.Distribution, DistributionType::LogNormal);
    EXPECT_EQ(log.Sigma, fit.Sigma);
    EXPECT_EQ(log.Mu, fit.Mu);
    EXPECT_EQ(log.Shift, fit.Shift);
    // The mean is Shift + exp(Mu + Sigma * Sigma / 2) = 54.58 + 51.28, or about 105.9, above the
    // likely cost because of the long upper tail.
    EXPECT_NEAR(log.ExpectedCost, 105.9, 0.05);
    // The fit leaves its parameters in the main window's buffer, as for the editor.
    EXPECT_EQ(buffer.Shift, fit.Shift);
}

// A low cost of 0 passes the sign and order checks, so the line gets as far as the LogNormal step
// and is refused there. The three values set beforehand show that the refusal writes no
// parameters.
TEST(ImportPrn, LogNormalWithLowZeroLeavesTheBufferAlone) {
    EditBuffer buffer;
    buffer.Sigma = 7;
    buffer.Mu = 8;
    buffer.Shift = 9;
    const PrnImportResult r = ImportPrn(File({Line("X", "100", "0", "150", "Log")}), buffer);
    ASSERT_EQ(r.Messages.size(), 1u);
    EXPECT_EQ(r.Messages[0].Kind, ImportFault::LogNormalNoFit);
    EXPECT_EQ(buffer.Sigma, 7);
    EXPECT_EQ(buffer.Mu, 8);
    EXPECT_EQ(buffer.Shift, 9);
}

TEST(ImportPrn, DescriptionsAreCutToThirty) {
    const std::string forty = "Mechanical and electrical services, ph 2";
    // Guards the test's own data: a shorter text would not fill the 35 columns and would prove
    // less.
    ASSERT_EQ(forty.size(), 40u);
    // Forty characters run into the likely cost's columns, so put the costs
    // after them by hand: the description field is columns 1-35.
    const std::string line = forty.substr(0, 35) + Line("", "100", "80", "150", "Tri").substr(35);
    EditBuffer buffer;
    const PrnImportResult r = ImportPrn(line, buffer);
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.Items.size(), 1u);
    // Two limits apply in turn: the column field keeps 35 of the 40 characters, and the item keeps
    // 30 of those. The last five must be dropped, not read as part of the likely cost.
    EXPECT_EQ(r.Items[0].Description, forty.substr(0, 30));
}

TEST(ImportPrn, HundredLinesAtMost) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 100; ++i)
        lines.push_back(Line("Item " + std::to_string(i), "100", "80", "150", "Tri"));
    // Used for all three imports below; the lines are Triangular, so no fit writes to it.
    EditBuffer buffer;
    PrnImportResult r = ImportPrn(File(lines), buffer);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.Items.size(), 100u);

    // The added line is good in itself, so only the count can be the fault.
    lines.push_back(Line("Item 101", "100", "80", "150", "Tri"));
    r = ImportPrn(File(lines), buffer);
    EXPECT_FALSE(r.Ok);
    // The first hundred lines are not kept when there is one too many.
    EXPECT_TRUE(r.Items.empty());
    ASSERT_EQ(r.Messages.size(), 1u);
    EXPECT_EQ(r.Messages[0].Text, "Range check error");
    EXPECT_EQ(r.Messages[0].Kind, ImportFault::TooManyLines);
    // The line reported is the first one over the limit.
    EXPECT_EQ(r.Messages[0].Line, 101);

    // A fault among the first hundred lines is reported instead.
    lines[49] = Line("Item 50", "100", "80", "150", "Beta");
    r = ImportPrn(File(lines), buffer);
    EXPECT_EQ(Texts(r), std::vector<std::string>{"Distribution in line 50 is not a valid type."});
}

TEST(ImportPrn, NumbersUseTheSystemDecimalSeparator) {
    EditBuffer buffer;
    // The same bytes are imported twice, once with each separator, so the separator alone decides
    // the outcome.
    const std::string bytes = File({Line("Pipes", "100,5", "80,25", "150", "Tri")});
    PrnImportResult r = ImportPrn(bytes, buffer, ',');
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Items[0].LikelyCost, RoundReal6(100.5L));
    EXPECT_EQ(r.Items[0].LowCost, RoundReal6(80.25L));
    r = ImportPrn(bytes, buffer, '.');
    EXPECT_EQ(Texts(r), std::vector<std::string>{"Likely Cost in line 1 is not a valid number."});
    // With ',' as the separator a '.' is no decimal point: "1.000" (a thousand
    // the German way) is refused, not read as 1.
    const struct {
        // One line for each cost column, to show that the three columns follow the same rule.
        // "1.5e3" would be a valid 1500 if '.' were the separator.
        std::string line;
        const char* message;
    } german[] = {
        {Line("Pipes", "1.000", "800", "1500", "Tri"),
         "Likely Cost in line 1 is not a valid number."},
        {Line("Pipes", "1000", "800.5", "1500", "Tri"),
         "Low Cost in line 1 is not a valid number."},
        {Line("Pipes", "1000", "800", "1.5e3", "Tri"),
         "High Cost in line 1 is not a valid number."},
    };
    // The result must hold exactly one message, naming the column with the point, and no items.
    for (const auto& c : german) {
        r = ImportPrn(File({c.line}), buffer, ',');
        EXPECT_EQ(Texts(r), std::vector<std::string>{c.message});
        EXPECT_TRUE(r.Items.empty());
    }
}

} // namespace
} // namespace orv
