/*
 * Derives the main page's figures by reading totals at computed positions, which works only when
 * the store holds them in ascending order and n is at least 1. ComputeStatisticsFigures drives the
 * rest: the sum of likely costs is worked out once, then serves both as the cost whose probability
 * is looked up and as the base of the contingency rows. Arithmetic runs in long double and is
 * rounded to a stored real at the end of each step.
 */
#include "Statistics.h"

#include "StatisticsText.h"

#include "core/Real6.h"

#include <cmath>

namespace orv {

double MedianCost(const ResultStore& store, std::uint16_t n) {
    return store.GetTotal(n / 2);
}

double SumOfLikelyCosts(const Estimate& estimate) {
    double sum = 0;
    // Items are numbered from 1. Rounding after each addition makes the result depend on line
    // order, so reordering or rounding once at the end can change the last digits.
    for (int i = 1; i <= estimate.ItemCount; ++i)
        sum = RoundReal6(static_cast<long double>(sum) + estimate.Item(i).LikelyCost);
    return sum;
}

double ProbabilityBelow(const ResultStore& store, std::uint16_t n, double cost) {
    const int count = n;
    int p;
    // These two tests settle costs outside the totals and set up the bisection's invariant. With a
    // single total one of them applies, so the search needs at least two.
    if (cost <= store.GetTotal(0)) {
        p = 0;
    } else if (cost > store.GetTotal(count - 1)) {
        p = count;
    } else {
        // totals[lo] < cost <= totals[hi]
        int lo = 0, hi = count - 1;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (store.GetTotal(mid) < cost)
                lo = mid;
            else
                hi = mid;
        }
        // hi is the first position whose total is not below cost, hence also the count of those
        // below. For totals 10, 20, 20, 30 and cost 20 it ends at 1, giving 25 %.
        p = hi;
    }
    return RoundReal6(static_cast<long double>(p * 100) / count);
}

// Integer division drops the fraction: n = 1000 at 95 gives 999 - 50 = 949, and below 100
// iterations level 99 falls on the highest total, as 100 does. Unlisted levels also take the
// default.
int ContingencyPosition(int confidenceLevel, std::uint16_t n) {
    const int last = n - 1;
    switch (confidenceLevel) {
    case 99:
        return last - n / 100;
    case 95:
        return last - n / 20;
    case 90:
        return last - n / 10;
    case 80:
        return last - n / 5;
    default:
        return last;
    }
}

std::array<ContingencyRow, 5> ContingencyRows(const ResultStore& store, std::uint16_t n,
                                              double sumOfLikelyCosts) {
    std::array<ContingencyRow, 5> rows{};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ContingencyRow& row = rows[r];
        row.ConfidenceLevel = kConfidenceLevels[r];
        const double total = store.GetTotal(ContingencyPosition(row.ConfidenceLevel, n));
        // The percentage below is taken from this rounded value, so the two shown figures agree.
        // Both are negative when the total lies under the sum.
        row.ContingencyValue = RoundReal6(static_cast<long double>(total) -
                                          static_cast<long double>(sumOfLikelyCosts));
        if (sumOfLikelyCosts != 0)
            row.ContingencyPercent =
                RoundReal6(static_cast<long double>(row.ContingencyValue) * 100 / sumOfLikelyCosts);
    }
    return rows;
}

std::optional<double> MeanPrecisionPercent(double standardDeviation, double mean, std::uint16_t n) {
    if (mean == 0)
        return std::nullopt;
    // 2.576 is the two-sided 99 % point of the normal distribution. With deviation 50, mean 1000
    // and n = 10000 the result is 12880 / 100000 = 0.1288.
    const long double spread = 2.576L * standardDeviation * 100;
    return RoundReal6(spread /
                      (static_cast<long double>(mean) * std::sqrt(static_cast<long double>(n))));
}

StatisticsFigures ComputeStatisticsFigures(const SimulationResult& result, const ResultStore& store,
                                           const Estimate& estimate) {
    const std::uint16_t n = result.IterationsRun;
    StatisticsFigures f;
    f.MedianCost = MedianCost(store, n);
    f.MeanPrecisionPercent = MeanPrecisionPercent(result.StandardDeviation, result.Mean, n);
    f.MeanPrecisionText = PrecisionText(f.MeanPrecisionPercent);
    f.SumOfLikelyCosts = SumOfLikelyCosts(estimate);
    f.ProbabilityBelowSLC = ProbabilityBelow(store, n, f.SumOfLikelyCosts);
    f.Contingency = ContingencyRows(store, n, f.SumOfLikelyCosts);
    return f;
}

} // namespace orv
