// The figures derived from a completed run for the main statistics page:
// the statistics window, its printout and orv-cli all take them from here.
#pragma once

#include "ResultStore.h"
#include "SimulationResult.h"

#include "core/Estimate.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace orv {

struct ContingencyRow {
    int ConfidenceLevel = 0;     // 100, 99, 95, 90 or 80
    double ContingencyValue = 0; // total at the level's position - SumOfLikelyCosts
    // ContingencyValue * 100 / SumOfLikelyCosts; empty when that sum is 0
    // (shown blank).
    std::optional<double> ContingencyPercent;
};

inline constexpr std::array<int, 5> kConfidenceLevels = {100, 99, 95, 90, 80};

struct StatisticsFigures {
    double MedianCost = 0;
    double SumOfLikelyCosts = 0;
    double ProbabilityBelowSLC = 0;              // percent
    std::array<ContingencyRow, 5> Contingency{}; // in the order of kConfidenceLevels
    // Half-width of the 99 % confidence interval of the mean as a percentage
    // of the mean; empty when the mean is 0 (shown blank).
    std::optional<double> MeanPrecisionPercent;
    std::string MeanPrecisionText; // as shown: precision format, or empty
};

// The total at position n div 2 (the upper middle one for even n).
double MedianCost(const ResultStore& store, std::uint16_t n);

// The likely costs of items 1 .. ItemCount added in order from 0, the sum
// rounded to a stored real after each addition.
double SumOfLikelyCosts(const Estimate& estimate);

// Percentage of the n sorted totals strictly below `cost`, the count found by
// bisection.
double ProbabilityBelow(const ResultStore& store, std::uint16_t n, double cost);

// Position in the sorted totals of a confidence level (100, 99, 95, 90, 80):
// n - 1 minus n div 100, 20, 10 or 5 (nothing for 100).
int ContingencyPosition(int confidenceLevel, std::uint16_t n);

std::array<ContingencyRow, 5> ContingencyRows(const ResultStore& store, std::uint16_t n,
                                              double sumOfLikelyCosts);

// 2.576 * sd * 100 / (mean * sqrt(n)); empty when the mean is 0.
std::optional<double> MeanPrecisionPercent(double standardDeviation, double mean, std::uint16_t n);

// Everything above for the result of a run and the estimate it was run on.
StatisticsFigures ComputeStatisticsFigures(const SimulationResult& result, const ResultStore& store,
                                           const Estimate& estimate);

} // namespace orv
