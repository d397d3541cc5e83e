#include "Analysis.h"

#include "ExtendedRound.h"

#include <algorithm>
#include <cmath>

namespace orv {

using detail::StoredDifference;
using detail::StoredGrid;
using detail::StoredRealFast;
using detail::StoredRealOnGrid;

double Power(double base, double exponent) {
    if (base == 0)
        return exponent == 0 ? 1.0 : 0.0;
    return std::exp(exponent * std::log(base));
}

int CumulativePosition(std::uint16_t n, int k) {
    // n * k / 100 is a multiple of 0.01, so its nearest integer and its exact
    // halves follow from the integer quotient and remainder.
    const std::int32_t product = static_cast<std::int32_t>(n) * k;
    std::int32_t r = product / 100;
    const std::int32_t remainder = product % 100;
    if (remainder > 50 || (remainder == 50 && (r & 1) != 0))
        ++r;
    return std::min<std::int32_t>(r, static_cast<std::int32_t>(n) - 1);
}

namespace {

// The sums of the second, third and fourth powers of the deviations from the
// mean; every deviation and every running sum is rounded to a stored real and
// the next step reads the rounded value.  When Scaled, each deviation is
// multiplied by `scale` (a power of two) after it is rounded: a power of two
// leaves every rounding where it was, so the sums are the plain ones times
// scale^2, ^3 and ^4, while they stay inside the stored real's range.
struct DeviationSums {
    long double S2 = 0, S3 = 0, S4 = 0;
    bool Finite() const { return std::isfinite(S2) && std::isfinite(S3) && std::isfinite(S4); }
};

template <bool Scaled, typename Total>
DeviationSums SumDeviations(const Total& x, int count, long double mean, long double scale) {
    DeviationSums s;
    StoredGrid g2, g3, g4;
    for (int k = 0; k < count; ++k) {
        long double d = StoredDifference(static_cast<double>(x(k)), static_cast<double>(mean));
        if constexpr (Scaled) // exact, but for deviations it takes below the range
            d = StoredRealFast(d * scale);
        const long double dd = d * d;
        s.S2 = StoredRealOnGrid(s.S2 + dd, g2);
        s.S3 = StoredRealOnGrid(s.S3 + dd * d, g3);
        s.S4 = StoredRealOnGrid(s.S4 + dd * dd, g4);
    }
    return s;
}

} // namespace

bool AnalyzeResults(const ResultStore& store, std::uint16_t n, std::int16_t classes,
                    SimulationResult& result) {
    if (n == 0)
        return true;
    n = std::min<std::uint16_t>(n, ResultStore::kCapacity);
    classes = std::clamp<std::int16_t>(classes, 1, kMaxClasses);
    const int count = n;
    const int C = classes;
    auto x = [&store](int k) -> long double { return store.GetTotal(k); };
    auto stored = [](long double v) { return static_cast<double>(StoredRealFast(v)); };

    // A total outside the stored real's range, or a running sum that leaves
    // it, makes the sum infinite (or NaN) for good: no figure can be given.
    // So does a range that leaves it (only totals of both signs can do that).
    long double sum = 0;
    StoredGrid grid;
    for (int k = 0; k < count; ++k)
        sum = StoredRealOnGrid(sum + x(k), grid);
    const long double range = StoredRealFast(x(count - 1) - x(0));
    if (!std::isfinite(sum) || !std::isfinite(range))
        return false;
    const long double mean = StoredRealFast(sum / count);

    result.IterationsRun = n;
    result.ClassCount = classes;
    result.CumulativeCosts.fill(0);
    result.ClassCounts.fill(0);

    result.LowestTotal = store.GetTotal(0);
    result.HighestTotal = store.GetTotal(count - 1);
    result.CumulativeCosts[0] = result.LowestTotal;
    result.CumulativeCosts[100] = result.HighestTotal;
    for (int k = 1; k <= 99; ++k)
        result.CumulativeCosts[static_cast<std::size_t>(k)] =
            store.GetTotal(CumulativePosition(n, k));

    result.TotalRange = static_cast<double>(range);
    result.ClassWidth = stored(static_cast<long double>(result.TotalRange) / C);

    // Class j holds the totals above the bound of class j - 1 and not above
    // its own; the highest total goes to class C without a test, and so does
    // any total that rounding of the bounds leaves above the bound of C.
    {
        const long double lowest = result.LowestTotal;
        const long double width = result.ClassWidth;
        int j = 1;
        int k = 0;
        while (k < count - 1) {
            if (j < C && x(k) > lowest + j * width) {
                ++j;
            } else {
                ++result.ClassCounts[static_cast<std::size_t>(j - 1)];
                ++k;
            }
        }
        ++result.ClassCounts[static_cast<std::size_t>(C - 1)];
    }
    for (int j = 1; j <= C; ++j) {
        const std::int32_t c = result.ClassCounts[static_cast<std::size_t>(j - 1)];
        result.ClassPercents[static_cast<std::size_t>(j - 1)] =
            stored(static_cast<long double>(c * 100) / count);
    }

    result.Mean = static_cast<double>(mean);

    // Large totals can take the sums of powers of the deviations past the
    // stored real's range (fourth powers of deviations of 10^8 over 40000
    // iterations already do) while every figure is in range.  They are then
    // summed again on the deviations divided by a power of two near the
    // largest deviation, which keeps every sum small; the skewness and
    // kurtosis do not depend on the scale, and the variance and standard
    // deviation are scaled back.
    long double unscale = 1;
    DeviationSums sums = SumDeviations<false>(x, count, mean, 1.0L);
    if (!sums.Finite()) {
        const long double largest = std::max(std::fabs(StoredRealFast(x(0) - mean)),
                                             std::fabs(StoredRealFast(x(count - 1) - mean)));
        int exponent = 0;
        std::frexp(largest, &exponent);
        unscale = std::ldexp(1.0L, exponent);
        sums = SumDeviations<true>(x, count, mean, std::ldexp(1.0L, -exponent));
    }
    const long double v = StoredRealFast(sums.S2 / count);
    if (v > 0) {
        result.Skewness = stored((sums.S3 / count) / Power(static_cast<double>(v), 1.5));
        result.Kurtosis = stored(sums.S4 / (v * v * count));
    } else {
        result.Skewness.reset();
        result.Kurtosis.reset();
    }
    result.StandardDeviation = stored(std::sqrt(v) * unscale);
    return true;
}

} // namespace orv
