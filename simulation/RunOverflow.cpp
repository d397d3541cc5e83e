/*
 * Picks the message for a run that left the stored real's range by testing the first n totals in a
 * fixed order: single totals, then their sum, then the spread by elimination. The spread is not
 * measured, so the caller must pass only a run that did overflow.
 */
#include "RunOverflow.h"

#include "SimulationResult.h"

#include "core/Estimate.h"
#include "core/Real6.h"

#include <cmath>

namespace orv {
namespace {

constexpr const char* kLargest = "the largest number Orvalis can hold (about 1.7E+38)";

} // namespace

std::string RunOverflowText(const ResultStore& store, std::uint16_t n) {
    // Keeps the loop below within the store's capacity, and the mean and the count in the text use
    // the same limited n.
    n = std::min<std::uint16_t>(n, ResultStore::kCapacity);
    long double sum = 0;
    bool totalOutside = false;
    for (int k = 0; k < n; ++k) {
        const double t = store.GetTotal(k);
        totalOutside = totalOutside || !std::isfinite(t) || std::fabs(t) > kReal6Max;
        sum += t;
    }
    if (totalOutside)
        return std::string("The simulated project costs are too large: the costs of one "
                           "iteration add up to more than ") +
               kLargest + ".\n\nNo results can be shown. Reduce the costs of the estimate.";
    if (n > 0 && std::isfinite(sum) && std::fabs(sum) > kReal6Max) {
        const long double mean = std::fabs(sum) / n;
        // The most iterations whose sum still fits at this run's mean total. With a mean of 1E+36
        // about 170 fit and the text names that number; with 1E+37 only about 17 do, below the
        // minimum of 100.
        const long double fitting = std::floor(static_cast<long double>(kReal6Max) / mean);
        std::string text = "The simulated project costs are too large: each total cost is "
                           "within " + std::string(kLargest) + ", but the sum of the " +
                           std::to_string(n) + " totals exceeds it.\n\nNo results can be shown. ";
        if (fitting >= SimulationSettings::kMinIterations)
            return text + "Reduce the costs of the estimate, or run at most " +
                   std::to_string(static_cast<long long>(
                       std::min<long double>(fitting, SimulationSettings::kMaxIterations))) +
                   " iterations.";
        return text + "Even " + std::to_string(SimulationSettings::kMinIterations) +
               " iterations, the fewest a run makes, would exceed it: reduce the costs of the "
               "estimate.";
    }
    return std::string("The simulated project costs are too far apart: the highest total less "
                       "the lowest exceeds ") +
           kLargest + ".\n\nNo results can be shown. Reduce the costs of the estimate.";
}

} // namespace orv
