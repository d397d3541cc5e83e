#include "Analysis.h"

#include "ExtendedRound.h"

#include <algorithm>
#include <cmath>

namespace orv {

using detail::StoredRealFast;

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

void AnalyzeResults(const ResultStore& store, std::uint16_t n, std::int16_t classes,
                    SimulationResult& result) {
    if (n == 0)
        return;
    n = std::min<std::uint16_t>(n, ResultStore::kCapacity);
    classes = std::clamp<std::int16_t>(classes, 1, kMaxClasses);
    const int count = n;
    const int C = classes;
    auto x = [&store](int k) -> long double { return store.GetTotal(k); };
    auto stored = [](long double v) { return static_cast<double>(StoredRealFast(v)); };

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

    result.TotalRange = stored(x(count - 1) - x(0));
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

    long double sum = 0;
    for (int k = 0; k < count; ++k)
        sum = StoredRealFast(sum + x(k));
    const long double mean = StoredRealFast(sum / count);
    result.Mean = static_cast<double>(mean);

    long double s2 = 0, s3 = 0, s4 = 0;
    for (int k = 0; k < count; ++k) {
        const long double d = StoredRealFast(x(k) - mean);
        const long double dd = d * d;
        s2 = StoredRealFast(s2 + dd);
        s3 = StoredRealFast(s3 + dd * d);
        s4 = StoredRealFast(s4 + dd * dd);
    }
    const long double v = StoredRealFast(s2 / count);
    if (v > 0) {
        result.Skewness = stored((s3 / count) / Power(static_cast<double>(v), 1.5));
        result.Kurtosis = stored(s4 / (v * v * count));
    } else {
        result.Skewness.reset();
        result.Kurtosis.reset();
    }
    result.StandardDeviation = stored(std::sqrt(v));
}

} // namespace orv
