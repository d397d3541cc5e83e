// Targets of a completed run, read from the sorted totals: the cost at a
// confidence level and the share of iterations that stay within a cost.
// These are the program's one rule for both: the Targets page, the graph
// readout, the report, orv-cli's text, JSON and CSV all take them from here.
//
//   CostAtConfidence(store, n, p)  the smallest total that at least p % of
//                                  the iterations do not exceed:
//                                  SortedTotals[ceil(n * p / 100) - 1]
//                                  (0 % gives the lowest total)
//   ProbabilityNotExceeded(...)    the achieved share P(total <= cost)
#pragma once

#include "ResultStore.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orv {

struct BudgetTarget {
    double Budget = 0;
    // Number of totals <= Budget divided by the iterations (0 .. 1).
    double ProbabilityNotExceeded = 0;
    // 1 - ProbabilityNotExceeded.
    double ProbabilityOverrun = 0;
};

struct PercentileTarget {
    double Percent = 0;     // 0 .. 100
    double Cost = 0;        // CostAtConfidence(Percent)
    double Contingency = 0; // Cost - sum of likely costs, as a stored real
    double Achieved = 0;    // ProbabilityNotExceeded(Cost): at least Percent / 100
};

// Count of the n ascending totals that are <= cost (bisection).
int CountAtOrBelow(const ResultStore& store, std::uint16_t n, double cost);

// CountAtOrBelow / n; 0 when n is 0.
double ProbabilityNotExceeded(const ResultStore& store, std::uint16_t n, double cost);

BudgetTarget ComputeBudgetTarget(const ResultStore& store, std::uint16_t n, double budget);

// The position among n sorted totals of the cost at `percent` % confidence
// (0 .. 100, decimals allowed): ceil(n * percent / 100) - 1, and 0 for 0 %.
// n * percent / 100 is taken exactly for the percent as typed, that is for
// the shortest decimal that reads back as `percent` ("97.5", "0.05"), so a
// level whose share of n is a whole number of iterations lands on it.  At
// 80, 90, 95, 99 and 100 % this is the statistics page's contingency position
// n - 1 - n div 5 (10, 20, 100, none) for every n.
int ConfidencePosition(std::uint16_t n, double percent);

// The total at ConfidencePosition; 0 when n is 0.
double CostAtConfidence(const ResultStore& store, std::uint16_t n, double percent);

PercentileTarget ComputePercentileTarget(const ResultStore& store, std::uint16_t n, double percent,
                                         double sumOfLikelyCosts);

// One row per budget and per percent, in the order given.
std::vector<BudgetTarget> ComputeBudgetTargets(const ResultStore& store, std::uint16_t n,
                                               const std::vector<double>& budgets);
std::vector<PercentileTarget> ComputePercentileTargets(const ResultStore& store, std::uint16_t n,
                                                       const std::vector<double>& percents,
                                                       double sumOfLikelyCosts);

inline constexpr double kMinPercent = 0;
inline constexpr double kMaxPercent = 100;

// The percent levels offered before the user chooses others.
inline constexpr double kDefaultPercentiles[] = {10, 50, 80, 90};

// The separator of ParsePercentList's entries for a decimal separator.
constexpr char PercentListSeparator(char decimalSeparator) {
    return decimalSeparator == ',' ? ';' : ',';
}

// A list of percents ("10, 50,80.5"): each entry through the program's
// text-to-real conversion with `decimalSeparator` (and no other), in 0 .. 100.  Entries are
// separated by ',', or by ';' where ',' is the decimal separator ("97,5; 80").
// Nothing when an entry is empty, not a number or out of range, or when the
// list is empty.
std::optional<std::vector<double>> ParsePercentList(std::string_view text,
                                                    char decimalSeparator = '.');

} // namespace orv
