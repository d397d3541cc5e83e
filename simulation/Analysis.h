// The analysis of the sorted totals of a completed run.
#pragma once

#include "ResultStore.h"
#include "SimulationResult.h"

#include <cstdint>

namespace orv {

// 1 when both are 0, 0 when only the base is 0, else exp(exponent * ln base),
// in double precision.
double Power(double base, double exponent);

// The position of the k % cumulative point among n sorted totals: n * k / 100
// to the nearest integer, exact halves to the even one (k = 1 .. 99).
int CumulativePosition(std::uint16_t n, int k);

// Fills every member of `result` but Sensitivity from the ascending totals at
// positions 0 .. n - 1: the extremes, the cumulative costs, the classes
// (closed on the right, never above `classes`), the moments.  Every stored
// value, the running sums included, is rounded to a stored real and later
// steps read the rounded value; arithmetic runs in long double.  When the
// variance is 0 the skewness and kurtosis are left empty.  When a sum of
// powers of the deviations would leave the stored real's range the moments
// are computed on scaled deviations (same figures, no overflow).
// Returns false, and leaves `result` untouched, when a total, the running
// sum of the totals or their range is outside the stored real's range: then
// there is no mean to give.
// n is at most the store's capacity and classes lie in 1 .. 100 (values
// outside are taken as the nearest limit); n = 0 changes nothing.
bool AnalyzeResults(const ResultStore& store, std::uint16_t n, std::int16_t classes,
                    SimulationResult& result);

} // namespace orv
