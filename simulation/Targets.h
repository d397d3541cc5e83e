// Targets of a completed run: the probability that a budget is not exceeded
// and the cost at a chosen percentile, both read from the sorted totals.
// The statistics window's Targets page, the graph readout and orv-cli take
// them from here.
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
    double Cost = 0;        // the total at PercentilePosition
    double Contingency = 0; // Cost - sum of likely costs, as a stored real
};

// Count of the n ascending totals that are <= cost (bisection).
int CountAtOrBelow(const ResultStore& store, std::uint16_t n, double cost);

// CountAtOrBelow / n; 0 when n is 0.
double ProbabilityNotExceeded(const ResultStore& store, std::uint16_t n, double cost);

BudgetTarget ComputeBudgetTarget(const ResultStore& store, std::uint16_t n, double budget);

// The position among n sorted totals of `percent` (0 .. 100, decimals
// allowed): n * percent / 100 to the nearest integer, exact halves to the
// even one, kept within 0 .. n - 1.  This is the cumulative table's rule, so
// a whole percent k gives CumulativePosition(n, k) (and 0 and n - 1 for 0 and
// 100).  The percent is taken to the nearest millionth, so that a decimal
// such as 0.05 is an exact half where its written value is one.
int PercentilePosition(std::uint16_t n, double percent);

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
// text-to-real conversion with `decimalSeparator`, in 0 .. 100.  Entries are
// separated by ',', or by ';' where ',' is the decimal separator ("97,5; 80").
// Nothing when an entry is empty, not a number or out of range, or when the
// list is empty.
std::optional<std::vector<double>> ParsePercentList(std::string_view text,
                                                    char decimalSeparator = '.');

} // namespace orv
