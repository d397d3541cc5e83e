// The quantile of a PERT item's Beta distribution.
#pragma once

namespace orv {

// The u-quantile (0 <= u < 1) of the Beta distribution with shapes alpha and
// beta (both >= 1): the inverse of the regularised incomplete Beta function,
// by Boost.Math (ibeta_inv).  Compiled once, for the baseline instruction
// set, so that every caller and every build gets the same bits.
double BetaQuantile(double alpha, double beta, double u);

} // namespace orv
