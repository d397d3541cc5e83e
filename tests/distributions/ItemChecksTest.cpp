/*
 * Exercises the checks made on an item typed into the editor. CheckItem takes the texts of the
 * fields, parses them into an EditBuffer and returns the first failure together with the field to
 * focus; EditorMessage turns that failure into words. Because a failed check can leave part of its
 * work in the buffer, the tests fill the buffer with known values first and then see which were
 * overwritten. Costs are tested for being numbers, then for order, then for missing or negative
 * entries, and last against the chosen distribution.
 */
#include "distributions/ItemChecks.h"

#include "core/Real6.h"
#include "distributions/Distributions.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

using DT = DistributionType;
using F = ItemCheckFailure;
using E = EditorField;

// DecimalSeparator keeps its default, under which "100.1" parses; a test that needs a comma sets
// it afterwards.
ItemTexts Texts(std::string desc, std::string likely, std::string low, std::string high, DT dist) {
    ItemTexts t;
    t.Description = std::move(desc);
    t.LikelyCost = std::move(likely);
    t.LowCost = std::move(low);
    t.HighCost = std::move(high);
    t.Distribution = dist;
    return t;
}

// Four different values, so that an untouched field can be told from one that was written and from
// one that received another field's value.
EditBuffer SentinelBuffer() {
    EditBuffer b;
    b.Sigma = 7;
    b.Mu = 8;
    b.Shift = 9;
    b.ExpectedCost = 10;
    return b;
}

const char* const kTooManyNegatives =
    "These values will lead to too many negative costs.\n\n"
    "Please increase the Low Cost or use the Triangular Distribution.";
const char* const kNoFit =
    "The LogNormal Distribution does not fit this data. The distribution must be skewed towards "
    "the high costs - increase either the Low Cost or the High Cost.\n\n"
    "If your data must be negatively skewed use a Triangular Distribution.";

// texts go in; failure, focus and message must all match. The message is looked up from the
// failure, so the last two columns check separate things.
struct CheckCase {
    const char* name;
    ItemTexts texts;
    F failure;
    E focus;
    const char* message;
};

TEST(CheckItem, EachFailureHasItsMessageAndField) {
    // Several cases pin the order of the checks. Three zeros fail as "low not below likely" before
    // zero counts as missing. Costs of -5 and -10 are in order, so they get as far as the negative
    // test. In the last case both typed costs fit the 6-byte real, but the high cost worked out
    // for Normal is 2 * 1.5e38 - 1e38 = 2e38, which does not; with no high cost typed, the fault
    // is put on Likely Cost.
    const CheckCase cases[] = {
        {"likely not a number", Texts("Pipes", "abc", "80", "150", DT::Triangular),
         F::LikelyCostNotNumber, E::editLikelyCost, "Entry for Likely Cost is not a valid number."},
        {"likely empty", Texts("Pipes", "", "80", "150", DT::Triangular), F::LikelyCostNotNumber,
         E::editLikelyCost, "Entry for Likely Cost is not a valid number."},
        {"likely overflows", Texts("Pipes", "1e39", "80", "150", DT::Triangular),
         F::LikelyCostNotNumber, E::editLikelyCost, "Entry for Likely Cost is not a valid number."},
        {"low not a number", Texts("Pipes", "100", "8O", "150", DT::LogNormal), F::LowCostNotNumber,
         E::editLowCost, "Entry for Low Cost is not a valid number."},
        {"high not a number", Texts("Pipes", "100", "80", "", DT::Triangular), F::HighCostNotNumber,
         E::editHighCost, "Entry for High Cost is not a valid number."},
        {"high overflows", Texts("Pipes", "100", "80", "2e38", DT::LogNormal), F::HighCostNotNumber,
         E::editHighCost, "Entry for High Cost is not a valid number."},
        {"low equals likely", Texts("Pipes", "100", "100", "150", DT::Triangular),
         F::LowNotBelowLikely, E::editLowCost, "Low Cost must be less than Likely Cost."},
        {"all zero", Texts("Pipes", "0", "0", "0", DT::Triangular), F::LowNotBelowLikely,
         E::editLowCost, "Low Cost must be less than Likely Cost."},
        {"high equals likely", Texts("Pipes", "100", "80", "100", DT::Triangular),
         F::HighNotAboveLikely, E::editHighCost, "High Cost must be greater than Likely Cost."},
        {"blank description", Texts("   ", "100", "80", "150", DT::Triangular), F::MissingInfo,
         E::editDescription, "You have not filled in all the required info."},
        {"low zero", Texts("Pipes", "100", "0", "150", DT::Triangular), F::MissingInfo,
         E::editDescription, "You have not filled in all the required info."},
        {"low zero, normal", Texts("Pipes", "100", "0", "", DT::Normal), F::MissingInfo,
         E::editDescription, "You have not filled in all the required info."},
        {"negative low", Texts("Pipes", "100", "-10", "150", DT::Triangular), F::NegativeCost,
         E::editLikelyCost, "Costs cannot be negative."},
        {"negative likely and low", Texts("Pipes", "-5", "-10", "150", DT::LogNormal),
         F::NegativeCost, E::editLikelyCost, "Costs cannot be negative."},
        {"normal too wide", Texts("Pipes", "100", "29", "", DT::Normal), F::TooManyNegatives,
         E::editLowCost, kTooManyNegatives},
        {"lognormal symmetric", Texts("Pipes", "100", "80", "120", DT::LogNormal),
         F::LogNormalNoFit, E::editLikelyCost, kNoFit},
        {"normal high overflows", Texts("Pipes", "1.5e38", "1e38", "", DT::Normal),
         F::LikelyCostNotNumber, E::editLikelyCost, "Entry for Likely Cost is not a valid number."},
    };
    for (const CheckCase& c : cases) {
        EditBuffer b = SentinelBuffer();
        const CheckOutcome out = CheckItem(c.texts, b);
        EXPECT_EQ(out.Failure, c.failure) << c.name;
        EXPECT_EQ(out.Focus, c.focus) << c.name;
        EXPECT_FALSE(out.Passed()) << c.name;
        EXPECT_EQ(EditorMessage(out.Failure), c.message) << c.name;
    }
}

TEST(CheckItem, OrderOfCostsIsTestedBeforeTheDescription) {
    EditBuffer b = SentinelBuffer();
    // This input has two faults, an empty description and a low cost above the likely one. Only
    // the second is reported.
    const CheckOutcome out = CheckItem(Texts("", "100", "120", "150", DT::Triangular), b);
    EXPECT_EQ(out.Failure, F::LowNotBelowLikely);
    EXPECT_EQ(out.Focus, E::editLowCost);
    EXPECT_EQ(EditorMessage(out.Failure), "Low Cost must be less than Likely Cost.");
    // The costs parsed before the failure stay in the buffer.
    EXPECT_EQ(b.LikelyCost, 100);
    EXPECT_EQ(b.LowCost, 120);
    EXPECT_EQ(b.HighCost, 150);
    // The failure comes before any distribution parameter is worked out.
    EXPECT_EQ(b.Sigma, 7);
}

TEST(CheckItem, NormalAcceptsLowAtThreeTenthsOfLikely) {
    EditBuffer b = SentinelBuffer();
    // The limit itself is accepted: 30 is exactly 0.3 * 100, while 29 below is refused.
    EXPECT_TRUE(CheckItem(Texts("Site", "100", "30", "", DT::Normal), b).Passed());
    EXPECT_EQ(b.HighCost, 170);
    // The high cost is 2 * 100 - 30 = 170 and Sigma is (100 - 30) / 2.326 = 30.09. The expected
    // value goes through RoundReal6 because the buffer holds values rounded that way, and the
    // comparison is exact.
    EXPECT_EQ(b.Sigma, RoundReal6(70.0L / 2.326L));

    EditBuffer rejected = SentinelBuffer();
    EXPECT_EQ(CheckItem(Texts("Site", "100", "29", "", DT::Normal), rejected).Failure,
              F::TooManyNegatives);
    EXPECT_EQ(rejected.Sigma, 7); // Sigma is written only when the threshold holds
    // 2 * 100 - 29 = 171: the mirrored high cost is stored before the threshold is tested, so it
    // stays after the refusal.
    EXPECT_EQ(rejected.HighCost, 171);
}

TEST(CheckItem, NormalIgnoresTheHighCostText) {
    // Empty, not a number, below the likely cost and far too high: each would matter for another
    // distribution, but Normal replaces the high cost with 2 * 100 - 60 = 140.
    for (const char* high : {"", "abc", "50", "999"}) {
        EditBuffer b = SentinelBuffer();
        EXPECT_TRUE(CheckItem(Texts("Site", "100", "60", high, DT::Normal), b).Passed()) << high;
        EXPECT_EQ(b.HighCost, 140) << high;
        EXPECT_NEAR(b.Sigma, 17.197, 0.0005);
        // Normal has no use for Mu and Shift, so they keep their old values.
        EXPECT_EQ(b.Mu, 8);
        EXPECT_EQ(b.Shift, 9);
    }
}

TEST(CheckItem, LogNormalStoresTheFitOnlyWhenItSucceeds) {
    EditBuffer b = SentinelBuffer();
    ASSERT_TRUE(CheckItem(Texts("Steel", "100", "80", "150", DT::LogNormal), b).Passed());
    // These figures put the low and high costs at 2.326 Sigma on either side: 54.58 + exp(3.897 -
    // 0.661) = 80 and 54.58 + exp(3.897 + 0.661) = 150.
    EXPECT_NEAR(b.Shift, 54.58, 0.005);
    EXPECT_NEAR(b.Mu, 3.897, 0.0005);
    EXPECT_NEAR(b.Sigma, 0.2843, 0.00005);
    EXPECT_EQ(b.ExpectedCost, 10); // the main window computes it on storing

    EditBuffer failed = SentinelBuffer();
    EXPECT_EQ(CheckItem(Texts("Steel", "100", "80", "120", DT::LogNormal), failed).Failure,
              F::LogNormalNoFit);
    EXPECT_EQ(failed.Sigma, 7);
    EXPECT_EQ(failed.Mu, 8);
    EXPECT_EQ(failed.Shift, 9);
    // The costs were parsed before the fit was tried, so they are in the buffer although the
    // parameters are not.
    EXPECT_EQ(failed.HighCost, 120);
}

TEST(CheckItem, TriangularPassesAndCopiesTheDescription) {
    EditBuffer b = SentinelBuffer();
    const CheckOutcome out = CheckItem(
        Texts("   Concrete works, north wing and annexe  ", " 100 ", "80", "150", DT::Triangular),
        b);
    EXPECT_TRUE(out.Passed());
    EXPECT_EQ(out.Focus, E::None);
    // Leading blanks go first and the cut to 30 characters follows; the other way round, three
    // places would be lost to blanks. The likely cost " 100 " shows that blanks around a number
    // are accepted.
    EXPECT_EQ(b.Description, "Concrete works, north wing and");
    EXPECT_EQ(b.Description.size(), 30u);
    EXPECT_EQ(b.Distribution, DT::Triangular);
    EXPECT_EQ(b.Sigma, 7); // not used by Triangular, left as it was
    // (100 + 80 + 150) / 3 = 110, computed from the buffer by a separate call, since CheckItem
    // does not fill in the expected cost.
    EXPECT_EQ(ComputeExpectedCost(b), 110);
}

TEST(CheckItem, DescriptionKeepsTrailingBlanks) {
    EXPECT_EQ(BufferDescription("  ab  "), "ab  ");
    // A description of blanks alone becomes empty, which is how CheckItem comes to report it as
    // missing.
    EXPECT_EQ(BufferDescription("    "), "");
    EXPECT_EQ(BufferDescription(std::string(31, 'x')), std::string(30, 'x'));
}

TEST(CheckItem, CostsAreParsedWithTheSystemDecimalSeparator) {
    ItemTexts t = Texts("Pipes", "100,5", "80,25", "150", DT::Triangular);
    t.DecimalSeparator = ',';
    EditBuffer b;
    EXPECT_TRUE(CheckItem(t, b).Passed());
    // 100.5 and 80.25 are exact in binary, so this half tests the separator alone.
    EXPECT_EQ(b.LikelyCost, RoundReal6(100.5L));
    EXPECT_EQ(b.LowCost, RoundReal6(80.25L));
    // Parsed costs lie on the 6-byte real's grid.
    ItemTexts d = Texts("Pipes", "100.1", "80.3", "150.7", DT::Triangular);
    EXPECT_TRUE(CheckItem(d, b).Passed());
    // 100.1 has no exact binary form; comparing it with the plain double 100.1 would fail, as the
    // 6-byte real keeps fewer bits.
    EXPECT_EQ(b.LikelyCost, RoundReal6(100.1L));
    EXPECT_EQ(b.HighCost, RoundReal6(150.7L));
}

TEST(FieldMessages, NameTheFieldLeft) {
    EXPECT_EQ(FieldNotNumberMessage(E::editLikelyCost),
              "Entry for Likely Cost is not a valid number.");
    EXPECT_EQ(FieldNotNumberMessage(E::editLowCost), "Entry for Low Cost is not a valid number.");
    EXPECT_EQ(FieldNotNumberMessage(E::editHighCost), "Entry for High Cost is not a valid number.");
    // The percentage fields are named by their wording on screen, not by their identifiers.
    EXPECT_EQ(FieldNotNumberMessage(E::editLowCostPercentage),
              "Entry for Percentage Below Likely Cost is not a valid number.");
    EXPECT_EQ(FieldNotNumberMessage(E::editHighCostPercentage),
              "Entry for Percentage Above Likely Cost is not a valid number.");
    // The description is not a number, so there is no message for it.
    EXPECT_EQ(FieldNotNumberMessage(E::editDescription), "");
}

} // namespace
} // namespace orv
