// The texts the statistics window, its printout and orv-cli show for the
// figures of a run, in the program's number formats (core/Numbers.h).
#pragma once

#include "core/Numbers.h"

#include <optional>
#include <string>

namespace orv {

// Shown for a skewness or kurtosis that is undefined (all totals equal).
inline constexpr const char* kUndefinedMoment = "undefined";

// FormatNumber(v, 10, 0, 0, not trimmed), grouped.
std::string CostText(double value, Separators separators = {});
// The sign a change of cost is shown with: "+" above 0, "-" below, none for 0.
const char* CostSign(double change);
// A change of cost (an increment, a difference) with CostSign, then its size
// in the cost format without padding: "+12,345", "-2,500", "0".
std::string SignedCostText(double change, Separators separators = {});
// FormatNumber(v, 10, 3, 5, not trimmed), grouped; kUndefinedMoment when empty.
std::string MomentText(std::optional<double> value, Separators separators = {});
// FormatNumber(v, 10, 2, 4, trimmed) + " %"; empty when the value is.
std::string PercentText(std::optional<double> value, char decimalSeparator = '.');
// FormatNumber(v, 10, 4, 4, trimmed); empty when the value is.
std::string PrecisionText(std::optional<double> value, char decimalSeparator = '.');
// FormatNumber(v, 15, 0, 0, not trimmed), grouped: the grids' cost cells.
std::string GridCostText(double value, Separators separators = {});

// "ie flatter than normal curve" below 2.9, "ie same shape as normal curve"
// from 2.9 to below 3.1, "ie more pointed than normal curve" from 3.1 on.
std::string KurtosisDescription(std::optional<double> kurtosis);
// "ie negatively skewed" below -0.05, "ie approximately symmetrical " up to
// below 0.05, "ie positively skewed" from 0.05 on.
std::string SkewnessDescription(std::optional<double> skewness);
// For either moment when it is undefined.
inline constexpr const char* kUndefinedMomentDescription = "ie all totals are equal";

// "is within  " + MeanPrecisionText + "% of the true mean".
std::string MeanPrecisionSentence(const std::string& meanPrecisionText);

// The rank right-aligned in 4 characters (longer numbers are not cut).
std::string RankText(int rank);
// "<percent> %" right-aligned in 10 characters.
std::string ProbabilityText(int percent);

} // namespace orv
