// The fit of a shifted lognormal to an item's likely, low and high cost.
//
// The fit looks for the shift t (0 <= t < low) at which the lognormal of
// (cost - t) whose 1st and 99th percentiles are low and high has its mode at
// likely.  Every local is a stored real (rounded to 6-byte precision).
#pragma once

#include "core/Estimate.h"

namespace orv {

// Tolerance on |LogNormalModeGap| for the false-position point to count as
// the root, and the largest number of passes.
inline constexpr long double kFitTolerance = 0.00001L;
inline constexpr int kFitMaxPasses = 31;

// With A = ln(high - t), B = ln(low - t), C = ln(likely - t),
// s = (A - B) / 4.648 and m = (A + B) / 2: s^2 + (C - m).  Its root is the
// shift at which the mode t + exp(m - s^2) equals likely.
// Precondition: t < low < likely < high.
double LogNormalModeGap(double t, double likely, double low, double high);

// min(p, q) <= x <= max(p, q).
bool IsBetween(long double x, long double p, long double q);

// The x at which the straight line through (x1, y1) and (x2, y2) reaches y0;
// the midpoint of x1 and x2 when y1 == y2.
long double InterpolateAt(long double y0, long double x1, long double y1, long double x2,
                          long double y2);

struct LogNormalParameters {
    double Sigma = 0;
    double Mu = 0;
    double Shift = 0;
};

// Runs the search on the bracket [0, 0.9999 * low]: one bisection and one
// false-position step per pass, at most 31 passes.  Fails when the bracket
// holds no sign change, when no false-position point gets within the
// tolerance, when the inputs are not 0 < low < likely < high (finite), or
// when the fitted distribution's expected cost would overflow a stored real.
// On success Sigma = (ln(high - t) - ln(low - t)) / 4.652,
// Mu = (ln(low - t) + ln(high - t)) / 2 and Shift = t.
bool FitLogNormal(double likely, double low, double high, LogNormalParameters& out);

// The same, writing Sigma, Mu and Shift of `buffer` on success and leaving
// the buffer untouched on failure.
bool FitLogNormal(double likely, double low, double high, EditBuffer& buffer);

} // namespace orv
