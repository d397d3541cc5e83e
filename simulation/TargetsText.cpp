/*
 * Words the shares, costs and levels of targets by building on the formats of the statistics
 * texts. Shares arrive as 0 to 1 and are multiplied by 100 here, while levels are already
 * percents.
 */
#include "TargetsText.h"

#include "ResultTables.h"
#include "StatisticsText.h"

namespace orv {

std::string ShareText(double probability, Separators separators) {
    const auto shown = [&](double p) {
        return GroupThousands(FormatNumber(p * 100, 10, 1, 0, true), separators);
    };
    // The tests below compare formatted texts, not numbers, to catch a share that rounding has
    // made look like 0 or 1. The replacement limits use the same format, so their separators
    // match.
    const std::string text = shown(probability);
    // A share that is neither none nor all never reads as either.
    if (probability > 0 && text == shown(0))
        return "< " + shown(0.001) + " %";
    if (probability < 1 && text == shown(1))
        return "> " + shown(0.999) + " %";
    return text + " %";
}

std::string TextShareText(double probability, char decimalSeparator) {
    return PercentText(probability * 100, decimalSeparator);
}

std::string TargetCostText(double cost, Separators separators) {
    return TrimmedBlanks(CostText(cost, separators));
}

std::string ReadoutText(double cost, double probability, Separators separators) {
    return "P(total \u2264 " + TargetCostText(cost, separators) +
           ") = " + ShareText(probability, separators);
}

std::string PercentLevelText(double percent, Separators separators) {
    return PlainRealText(percent, separators.Decimal);
}

std::string LevelNameText(double percent, Separators separators) {
    return "P" + PercentLevelText(percent, separators);
}

} // namespace orv
