// The names of the result figures and table columns, in one place for the
// tables that leave the program (CSV files, copied tables), the Targets page,
// the graph readout and orv-cli's text report.
#pragma once

namespace orv::captions {

// Items
inline constexpr const char* kItem = "Item";
inline constexpr const char* kDescription = "Description";
inline constexpr const char* kDistribution = "Distribution";
inline constexpr const char* kLikelyCost = "Likely Cost";
inline constexpr const char* kLowCost = "Low Cost";
inline constexpr const char* kHighCost = "High Cost";
inline constexpr const char* kExpectedCost = "Expected Cost";
inline constexpr const char* kSigma = "Sigma";
inline constexpr const char* kMu = "Mu";
inline constexpr const char* kShift = "Shift";

// Histogram
inline constexpr const char* kClass = "Class";
inline constexpr const char* kFrom = "From";
inline constexpr const char* kTo = "To";
inline constexpr const char* kCount = "Count";
inline constexpr const char* kPercent = "Percent";

// Cumulative probabilities and percentiles
inline constexpr const char* kProbability = "Probability";
inline constexpr const char* kProjectCost = "Project Cost";
inline constexpr const char* kCost = "Cost";
inline constexpr const char* kContingency = "Contingency";
// The share of the iterations at or below a level's cost.
inline constexpr const char* kAchieved = "Achieved";

// Sensitivity
inline constexpr const char* kRank = "Rank";
inline constexpr const char* kExpectedOverrun = "Expected Over-run";

// Budgets
inline constexpr const char* kBudget = "Budget";
inline constexpr const char* kProbabilityNotExceeded = "Probability Not Exceeded";
inline constexpr const char* kProbabilityOverrun = "Probability of Overrun";

// The sorted totals
inline constexpr const char* kTotal = "Total";

// Main statistics
inline constexpr const char* kFigure = "Figure";
inline constexpr const char* kValue = "Value";
inline constexpr const char* kLowestCost = "Lowest Cost";
inline constexpr const char* kHighestCost = "Highest Cost";
inline constexpr const char* kStdDeviation = "Std Deviation";
inline constexpr const char* kIterationsRun = "Iterations Run";
inline constexpr const char* kKurtosis = "Kurtosis";
inline constexpr const char* kSkewness = "Skewness";
inline constexpr const char* kMedianCost = "Median Cost";
inline constexpr const char* kMeanCost = "Mean Cost";
inline constexpr const char* kSumOfLikelyCosts = "Sum of Likely Costs";
inline constexpr const char* kProbBelowSLC = "Prob of being < SLC";

} // namespace orv::captions
