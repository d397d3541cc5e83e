// What the three costs of an item mean under each distribution, the
// parameters derived from them, and the item's expected cost.
//
// Every value returned as a double is a stored real: rounded to the 6-byte
// real's precision (core/Real6.h).  Arithmetic runs in long double.
#pragma once

#include "core/Estimate.h"

#include <optional>

namespace orv {

// Standard normal quantile of 0.99: low and high are the 1st and 99th
// percentiles of a Normal or LogNormal item.
inline constexpr long double kNormalQuantile99 = 2.326L;

// ---- Percentages below and above the likely cost (editor values, never stored)

// (likely - low) * 100 / likely.  Meaningful for likely > 0 only.
long double PercentBelow(double likely, double low);
// (high - likely) * 100 / likely.  Meaningful for likely > 0 only.
long double PercentAbove(double likely, double high);
inline long double PercentBelow(const EditBuffer& b) {
    return PercentBelow(b.LikelyCost, b.LowCost);
}
inline long double PercentAbove(const EditBuffer& b) {
    return PercentAbove(b.LikelyCost, b.HighCost);
}

// (100 - percent) * likely / 100 and (100 + percent) * likely / 100, rounded
// to stored reals; nothing when the result would overflow the 6-byte real
// (the caller treats that like an invalid percentage).
std::optional<double> LowCostFromPercent(long double percentBelow, double likely);
std::optional<double> HighCostFromPercent(long double percentAbove, double likely);

// ---- Rules shared by the line-item editor and the ASCII import

// low < likely, and high > likely.
bool LowIsBelowLikely(double low, double likely);
bool HighIsAboveLikely(double high, double likely);

// The Normal threshold: low >= 0.3 * likely, evaluated exactly on the stored
// values as 10 * low >= 3 * likely (both products are exact in long double
// for any pair of 6-byte reals), so 30 against 100 passes.
bool NormalLowCostIsWideEnough(double likely, double low);

// A Normal item read from a file must be symmetrical:
// |(high - likely) - (likely - low)| must not exceed 0.1.  The costs are
// rounded to 6-byte reals before this test, so a difference that is exactly
// 0.1 in the decimal text (80 / 100 / 120.1) may come out a few units of the
// last place either side; such a difference still counts as 0.1.
bool NormalIsSymmetrical(double likely, double low, double high);

// Normal derivations: Sigma = (likely - low) / 2.326 and the symmetric high
// cost 2 * likely - low (nothing when that overflows the 6-byte real).
double NormalSigma(double likely, double low);
std::optional<double> NormalHighCost(double likely, double low);

// A Uniform item's likely cost: (low + high) / 2, rounded to a stored real.
double UniformMidpoint(double low, double high);

// ---- Expected cost

// Triangular: (likely + low + high) / 3; Normal: likely;
// LogNormal: shift + exp(mu + 0.5 * sigma * sigma); PERT:
// (low + 4 likely + high) / 6; Uniform: (low + high) / 2; Fixed: likely.
// Rounded to a stored real (+-infinity when the value would overflow it).
double ComputeExpectedCost(DistributionType distribution, double likely, double low, double high,
                           double sigma, double mu, double shift);
inline double ComputeExpectedCost(const CostItem& i) {
    return ComputeExpectedCost(i.Distribution, i.LikelyCost, i.LowCost, i.HighCost, i.Sigma, i.Mu,
                               i.Shift);
}
inline double ComputeExpectedCost(const EditBuffer& b) {
    return ComputeExpectedCost(b.Distribution, b.LikelyCost, b.LowCost, b.HighCost, b.Sigma, b.Mu,
                               b.Shift);
}

} // namespace orv
