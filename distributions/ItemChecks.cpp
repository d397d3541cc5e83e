/*
 * Decides whether one estimate item, given as field texts, may be stored, and fills an edit buffer
 * along the way. CheckItem runs a fixed sequence in which the first failure wins, and hands Fixed
 * and Uniform items to a shorter path because they read fewer costs. A failure leaves through
 * fail(), which pairs it with the field to correct, so the caller gets both in one CheckOutcome.
 * The wording is looked up separately from the failure or the field. Nothing is rolled back on
 * failure, so the buffer holds a usable item only when the outcome passed.
 */
#include "distributions/ItemChecks.h"

#include "core/Numbers.h"
#include "distributions/Distributions.h"
#include "distributions/LogNormalFit.h"

#include <optional>

namespace orv {
namespace {

// Failures are built here so that the focus always agrees with FocusFor. A default-constructed
// CheckOutcome, returned as {}, is the pass.
CheckOutcome fail(ItemCheckFailure f) {
    return {f, FocusFor(f)};
}

} // namespace

std::string BufferDescription(std::string_view text) {
    std::string d(text);
    // Trimming comes before the cut so that leading blanks don't use up the capacity: two blanks
    // followed by 30 characters of one byte keep all 30. A text of blanks alone ends up empty and
    // later fails as MissingInfo.
    TrimLeadingBlanks(d);
    if (d.size() > kDescriptionCapacity)
        d.resize(kDescriptionCapacity);
    return d;
}

namespace {

// Fixed and Uniform items under the .orv rules: the costs the kind reads,
// then the required info and the sign.
CheckOutcome checkFixedOrUniform(const ItemTexts& texts, EditBuffer& buffer) {
    const bool fixed = texts.Distribution == DistributionType::Fixed;
    if (fixed) {
        const std::optional<double> likely =
            ParseStoredReal(texts.LikelyCost, texts.DecimalSeparator);
        if (!likely)
            return fail(ItemCheckFailure::LikelyCostNotNumber);
        // All three costs are set, so the zero and sign tests below work for both kinds without a
        // special case.
        buffer.LikelyCost = buffer.LowCost = buffer.HighCost = *likely;
    } else {
        const std::optional<double> low = ParseStoredReal(texts.LowCost, texts.DecimalSeparator);
        if (!low)
            return fail(ItemCheckFailure::LowCostNotNumber);
        buffer.LowCost = *low;
        const std::optional<double> high = ParseStoredReal(texts.HighCost, texts.DecimalSeparator);
        if (!high)
            return fail(ItemCheckFailure::HighCostNotNumber);
        buffer.HighCost = *high;
        // Written as a negated "greater than" so that equal costs fail, and a NaN on either side
        // would too.
        if (!(buffer.HighCost > buffer.LowCost))
            return fail(ItemCheckFailure::HighNotAboveLow);
        // The likely text is never read for a Uniform item: low 100 and high 300 give a likely
        // cost of 200.
        buffer.LikelyCost = UniformMidpoint(buffer.LowCost, buffer.HighCost);
    }
    // Zero is tested before the sign, and the derived midpoint counts too. Low -100 with high 100
    // has the midpoint 0 and is reported as MissingInfo, while low -100 with high 300 gets past
    // this test and fails as NegativeCost.
    if (buffer.Description.empty() || buffer.LikelyCost == 0 || buffer.LowCost == 0 ||
        buffer.HighCost == 0)
        return fail(ItemCheckFailure::MissingInfo);
    if (buffer.HighCost < 0 || buffer.LikelyCost < 0 || buffer.LowCost < 0)
        return fail(ItemCheckFailure::NegativeCost);
    return {};
}

} // namespace

CheckOutcome CheckItem(const ItemTexts& texts, EditBuffer& buffer) {
    const DistributionType dist = texts.Distribution;
    buffer.Description = BufferDescription(texts.Description);
    buffer.Distribution = dist;
    // This test precedes all parsing, so a refused kind changes only the description and
    // distribution in the buffer and leaves its costs as they were.
    if (!IsRskDistribution(dist) && !texts.OrvKinds)
        return fail(ItemCheckFailure::KindNeedsOrv);
    // PERT doesn't branch off here; it goes on through the three-cost path and meets the strict
    // order test below.
    if (dist == DistributionType::Fixed || dist == DistributionType::Uniform)
        return checkFixedOrUniform(texts, buffer);

    // 1-3: parse the costs into the buffer.
    const std::optional<double> likely = ParseStoredReal(texts.LikelyCost, texts.DecimalSeparator, DecimalPoint::SeparatorOnly);
    if (!likely)
        return fail(ItemCheckFailure::LikelyCostNotNumber);
    buffer.LikelyCost = *likely;
    const std::optional<double> low = ParseStoredReal(texts.LowCost, texts.DecimalSeparator, DecimalPoint::SeparatorOnly);
    if (!low)
        return fail(ItemCheckFailure::LowCostNotNumber);
    buffer.LowCost = *low;
    // The high text is ignored for Normal: likely 100 and low 60 give high 140. The zero test in
    // step 6 therefore skips the high cost. With likely -10 and low -20 it comes out as 0, and the
    // item is reported as negative, not as incomplete.
    if (dist == DistributionType::Normal) {
        const std::optional<double> high = NormalHighCost(buffer.LikelyCost, buffer.LowCost);
        // No high text was read, so the failure is put on the likely cost, a field the user did
        // fill in.
        if (!high)
            return fail(ItemCheckFailure::LikelyCostNotNumber);
        buffer.HighCost = *high;
    } else {
        const std::optional<double> high = ParseStoredReal(texts.HighCost, texts.DecimalSeparator,
                                                            DecimalPoint::SeparatorOnly);
        if (!high)
            return fail(ItemCheckFailure::HighCostNotNumber);
        buffer.HighCost = *high;
    }

    // 4, 5: order of the costs; a Triangular item under the .orv rules may
    // be one-sided.
    if (dist == DistributionType::Triangular && texts.OrvKinds) {
        if (buffer.LowCost > buffer.LikelyCost)
            return fail(ItemCheckFailure::LowAboveLikely);
        if (buffer.HighCost < buffer.LikelyCost)
            return fail(ItemCheckFailure::HighBelowLikely);
        // After the two tests above, low <= likely <= high holds, so this one catches the case
        // where all three are equal. Costs of 100, 100 and 150 pass; 100, 100 and 100 fail.
        if (!(buffer.HighCost > buffer.LowCost))
            return fail(ItemCheckFailure::HighNotAboveLow);
    } else {
        if (!LowIsBelowLikely(buffer.LowCost, buffer.LikelyCost))
            return fail(ItemCheckFailure::LowNotBelowLikely);
        if (!HighIsAboveLikely(buffer.HighCost, buffer.LikelyCost))
            return fail(ItemCheckFailure::HighNotAboveLikely);
    }

    // 6: everything filled in; a zero cost counts as missing.
    if (buffer.Description.empty() || buffer.LikelyCost == 0 || buffer.LowCost == 0 ||
        (dist != DistributionType::Normal && buffer.HighCost == 0))
        return fail(ItemCheckFailure::MissingInfo);

    // 7: no negative costs.
    if (buffer.HighCost < 0 || buffer.LikelyCost < 0 || buffer.LowCost < 0)
        return fail(ItemCheckFailure::NegativeCost);

    // 8, 9: the distribution's own conditions and derivations.
    if (dist == DistributionType::Normal) {
        // Low is already known to be above zero and below likely. With likely 100, a low cost of
        // 20 is under the 0.3 * likely limit and fails, while 40 passes.
        if (!NormalLowCostIsWideEnough(buffer.LikelyCost, buffer.LowCost))
            return fail(ItemCheckFailure::TooManyNegatives);
        // Only Sigma is derived for Normal; Mu and Shift in the buffer keep their previous values.
        buffer.Sigma = NormalSigma(buffer.LikelyCost, buffer.LowCost);
    } else if (dist == DistributionType::LogNormal) {
        // The fit requires 0 < low < likely < high, which steps 4 to 7 have established by now, so
        // moving it ahead of them would turn order or sign mistakes into a "does not fit" message.
        // On failure the buffer's Sigma, Mu and Shift stay as they were.
        if (!FitLogNormal(buffer.LikelyCost, buffer.LowCost, buffer.HighCost, buffer))
            return fail(ItemCheckFailure::LogNormalNoFit);
    }
    return {};
}

// The switch has no default, so a compiler can warn when a new failure lacks a case; until one is
// added, the final return gives it no focus.
EditorField FocusFor(ItemCheckFailure failure) {
    switch (failure) {
    case ItemCheckFailure::None:
        return EditorField::None;
    case ItemCheckFailure::LikelyCostNotNumber:
        return EditorField::editLikelyCost;
    case ItemCheckFailure::LowCostNotNumber:
        return EditorField::editLowCost;
    case ItemCheckFailure::HighCostNotNumber:
        return EditorField::editHighCost;
    case ItemCheckFailure::LowNotBelowLikely:
        return EditorField::editLowCost;
    case ItemCheckFailure::HighNotAboveLikely:
        return EditorField::editHighCost;
    // The description gets the focus even when the missing entry is a zero cost, since the failure
    // doesn't record which value was empty.
    case ItemCheckFailure::MissingInfo:
        return EditorField::editDescription;
    // Likewise, the likely cost is focused whichever of the costs is negative.
    case ItemCheckFailure::NegativeCost:
        return EditorField::editLikelyCost;
    case ItemCheckFailure::TooManyNegatives:
        return EditorField::editLowCost;
    case ItemCheckFailure::LogNormalNoFit:
        return EditorField::editLikelyCost;
    case ItemCheckFailure::LowAboveLikely:
        return EditorField::editLowCost;
    case ItemCheckFailure::HighBelowLikely:
    case ItemCheckFailure::HighNotAboveLow:
        return EditorField::editHighCost;
    case ItemCheckFailure::KindNeedsOrv:
        return EditorField::editDescription;
    }
    return EditorField::None;
}

// The returned views refer to string literals, so callers may keep them for as long as the program
// runs.
std::string_view EditorMessage(ItemCheckFailure failure) {
    switch (failure) {
    case ItemCheckFailure::None:
        return "";
    case ItemCheckFailure::LikelyCostNotNumber:
        return "Entry for Likely Cost is not a valid number.";
    case ItemCheckFailure::LowCostNotNumber:
        return "Entry for Low Cost is not a valid number.";
    case ItemCheckFailure::HighCostNotNumber:
        return "Entry for High Cost is not a valid number.";
    case ItemCheckFailure::LowNotBelowLikely:
        return "Low Cost must be less than Likely Cost.";
    case ItemCheckFailure::HighNotAboveLikely:
        return "High Cost must be greater than Likely Cost.";
    case ItemCheckFailure::MissingInfo:
        return "You have not filled in all the required info.";
    case ItemCheckFailure::NegativeCost:
        return "Costs cannot be negative.";
    case ItemCheckFailure::TooManyNegatives:
        return "These values will lead to too many negative costs.\n\n"
               "Please increase the Low Cost or use the Triangular Distribution.";
    case ItemCheckFailure::LogNormalNoFit:
        return "The LogNormal Distribution does not fit this data. The distribution must be "
               "skewed towards the high costs - increase either the Low Cost or the High Cost."
               "\n\nIf your data must be negatively skewed use a Triangular Distribution.";
    // The wording differs from LowNotBelowLikely because a one-sided Triangular item may have the
    // two costs equal.
    case ItemCheckFailure::LowAboveLikely:
        return "Low Cost must not be greater than Likely Cost.";
    case ItemCheckFailure::HighBelowLikely:
        return "High Cost must not be less than Likely Cost.";
    case ItemCheckFailure::HighNotAboveLow:
        return "High Cost must be greater than Low Cost.";
    case ItemCheckFailure::KindNeedsOrv:
        return "PERT, Uniform and Fixed items can only be kept in an .orv estimate file.";
    }
    return "";
}

// Chosen by field, not by failure, because the percentage fields have no ItemCheckFailure of their
// own. The three cost texts repeat those in EditorMessage, so a change to one belongs in both.
std::string_view FieldNotNumberMessage(EditorField field) {
    switch (field) {
    case EditorField::editLikelyCost:
        return "Entry for Likely Cost is not a valid number.";
    case EditorField::editLowCost:
        return "Entry for Low Cost is not a valid number.";
    case EditorField::editLowCostPercentage:
        return "Entry for Percentage Below Likely Cost is not a valid number.";
    case EditorField::editHighCost:
        return "Entry for High Cost is not a valid number.";
    case EditorField::editHighCostPercentage:
        return "Entry for Percentage Above Likely Cost is not a valid number.";
    case EditorField::None:
    case EditorField::editDescription:
        return "";
    }
    return "";
}

} // namespace orv
