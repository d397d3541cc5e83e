/*
 * Feeds hand-written PRN bytes to the import in the order a real file would pass through it: bytes
 * into lines, a line into fixed-width fields, and the distribution field into a type. Each stage
 * is tested alone with literal input, so no test depends on another. The helpers build owned lines
 * and exact column widths.
 */
#include "core/PrnImport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

using Lines = std::vector<std::string>;

// Copies each view into its own string, so the result can be compared with, and printed beside,
// the expected lines.
Lines Split(std::string_view bytes) {
    Lines out;
    for (std::string_view l : SplitPrnLines(bytes))
        out.emplace_back(l);
    return out;
}

// A line end closes a line rather than separating two, so "a\r\n" is one line and only a second CR
// LF adds an empty one. Ctrl-Z stops the reading even inside a line: the text before it is kept,
// but no empty line is added when nothing precedes it.
TEST(PrnLines, LineEndsAndCtrlZ) {
    struct Case {
        const char* name;
        // A std::string, because the NUL case needs an explicit length of 3.
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"CR LF after every line", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        {"no end after the last line", "a\r\nb\r\nc", {"a", "b", "c"}},
        {"blank line at the end", "a\r\nb\r\nc\r\n\r\n", {"a", "b", "c", ""}},
        {"blanks after the last line end", "a\r\n   ", {"a", "   "}},
        {"empty lines inside", "\r\n\r\nx", {"", "", "x"}},
        {"LF only", "a\nb\n", {"a", "b"}},
        {"CR only", "a\rb", {"a", "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"Ctrl-Z ends the file", "a\r\nb\x1a\r\nc\r\n", {"a", "b"}},
        {"Ctrl-Z after the last line end", "a\r\n\x1a", {"a"}},
        {"Ctrl-Z first",
         "\x1a"
         "a\r\n",
         {}},
        {"tabs and other bytes stay", "a\tb\x01\xe9\r\n", {"a\tb\x01\xe9"}},
        {"NUL is an ordinary byte", std::string("a\0b", 3), {std::string("a\0b", 3)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.bytes), c.lines) << c.name;
}

// Also cuts a string longer than the width, so a field can never push the following columns along.
std::string Pad(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

TEST(PrnFields, FixedColumns) {
    // Counted from 0, the fields start at columns 0, 35, 50, 65 and 80; whatever follows column 89
    // is ignored.
    const std::string line = Pad("  Excavation", 35) + Pad("   1000", 15) + Pad(" 800.5", 15) +
                             Pad("1200", 15) + Pad("  normal", 10) + "ignored text";
    const PrnFields f = SplitPrnFields(line);
    // Dropping the two leading blanks leaves 33 of the 35 columns, which are then cut to 30: ten
    // letters and twenty blanks.
    EXPECT_EQ(f.Description, Pad("Excavation", 30)); // trailing blanks within 30 stay
    // Only the description loses its leading blanks; costs and distribution come back as they
    // stand.
    EXPECT_EQ(f.LikelyCost, Pad("   1000", 15));
    EXPECT_EQ(f.LowCost, Pad(" 800.5", 15));
    EXPECT_EQ(f.HighCost, Pad("1200", 15));
    EXPECT_EQ(f.Distribution, Pad("  normal", 10));
}

TEST(PrnFields, TabCountsAsOneCharacter) {
    // A tab in the description does not move the cost columns.
    const std::string line = Pad("A\tB", 35) + Pad("100", 15);
    const PrnFields f = SplitPrnFields(line);
    EXPECT_EQ(f.Description, Pad("A\tB", 30));
    EXPECT_EQ(f.LikelyCost, Pad("100", 15));
    // A leading tab is not a blank and stays.
    EXPECT_EQ(SplitPrnFields("\tX").Description, "\tX");
}

TEST(PrnFields, ShortLinesGiveEmptyFields) {
    PrnFields f = SplitPrnFields("Pipes");
    EXPECT_EQ(f.Description, "Pipes");
    EXPECT_EQ(f.LikelyCost, "");
    EXPECT_EQ(f.Distribution, "");

    // A field the line ends in holds just the characters present, without padding.
    f = SplitPrnFields(Pad("Pipes", 35) + "12");
    EXPECT_EQ(f.LikelyCost, "12");
    EXPECT_EQ(f.LowCost, "");

    f = SplitPrnFields(Pad("", 80) + "Tri");
    EXPECT_EQ(f.Description, "");
    EXPECT_EQ(f.Distribution, "Tri");
}

TEST(PrnFields, DescriptionCutToThirtyAfterLeadingBlanks) {
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    EXPECT_EQ(SplitPrnFields(forty).Description, forty.substr(0, 30));
    // Only the 35 description columns count: five leading blanks leave 30.
    EXPECT_EQ(SplitPrnFields("     " + forty).Description, forty.substr(0, 30));
    // Ten leading blanks leave the 25 characters up to column 35.
    EXPECT_EQ(SplitPrnFields("          " + forty).Description, forty.substr(0, 25));
    // An all-blank description ends at column 35 and does not run on into the cost.
    EXPECT_EQ(SplitPrnFields(Pad("", 35) + "100").Description, "");
}

// Leading blanks are skipped, then three characters must match. A tab is not skipped, a blank
// between the letters counts as a character, and fewer than three letters give no type.
TEST(PrnDistribution, FirstThreeLettersInAnyCase) {
    struct Case {
        const char* field;
        std::optional<DistributionType> type;
    };
    const Case cases[] = {
        {"Triangular", DistributionType::Triangular},
        {"  normal  ", DistributionType::Normal},
        {"LogN", DistributionType::LogNormal},
        {"tri", DistributionType::Triangular},
        {"NORMALISED", DistributionType::Normal},
        {"lOg", DistributionType::LogNormal},
        {"Beta", std::nullopt},
        {"No", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\tNormal", std::nullopt},
        {"T RI", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrnDistribution(c.field), c.type) << '"' << c.field << '"';
}

} // namespace
} // namespace orv
