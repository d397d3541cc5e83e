// Estimates built in code for the simulation tests.
#pragma once

#include "core/Estimate.h"
#include "distributions/Distributions.h"
#include "simulation/Random.h"
#include "simulation/ResultStore.h"

#include <cstdint>
#include <vector>

namespace orv::test {

CostItem Triangular(double low, double likely, double high);
CostItem Normal(double low, double likely);
// The lognormal parameters given directly (as the fit would store them).
CostItem LogNormal(double low, double likely, double high, double mu, double sigma, double shift);

// An item of any distribution with the costs given and its expected cost
// (the kinds only the .orv file holds among them).
inline CostItem Kind(DistributionType type, double low, double likely, double high) {
    CostItem c;
    c.Description = "Item";
    c.Distribution = type;
    c.LowCost = low;
    c.LikelyCost = likely;
    c.HighCost = high;
    c.ExpectedCost = ComputeExpectedCost(c);
    return c;
}

// The generator state from which the n-th next draw (n >= 1) gives the
// uniform 0.
inline std::uint32_t StateBeforeZeroUniform(std::uint64_t n) {
    return LcgJump::Steps((1ull << 32) - n).Apply(0x8000'0000u);
}

// A start from which a normal deviate of one of the first iterations of `e`
// draws a first uniform of 0.
std::uint32_t StartWithZeroFirstUniform(const Estimate& e);

// Items 1.. of `items` in line order.
Estimate EstimateOf(std::initializer_list<CostItem> items);

// `count` items cycling through the three distributions with varied costs,
// including a triangular item whose high cost equals its low cost.
Estimate MixedEstimate(int count);

// Positions 0 .. n - 1 of the store.
std::vector<double> Totals(const ResultStore& store, int n);

} // namespace orv::test
