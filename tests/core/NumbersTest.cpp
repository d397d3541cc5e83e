/*
 * Checks the conversions between numbers and text, largely by tables. On the way out FormatNumber
 * chooses fixed or scientific notation, and GroupThousands or WithDecimalSeparator then adapt the
 * finished text to the given separators. On the way in ReadNumber, ParseReal and ParseInteger
 * return an empty optional for text they refuse; ReadStoredNumber and ParseStoredReal also refuse
 * numbers too large for the stored format. The tests share no state, but the last one switches the
 * C locale of the whole process and has to put it back.
 */
#include "core/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

using namespace orv;

TEST(FormatNumber, Table) {
    struct Case {
        long double value;
        int width, decimals, digits;
        // True drops the blanks that would otherwise fill the text up to its width.
        bool trim;
        const char* text;
    };
    // A fixed text too long for its width turns scientific: 12e9 has 11 digits for a width of 10,
    // while 9999999999 just fits. With -2 the decimals are chosen automatically, in line with the
    // AutoDecimals test: 12 gets two, and 150000 turns scientific.
    const Case cases[] = {
        // grid cells
        {12345.67L, 10, 0, 0, false, "     12346"},
        {0.0L, 10, 0, 0, false, "         0"},
        {-2.5L, 10, 0, 0, false, "        -3"},
        {2.5L, 10, 0, 0, false, "         3"},
        {-0.4L, 10, 0, 0, false, "         0"},
        {12e9L, 10, 0, 0, false, " 1.2E+0010"},
        {9999999999.0L, 10, 0, 0, false, "9999999999"},
        // version line
        {1.0L, 5, 1, 1, true, "1.0"},
        // percentages
        {20.0L, 9, 3, 0, true, "20.000"},
        {33.33333333L, 9, 3, 0, true, "33.333"},
        {0.0005L, 9, 3, 0, true, "0.001"},
        {-0.0005L, 9, 3, 0, true, "-0.001"},
        // axis labels
        {0.0L, 6, -2, 3, true, "0.000"},
        {150000.0L, 6, -2, 3, true, "1.50e+5"},
        {0.00001234L, 6, -2, 3, true, "1.23e-5"},
        {0.5L, 6, -2, 3, true, "0.500"},
        {12.0L, 6, -2, 3, true, "12.00"},
        {1234.0L, 6, -2, 3, true, "1234.0"},
        {99999.0L, 6, -2, 3, true, "99999.0"},
        {0.000123L, 6, -2, 3, true, "0.000123"},
        {1e-300L, 6, -2, 3, true, "1.00e-300"},
        // trimming
        {7.0L, 15, 0, 0, true, "7"},
    };
    // Halves round away from zero, so -2.5 gives -3, and a value that rounds to zero loses its
    // sign, as -0.4 does.
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.width, c.decimals, c.digits, c.trim), c.text)
            << static_cast<double>(c.value) << " w" << c.width << " d" << c.decimals << " s"
            << c.digits;
}

TEST(FormatNumber, ScientificNotation) {
    // The exponent part takes 6 characters, which leaves 5 of the 11 for the sign's place and
    // 1.23.
    EXPECT_EQ(ScientificText(1234.5L, 11), " 1.23E+0003");
    EXPECT_EQ(ScientificText(-1234.5L, 11), "-1.23E+0003");
    // A width that is too small is exceeded: one decimal is still written, which takes 10
    // characters.
    EXPECT_EQ(ScientificText(1234.5L, 4), " 1.2E+0003");
    // One decimal rounds 9.99 to 10.0, which must become 1.0 with the exponent raised by one.
    EXPECT_EQ(ScientificText(9.99L, 10), " 1.0E+0001");
    EXPECT_EQ(ScientificText(0.0L, 10), " 0.0E+0000");
    EXPECT_EQ(ScientificText(1e-39L, 12), " 1.000E-0039");
}

TEST(FormatNumber, FixedRoundsOnTheDecimalExpansion) {
    EXPECT_EQ(FixedText(0.125L, 2, 0), "0.13"); // exact half: away from zero
    EXPECT_EQ(FixedText(-0.125L, 2, 0), "-0.13");
    EXPECT_EQ(FixedText(999.996L, 2, 0), "1000.00");
    // The last argument is the width, filled with blanks on the left; 0 asks for no filling.
    EXPECT_EQ(FixedText(0.05L, 2, 8), "    0.05");
    // Only 18 significant digits are kept, so the ending 678901 becomes 679000.
    EXPECT_EQ(FixedText(123456789012345678901.0L, 0, 0), "123456789012345679000");
    EXPECT_EQ(FixedText(0.7L, 0, 0), "1");
    EXPECT_EQ(FixedText(0.4L, 0, 0), "0");
}

// The expansion is the value's own: a double to its 18 digits (an exact tie
// at the 19th goes to the even digit), a long double that is no double to its.
TEST(FormatNumber, DoublesAndLongDoublesKeepTheirOwnDigits) {
    // To 18 digits the double nearest to 0.1 is 0.100000000000000006, which rounds up at the 17th
    // decimal.
    EXPECT_EQ(FixedText(0.1, 17, 0), "0.10000000000000001");
    EXPECT_EQ(FixedText(0.1L, 17, 0), "0.10000000000000000");
    // Rounded twice: the 18 digits end in .12, since 2 is even, and three decimals then show .120.
    // On the next line .375 becomes .38, since 7 is odd.
    EXPECT_EQ(FixedText(1000000000000000.125, 3, 0), "1000000000000000.120");
    EXPECT_EQ(FixedText(1000000000000000.375, 3, 0), "1000000000000000.380");
    EXPECT_EQ(FixedText(static_cast<double>(1e300L), 0, 0).substr(0, 19), "1000000000000000050");
    EXPECT_EQ(ScientificText(-2.5e-310, 12), "-2.500E-0310");
    // Far beyond the range of a double, so the value must stay a long double all the way.
    EXPECT_EQ(ScientificText(1e4000L, 12), " 1.000E+4000");
}

// An infinity or NaN left by an overflow reads as such in every format
// (it used to be written as 0), and automatic decimals never convert an
// infinite logarithm to int.
TEST(FormatNumber, NotFiniteValuesAreNeverDigits) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    // Minus infinity gives the same word, without a sign.
    for (const long double v : {inf, -inf, nan}) {
        SCOPED_TRACE(static_cast<double>(v));
        EXPECT_EQ(FixedText(v, 2, 10), "  overflow");
        EXPECT_EQ(ScientificText(v, 12), "    overflow");
        EXPECT_EQ(FormatNumber(v, 10, 0, 0, false), "  overflow");
        // The word is written whole although its 8 characters exceed the width of 6.
        EXPECT_EQ(FormatNumber(v, 6, -2, 3, true), "overflow");
        EXPECT_EQ(FormatNumber(v, 10, 3, 5, true), "overflow");
        EXPECT_EQ(GroupThousands(FormatNumber(v, 15, 0, 0, false)), "       overflow");
        EXPECT_EQ(AutoDecimals(v, 3), -1);
    }
}

TEST(AutoDecimals, Examples) {
    EXPECT_EQ(AutoDecimals(0, 3), 3);
    EXPECT_EQ(AutoDecimals(0.5L, 3), 3);
    EXPECT_EQ(AutoDecimals(12, 3), 2);
    // Digits before the point count against the three, but one decimal remains: 12 gets two and
    // 1234 gets one.
    EXPECT_EQ(AutoDecimals(1234, 3), 1);
    EXPECT_EQ(AutoDecimals(1000, 3), 1);
    EXPECT_EQ(AutoDecimals(150000, 3), -1);
    // Zeros after the point do not count as digits, so three digits need 6 decimals here. A tenth
    // of this value already gives -1.
    EXPECT_EQ(AutoDecimals(0.000123L, 3), 6);
    EXPECT_EQ(AutoDecimals(0.0000123L, 3), -1);
    EXPECT_EQ(AutoDecimals(-12, 3), 2);
}

TEST(GroupThousands, Table) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Separators use up leading blanks, so a padded 1234567 keeps its 10 characters; without
    // blanks the text grows, as -1234567 does from 8 to 10. Decimals and exponents are not
    // grouped.
    const Case cases[] = {
        {"   1234567", " 1,234,567"},
        {"-1234567", "-1,234,567"},
        {"  -1234567", "-1,234,567"},
        {"999", "999"},
        {"12.5", "12.5"},
        {"1000", "1,000"},
        {"     12346", "    12,346"},
        {"1234.5678", "1,234.5678"},
        {" 1.2E+0010", " 1.2E+0010"},
        {"", ""},
        {"100000", "100,000"},
        {"abc1234", "abc1,234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupThousands(c.in), c.out) << c.in;
    // Other separators, as a German system would give them: FormatNumber's
    // point becomes the system's separator, fixed and scientific alike.
    struct Shown {
        const char* in;
        // The thousands separator comes first, then the decimal one.
        Separators sep;
        const char* out;
    };
    const Shown shown[] = {
        {"   1234567", {'.', ','}, " 1.234.567"},
        {"1234,5", {'.', ','}, "1.234,5"},
        {"1234.5", {'.', ','}, "1.234,5"},
        {"  -1234567.25", {'.', ','}, "-1.234.567,25"},
        {"12.5", {'.', ','}, "12,5"},
        {"1234.5", {' ', ','}, "1 234,5"},
        {"1234.5", {'\'', '.'}, "1'234.5"},
    };
    for (const Shown& c : shown)
        EXPECT_EQ(GroupThousands(c.in, c.sep), c.out) << c.in;
    // A scientific text keeps its exponent whole whatever the separators.
    struct Scientific {
        Separators sep;
        const char* point;
    } scientific[] = {{{',', '.'}, "."}, {{'.', ','}, ","}, {{' ', ','}, ","}};
    for (const Scientific& c : scientific) {
        // A std::string, because + cannot join two plain character pointers.
        const std::string p = c.point;
        EXPECT_EQ(GroupThousands(FormatNumber(123456789012.0L, 10, 0, 0, false), c.sep),
                  " 1" + p + "2E+0011");
        EXPECT_EQ(GroupThousands(FormatNumber(1.7e38L, 15, 0, 0, true), c.sep),
                  "1" + p + "700000E+0038");
        EXPECT_EQ(GroupThousands(FormatNumber(150000, 6, -2, 3, true), c.sep), "1" + p + "50e+5");
        EXPECT_EQ(WithDecimalSeparator(FormatNumber(150000, 6, -2, 3, true), c.point[0]),
                  "1" + p + "50e+5");
    }
    // Only the decimal mark is exchanged: this is still one hundred with three decimals, not a
    // grouped number.
    EXPECT_EQ(WithDecimalSeparator("100.000", ','), "100,000");
    EXPECT_EQ(WithDecimalSeparator("100", ','), "100");
}

TEST(ReadNumber, TheSystemsSeparatorsAndNothingElse) {
    const Separators german{'.', ','};
    const Separators english{',', '.'};
    struct Case {
        const char* text;
        Separators sep;
        Grouping grouping;
        std::optional<long double> value;
    } cases[] = {
        // The editor's fields: the decimal separator alone, no grouping.
        {"2.000", german, Grouping::None, std::nullopt},
        {"2000,5", german, Grouping::None, 2000.5L},
        {" 1250000000 ", german, Grouping::None, 1250000000.0L},
        {"1,5e3", german, Grouping::None, 1500.0L},
        {"2,000", english, Grouping::None, std::nullopt},
        {"2000.5", english, Grouping::None, 2000.5L},
        // The budget and target fields: grouping as the program shows it.
        {"3.250.000.000", german, Grouping::Accepted, 3250000000.0L},
        {"3.250.000.000,75", german, Grouping::Accepted, 3250000000.75L},
        {"-1.234", german, Grouping::Accepted, -1234.0L},
        {"3250000000", german, Grouping::Accepted, 3250000000.0L},
        {"3,250,000,000", english, Grouping::Accepted, 3250000000.0L},
        {"2.000", german, Grouping::Accepted, 2000.0L},
        {"2.00", german, Grouping::Accepted, std::nullopt},
        {"20.00.000", german, Grouping::Accepted, std::nullopt},
        {"1234.567", german, Grouping::Accepted, std::nullopt},
        {".123", german, Grouping::Accepted, std::nullopt},
        {"1.", german, Grouping::Accepted, std::nullopt},
        {"1,234.5", german, Grouping::Accepted, std::nullopt},
        {"1,5.000", german, Grouping::Accepted, std::nullopt},
        {"1.000e3", german, Grouping::Accepted, 1000000.0L},
        {"", german, Grouping::Accepted, std::nullopt},
    };
    // Where grouping is accepted, the separators must split off exactly three digits each or be
    // absent: 1234.567 and 20.00.000 are refused, 3250000000 is read. Without grouping, 2.000 is
    // refused rather than taken for 2 or 2000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadNumber(c.text, c.sep, c.grouping), c.value);
    }
    EXPECT_FALSE(ReadStoredNumber("1e39", german).has_value());
    EXPECT_EQ(ReadStoredNumber("0,5", german), 0.5);
}

TEST(GroupThousands, GridCells) {
    EXPECT_EQ(GroupThousands(FormatNumber(1234567, 10, 0, 0, false)), " 1,234,567");
    // The two blanks before -1234567 are just enough for its two separators.
    EXPECT_EQ(GroupThousands(FormatNumber(-1234567, 10, 0, 0, false)), "-1,234,567");
    EXPECT_EQ(GroupThousands(FormatNumber(-999, 10, 0, 0, false)), "      -999");
}

TEST(Trims, BlanksOnly) {
    std::string s = "  \t a b  ";
    // Only the space counts as a blank, so trimming stops at the tab.
    TrimLeadingBlanks(s);
    EXPECT_EQ(s, "\t a b  ");
    TrimTrailingBlanks(s);
    EXPECT_EQ(s, "\t a b");
    std::string blanks = "     ";
    TrimLeadingBlanks(blanks);
    EXPECT_EQ(blanks, "");
    blanks = "   ";
    TrimTrailingBlanks(blanks);
    EXPECT_EQ(blanks, "");
    EXPECT_EQ(TrimmedBlanks("  x  "), "x");
}

TEST(RepeatChar, Counts) {
    EXPECT_EQ(RepeatChar('x', -3), "");
    EXPECT_EQ(RepeatChar(' ', 4), "    ");
    // Longer requests are cut to 80 characters, and a negative count gives an empty text.
    EXPECT_EQ(RepeatChar('-', 200).size(), 80u);
}

TEST(ParseReal, Table) {
    struct Case {
        const char* text;
        bool ok;
        // Not compared where ok is false; the 0 there is only a filler.
        long double value;
    };
    const Case cases[] = {
        {"100", true, 100},  {"  -1.5 ", true, -1.5L}, {"+2", true, 2},
        {"1e3", true, 1000}, {"1.5E-2", true, 0.015L}, {".5", true, 0.5L},
        {"5.", true, 5},     {"0", true, 0},           {"", false, 0},
        {"   ", false, 0},   {"inf", false, 0},        {"nan", false, 0},
        {"0x10", false, 0},  {"1,000", false, 0},      {"1e", false, 0},
        {"--1", false, 0},   {"1.2.3", false, 0},      {"12a", false, 0},
        {"e5", false, 0},    {"1e99999", false, 0},    {"- 1", false, 0},
        {".", false, 0},
    };
    for (const Case& c : cases) {
        const auto v = ParseReal(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
        // Reading the value of an empty optional is undefined, so it is compared only when there
        // is one.
        if (v && c.ok) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
    // The locale's decimal separator is accepted beside the point.
    EXPECT_EQ(ParseReal("1,5", ','), 1.5L);
    EXPECT_EQ(ParseReal("1.5", ','), 1.5L);
    // ... unless only the separator may be used.
    EXPECT_EQ(ParseReal("1,5", ',', DecimalPoint::SeparatorOnly), 1.5L);
    // Taken with a point as decimal mark this would be 1, where someone using comma decimals may
    // mean 1000.
    EXPECT_FALSE(ParseReal("1.000", ',', DecimalPoint::SeparatorOnly).has_value());
    EXPECT_FALSE(ParseStoredReal("1.5", ',', DecimalPoint::SeparatorOnly).has_value());
    EXPECT_EQ(ParseReal("1.5", '.', DecimalPoint::SeparatorOnly), 1.5L);
    EXPECT_FALSE(ParseReal("1,5", '.', DecimalPoint::SeparatorOnly).has_value());
}

TEST(ParseStoredReal, OverflowOfTheStoredFormatIsNotANumber) {
    EXPECT_TRUE(ParseStoredReal("1e38").has_value());
    EXPECT_FALSE(ParseStoredReal("1e39").has_value());
    EXPECT_FALSE(ParseStoredReal("-2e38").has_value());
    // Too small is not an error as too large is: the value becomes 0.
    EXPECT_EQ(ParseStoredReal("1e-50"), 0.0);
}

TEST(ParseInteger, Table) {
    // Both limits belong to the range: 40000 passes, while 40001 and 99 do not.
    EXPECT_EQ(ParseInteger("1000", 100, 40000), 1000);
    EXPECT_EQ(ParseInteger(" 40000 ", 100, 40000), 40000);
    EXPECT_EQ(ParseInteger("40001", 100, 40000), std::nullopt);
    EXPECT_EQ(ParseInteger("99", 100, 40000), std::nullopt);
    EXPECT_EQ(ParseInteger("$FF", 0, 1000), 255);
    // The dollar sign marks hexadecimal digits and the minus goes before it: 10 in hexadecimal is
    // 16.
    EXPECT_EQ(ParseInteger("-$10", -100, 100), -16);
    EXPECT_EQ(ParseInteger("-2147483648", INT32_MIN, INT32_MAX), INT32_MIN);
    EXPECT_EQ(ParseInteger("2147483648", INT32_MIN, INT32_MAX), std::nullopt);
    EXPECT_EQ(ParseInteger("", 0, 10), std::nullopt);
    EXPECT_EQ(ParseInteger("1.0", 0, 10), std::nullopt);
    EXPECT_EQ(ParseInteger("$", 0, 10), std::nullopt);
    // Even with the widest limits, a number beyond 64 bits must be refused and not wrap round.
    EXPECT_EQ(ParseInteger("99999999999999999999999", INT64_MIN, INT64_MAX), std::nullopt);
}

// The conversions must not follow the C library's locale.
TEST(Numbers, IndependentOfTheCLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied, because a later setlocale call may overwrite the string that was returned.
    const std::string saved = old ? old : "C";
    // A failed setlocale changes nothing, so the skip has nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    EXPECT_EQ(FormatNumber(1.5L, 9, 3, 0, true), "1.500");
    EXPECT_EQ(ParseReal("2.25"), 2.25L);
    EXPECT_EQ(ScientificText(1234.5L, 11), " 1.23E+0003");
    // Put back for tests that run later in the same process. The checks above are not fatal, so a
    // failed one still leads here.
    std::setlocale(LC_ALL, saved.c_str());
}
