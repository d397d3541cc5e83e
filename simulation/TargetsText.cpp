/*
 * Builds the display texts for targets, scaling probabilities to percentages before formatting
 * them.
 */
#include "TargetsText.h"

#include "ResultTables.h"
#include "StatisticsText.h"

namespace orv {

std::string ShareText(double probability, Separators separators) {
    return GroupThousands(FormatNumber(probability * 100, 10, 1, 0, true), separators) + " %";
}

std::string ReadoutText(double cost, double probability, Separators separators) {
    // CostText pads to a fixed width, so the blanks are trimmed before the cost goes into the
    // sentence.
    return "P(total \u2264 " + TrimmedBlanks(CostText(cost, separators)) +
           ") = " + ShareText(probability, separators);
}

std::string PercentLevelText(double percent, Separators separators) {
    return PlainRealText(percent, separators.Decimal);
}

} // namespace orv
