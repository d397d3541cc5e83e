// The row order of a column of values: the sort behind every rank of the
// extended run.
#pragma once

#include <vector>

namespace orv {

// The rows 0 .. n - 1 in the order of their values, smallest first, equal
// values by row (-0 before +0; no NaN).
std::vector<int> RowOrder(const double* values, int n);

} // namespace orv
