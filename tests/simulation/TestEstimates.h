// Estimates built in code for the simulation tests.
#pragma once

#include "core/Estimate.h"
#include "simulation/ResultStore.h"

#include <vector>

namespace orv::test {

CostItem Triangular(double low, double likely, double high);
CostItem Normal(double low, double likely);
// The lognormal parameters given directly (as the fit would store them).
CostItem LogNormal(double low, double likely, double high, double mu, double sigma, double shift);

// Items 1.. of `items` in line order.
Estimate EstimateOf(std::initializer_list<CostItem> items);

// `count` items cycling through the three distributions with varied costs,
// including a triangular item whose high cost equals its low cost.
Estimate MixedEstimate(int count);

// Positions 0 .. n - 1 of the store.
std::vector<double> Totals(const ResultStore& store, int n);

} // namespace orv::test
