/*
 * Turns the figures of a run into display text, holding no state beyond the constant band limits.
 * Numbers pass through FormatNumber first and get their separators last. The functions that take
 * an optional answer an empty one with a fixed text or an empty string before reading it, and the
 * two descriptions test their bands from the lowest up.
 */
#include "StatisticsText.h"

#include "core/Real6.h"

namespace orv {

namespace {
// The band limits as stored reals, so that a moment stored as 2.9 is 2.9.
const double kFlatBelow = RoundReal6(2.9L);
const double kPointedFrom = RoundReal6(3.1L);
const double kNegativeBelow = RoundReal6(-0.05L);
const double kPositiveFrom = RoundReal6(0.05L);

// The size is cast to int so that a text longer than `width` gives a negative count, not a huge
// unsigned one.
std::string padLeft(const std::string& s, int width) {
    return RepeatChar(' ', width - static_cast<int>(s.size())) + s;
}
} // namespace

std::string CostText(double value, Separators separators) {
    return GroupThousands(FormatNumber(value, 10, 0, 0, false), separators);
}

const char* CostSign(double change) {
    return change > 0 ? "+" : change < 0 ? "-" : "";
}

std::string SignedCostText(double change, Separators separators) {
    // The size is formatted without its sign, so the minus comes from CostSign alone, and trimming
    // keeps padding from parting sign and digits.
    return CostSign(change) + TrimmedBlanks(CostText(change < 0 ? -change : change, separators));
}

std::string MomentText(std::optional<double> value, Separators separators) {
    if (!value)
        return kUndefinedMoment;
    return GroupThousands(FormatNumber(*value, 10, 3, 5, false), separators);
}

std::string PercentText(std::optional<double> value, char decimalSeparator) {
    if (!value)
        return {};
    // Only the decimal separator is set here; thousands stay ungrouped, unlike in CostText.
    return WithDecimalSeparator(FormatNumber(*value, 10, 2, 4, true), decimalSeparator) + " %";
}

std::string PrecisionText(std::optional<double> value, char decimalSeparator) {
    if (!value)
        return {};
    return WithDecimalSeparator(FormatNumber(*value, 10, 4, 4, true), decimalSeparator);
}

std::string GridCostText(double value, Separators separators) {
    return GroupThousands(FormatNumber(value, 15, 0, 0, false), separators);
}

std::string KurtosisDescription(std::optional<double> kurtosis) {
    if (!kurtosis)
        return kUndefinedMomentDescription;
    if (*kurtosis < kFlatBelow)
        return "ie flatter than normal curve";
    if (*kurtosis < kPointedFrom)
        return "ie same shape as normal curve";
    return "ie more pointed than normal curve";
}

std::string SkewnessDescription(std::optional<double> skewness) {
    if (!skewness)
        return kUndefinedMomentDescription;
    if (*skewness < kNegativeBelow)
        return "ie negatively skewed";
    if (*skewness < kPositiveFrom)
        return "ie approximately symmetrical ";
    return "ie positively skewed";
}

std::string MeanPrecisionSentence(const std::string& meanPrecisionText) {
    return "is within  " + meanPrecisionText + "% of the true mean";
}

std::string RankText(int rank) {
    return padLeft(std::to_string(rank), 4);
}

std::string ProbabilityText(int percent) {
    // The width includes " %": 5 becomes "5 %" behind seven blanks.
    return padLeft(std::to_string(percent) + " %", 10);
}

} // namespace orv
