#include "distributions/Distributions.h"

#include "core/Real6.h"

#include <algorithm>
#include <cmath>

namespace orv {

long double PercentBelow(double likely, double low) {
    return (static_cast<long double>(likely) - low) * 100.0L / likely;
}

long double PercentAbove(double likely, double high) {
    return (static_cast<long double>(high) - likely) * 100.0L / likely;
}

std::optional<double> LowCostFromPercent(long double percentBelow, double likely) {
    return TryRoundReal6((100.0L - percentBelow) * likely / 100.0L);
}

std::optional<double> HighCostFromPercent(long double percentAbove, double likely) {
    return TryRoundReal6((100.0L + percentAbove) * likely / 100.0L);
}

bool LowIsBelowLikely(double low, double likely) {
    return low < likely;
}

bool HighIsAboveLikely(double high, double likely) {
    return high > likely;
}

bool NormalLowCostIsWideEnough(double likely, double low) {
    // A stored real has a 40-bit mantissa, so 10 * low and 3 * likely need at
    // most 44 bits and are exact in long double: this is the exact test of
    // low / likely >= 3 / 10 for the values as stored.
    return 10.0L * low >= 3.0L * likely;
}

bool NormalIsSymmetrical(double likely, double low, double high) {
    const long double m = likely;
    const long double gap = std::fabs((high - m) - (m - low));
    // Each cost was rounded to a 40-bit mantissa when it was read: half a unit
    // of its last place.  The gap sums four such errors (likely counts twice).
    const long double largest = std::max({std::fabs(m), std::fabs(static_cast<long double>(low)),
                                          std::fabs(static_cast<long double>(high))});
    long double slack = 0;
    if (largest > 0 && std::isfinite(largest))
        slack = 2.0L * std::ldexp(1.0L, std::ilogb(largest) - 39);
    return gap <= 0.1L + slack;
}

double NormalSigma(double likely, double low) {
    return RoundReal6((static_cast<long double>(likely) - low) / kNormalQuantile99);
}

std::optional<double> NormalHighCost(double likely, double low) {
    return TryRoundReal6(2.0L * likely - low);
}

double UniformMidpoint(double low, double high) {
    return RoundReal6((static_cast<long double>(low) + high) / 2.0L);
}

double ComputeExpectedCost(DistributionType distribution, double likely, double low, double high,
                           double sigma, double mu, double shift) {
    switch (distribution) {
    case DistributionType::Triangular:
        return RoundReal6((static_cast<long double>(likely) + low + high) / 3.0L);
    case DistributionType::Normal:
        return RoundReal6(static_cast<long double>(likely));
    case DistributionType::LogNormal:
        return RoundReal6(shift + std::exp(static_cast<long double>(mu) +
                                           0.5L * static_cast<long double>(sigma) * sigma));
    case DistributionType::PERT:
        return RoundReal6((static_cast<long double>(low) + 4.0L * likely + high) / 6.0L);
    case DistributionType::Uniform:
        return RoundReal6((static_cast<long double>(low) + high) / 2.0L);
    case DistributionType::Fixed:
        return RoundReal6(static_cast<long double>(likely));
    }
    return RoundReal6(static_cast<long double>(likely));
}

} // namespace orv
