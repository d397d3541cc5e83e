#include "simulation/Analysis.h"

#include "core/Real6.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace orv {
namespace {

void Load(ResultStore& store, const std::vector<double>& sorted) {
    for (std::size_t k = 0; k < sorted.size(); ++k)
        store.SetTotal(static_cast<int>(k), sorted[k]);
}

SimulationResult Analyze(const std::vector<double>& sorted, int classes) {
    ResultStore store;
    Load(store, sorted);
    SimulationResult r;
    AnalyzeResults(store, static_cast<std::uint16_t>(sorted.size()),
                   static_cast<std::int16_t>(classes), r);
    return r;
}

std::vector<double> OneTo(int n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 1.0);
    return v;
}

TEST(Analysis, CumulativePositions) {
    struct Case {
        std::uint16_t n;
        int k;
        int position;
    } cases[] = {
        {150, 1, 2}, // 1.5: the even neighbour is 2
        {250, 1, 2}, // 2.5: the even neighbour is 2
        {350, 1, 4}, // 3.5 goes up to 4
        {100, 37, 37},  {1000, 50, 500}, {40000, 99, 39600},
        {133, 1, 1},    {133, 50, 66},   {101, 50, 50}, // 50.5 -> 50
        {103, 50, 52},                                  // 51.5 -> 52
        {149, 99, 148},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CumulativePosition(c.n, c.k), c.position) << c.n << " " << c.k;
}

TEST(Analysis, CumulativeCostsAtHundredIterations) {
    const SimulationResult r = Analyze(OneTo(100), 50);
    EXPECT_EQ(r.CumulativeCosts[0], 1.0);
    for (int k = 1; k <= 99; ++k)
        EXPECT_EQ(r.CumulativeCosts[static_cast<std::size_t>(k)], k + 1.0); // x(k)
    EXPECT_EQ(r.CumulativeCosts[99], r.CumulativeCosts[100]);
    EXPECT_EQ(r.CumulativeCosts[100], 100.0);
}

TEST(Analysis, ClassesAreClosedOnTheRight) {
    // 1 .. 10 in three classes of width 3: bounds 4, 7 and 10; 4 and 7 lie on
    // a bound and count in the lower class.
    const SimulationResult r = Analyze(OneTo(10), 3);
    EXPECT_EQ(r.LowestTotal, 1.0);
    EXPECT_EQ(r.HighestTotal, 10.0);
    EXPECT_EQ(r.TotalRange, 9.0);
    EXPECT_EQ(r.ClassWidth, 3.0);
    EXPECT_EQ(r.CountInClass(1), 4);
    EXPECT_EQ(r.CountInClass(2), 3);
    EXPECT_EQ(r.CountInClass(3), 3);
    EXPECT_EQ(r.PercentInClass(1), 40.0);
    EXPECT_EQ(r.PercentInClass(3), 30.0);
    for (int j = 4; j <= 100; ++j)
        EXPECT_EQ(r.CountInClass(j), 0);
}

TEST(Analysis, ClassCountsAddUpAndTheTopClassHoldsTheHighest) {
    std::mt19937_64 rng(11);
    for (int round = 0; round < 50; ++round) {
        const int n = 100 + static_cast<int>(rng() % 2000);
        const int classes = 10 + static_cast<int>(rng() % 91);
        std::vector<double> v(static_cast<std::size_t>(n));
        for (double& x : v)
            x = RoundReal6(std::exp(std::normal_distribution<double>(10, 0.3)(rng)));
        std::sort(v.begin(), v.end());
        const SimulationResult r = Analyze(v, classes);
        int sum = 0;
        double percents = 0;
        for (int j = 1; j <= classes; ++j) {
            sum += r.CountInClass(j);
            percents += r.PercentInClass(j);
            EXPECT_EQ(r.PercentInClass(j), RoundReal6(r.CountInClass(j) * 100.0L / n));
        }
        EXPECT_EQ(sum, n);
        EXPECT_NEAR(percents, 100.0, 1e-6);
        EXPECT_GE(r.CountInClass(classes), 1);
    }
}

TEST(Analysis, ClassNumberNeverPassesTheClassCount) {
    // With totals 0, 1, 1 and C classes the rounded width can make
    // C * width fall short of 1; the total at position 1 then belongs to
    // class C as the highest does.
    int found = 0;
    for (int classes = 3; classes <= 100; ++classes) {
        const double width = RoundReal6(1.0L / classes);
        if (static_cast<long double>(width) * classes >= 1.0L)
            continue;
        ++found;
        const SimulationResult r = Analyze({0.0, 1.0, 1.0}, classes);
        EXPECT_EQ(r.CountInClass(1), 1) << classes;
        EXPECT_EQ(r.CountInClass(classes), 2) << classes;
        for (int j = classes + 1; j <= 100; ++j)
            EXPECT_EQ(r.CountInClass(j), 0);
    }
    EXPECT_GT(found, 0);
}

TEST(Analysis, MomentsOfASmallCase) {
    // 1, 2, 3, 10: mean 4, deviations -3 -2 -1 6; S2 = 50, S3 = 180, S4 = 1394.
    const SimulationResult r = Analyze({1, 2, 3, 10}, 10);
    EXPECT_EQ(r.Mean, 4.0);
    const double v = 12.5;
    EXPECT_NEAR(r.StandardDeviation, std::sqrt(v), 1e-11);
    EXPECT_NEAR(*r.Skewness, 45.0 / std::pow(v, 1.5), 1e-11);
    EXPECT_NEAR(*r.Kurtosis, 1394.0 / (v * v * 4), 1e-11);
    EXPECT_EQ(r.StandardDeviation, RoundReal6(r.StandardDeviation));
    EXPECT_EQ(*r.Skewness, RoundReal6(*r.Skewness));
}

TEST(Analysis, SymmetricTotalsHaveNoSkew) {
    const SimulationResult r = Analyze({1, 2, 3, 4, 5}, 10);
    EXPECT_EQ(r.Mean, 3.0);
    EXPECT_EQ(*r.Skewness, 0.0);
    EXPECT_NEAR(*r.Kurtosis, 1.7, 1e-11); // (16+1+0+1+16)/5 / 2^2
}

TEST(Analysis, EqualTotalsLeaveSkewnessAndKurtosisUndefined) {
    const SimulationResult r = Analyze(std::vector<double>(100, 250.0), 20);
    EXPECT_EQ(r.Mean, 250.0);
    EXPECT_EQ(r.StandardDeviation, 0.0);
    EXPECT_FALSE(r.Skewness.has_value());
    EXPECT_FALSE(r.Kurtosis.has_value());
    EXPECT_EQ(r.TotalRange, 0.0);
    EXPECT_EQ(r.CountInClass(1), 99);
    EXPECT_EQ(r.CountInClass(20), 1);
}

TEST(Analysis, RunningSumIsRoundedAtEveryStep) {
    // 1 + 2^40 is a tie on the 40-bit grid (spacing 2) and rounds up to
    // 2^40 + 2; adding 2^40 gives 2^41 + 2, again a tie (spacing 4), so the
    // stored sum is 2^41 + 4 where the exact sum is 2^41 + 1.
    const SimulationResult r = Analyze({1.0, 0x1p40, 0x1p40}, 10);
    EXPECT_EQ(r.Mean, RoundReal6((0x1p41L + 4) / 3));
    EXPECT_NE(r.Mean, RoundReal6((0x1p41L + 1) / 3));
}

// Sorted totals of a triangular distribution (low, likely, high) at evenly
// spread probabilities, on the stored real's grid.
std::vector<double> TriangularTotals(int n, long double low, long double likely, long double high) {
    std::vector<double> v;
    const long double split = (likely - low) / (high - low);
    for (int k = 0; k < n; ++k) {
        const long double u = (k + 0.5L) / n;
        const long double x = u < split
                                  ? low + std::sqrt(u * (high - low) * (likely - low))
                                  : high - std::sqrt((1 - u) * (high - low) * (high - likely));
        v.push_back(RoundReal6(x));
    }
    return v;
}

long double PlainSumOfPowers(const std::vector<double>& totals, double mean, int power) {
    long double s = 0;
    for (double x : totals)
        s += std::pow(static_cast<long double>(x) - mean, power);
    return s;
}

// Multiplying every total by a power of two moves no rounding, so the
// figures of large totals must be those of the same totals made small: the
// mean, deviation and range scale, the skewness, kurtosis and classes do not.
// The large totals take the plain sums of powers of the deviations past the
// stored real's range (the fourth powers alone, or every power).
TEST(Analysis, MomentsOfLargeTotalsAreThoseOfTheSameTotalsMadeSmall) {
    const struct {
        const char* name;
        long double low, likely, high;
        int overflowingPowers; // 4: only the fourth; 2: second, third and fourth
    } cases[] = {
        {"billions", 1.6e9L, 2.0e9L, 2.8e9L, 4},
        {"1E20s", 1.6e20L, 2.0e20L, 2.8e20L, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> large = TriangularTotals(40000, c.low, c.likely, c.high);
        const int shift = c.overflowingPowers == 4 ? 16 : 48;
        std::vector<double> small;
        for (double x : large)
            small.push_back(std::ldexp(x, -shift));
        const SimulationResult big = Analyze(large, 50);
        const SimulationResult ref = Analyze(small, 50);
        // The case is what it claims: the large sums overflow, the small do not.
        for (int p = 2; p <= 4; ++p)
            EXPECT_EQ(std::fabs(PlainSumOfPowers(large, big.Mean, p)) > kReal6Max,
                      p >= c.overflowingPowers)
                << p;
        ASSERT_LT(PlainSumOfPowers(small, ref.Mean, 4), kReal6Max);

        EXPECT_EQ(big.Mean, std::ldexp(ref.Mean, shift));
        EXPECT_EQ(big.StandardDeviation, std::ldexp(ref.StandardDeviation, shift));
        EXPECT_EQ(big.TotalRange, std::ldexp(ref.TotalRange, shift));
        ASSERT_TRUE(big.Kurtosis && big.Skewness);
        EXPECT_EQ(*big.Kurtosis, *ref.Kurtosis);
        EXPECT_NEAR(*big.Skewness, *ref.Skewness, 1e-11);
        EXPECT_EQ(big.ClassCounts, ref.ClassCounts);
        // Every triangular distribution has a kurtosis of 2.4; this one a
        // skewness of sqrt(2) * 1.28 / (5 * 1.12^1.5) = 0.3054.
        EXPECT_NEAR(*big.Kurtosis, 2.4, 1e-3);
        EXPECT_NEAR(*big.Skewness, 0.3054, 1e-3);
        EXPECT_EQ(*big.Kurtosis, RoundReal6(*big.Kurtosis));
    }
}

// A total outside the stored real's range, a sum of the totals that leaves
// it, or a range that does: no figure is given and the result keeps what it
// held.  Just inside, the figures are given.
TEST(Analysis, TotalsOrTheirSumOutsideTheRangeGiveNoFigures) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::vector<double> totals;
        bool analysed;
    } cases[] = {
        {"an infinite total", {1, 2, inf}, false},
        {"every total infinite", std::vector<double>(100, inf), false},
        {"the sum of 1000 totals of 1E36", std::vector<double>(1000, 1e36), false},
        {"a range of both signs", {-1e38, 0, 1e38}, false},
        {"a NaN total", {1, std::numeric_limits<double>::quiet_NaN(), 3}, false},
        {"the sum of 1000 totals of 1E35", std::vector<double>(1000, RoundReal6(1e35)), true},
        {"the largest total", {0, kReal6Max}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResultStore store;
        Load(store, c.totals);
        SimulationResult r;
        r.Mean = 7;
        r.IterationsRun = 3;
        const bool analysed =
            AnalyzeResults(store, static_cast<std::uint16_t>(c.totals.size()), 10, r);
        EXPECT_EQ(analysed, c.analysed);
        if (analysed) {
            EXPECT_TRUE(std::isfinite(r.Mean) && std::isfinite(r.StandardDeviation));
            EXPECT_EQ(r.IterationsRun, c.totals.size());
        } else {
            EXPECT_EQ(r.Mean, 7);
            EXPECT_EQ(r.IterationsRun, 3);
        }
    }
}

TEST(Analysis, PowerCases) {
    EXPECT_EQ(Power(0, 0), 1.0);
    EXPECT_EQ(Power(0, 1.5), 0.0);
    EXPECT_NEAR(Power(4, 1.5), 8.0, 1e-14);
    EXPECT_NEAR(Power(2, 10), 1024.0, 1e-11);
}

} // namespace
} // namespace orv

// The analysis rounds through a fast path; it must give what the 6-byte
// rounding of core gives, ties and range ends included.
#include "simulation/ExtendedRound.h"

namespace orv {
namespace {

TEST(Analysis, FastRoundingMatchesTheStoredRealRounding) {
    std::mt19937_64 rng(12);
    auto check = [](long double v) {
        const long double fast = detail::StoredRealFast(v);
        const long double slow = detail::StoredReal(v);
        const double core = RoundReal6(v);
        ASSERT_TRUE(fast == slow && (fast == core || (std::isnan(fast) && std::isnan(core))))
            << static_cast<double>(v);
        ASSERT_EQ(std::signbit(fast), std::signbit(core));
    };
    for (int i = 0; i < 200000; ++i) {
        // A 40-bit value, then something below, at or above half its unit.
        const int e = static_cast<int>(rng() % 300) - 150;
        const long double base =
            std::ldexp(static_cast<long double>((rng() >> 24) | (1ULL << 39)), e - 39);
        const long double unit = std::ldexp(1.0L, e - 39);
        const long double offsets[] = {0.5L,
                                       -0.5L,
                                       0.5L + 0x1p-20L,
                                       0.5L - 0x1p-20L,
                                       0.25L,
                                       0.0L,
                                       static_cast<long double>(rng() >> 11) * 0x1p-53L};
        for (long double o : offsets) {
            check(base + o * unit);
            check(-(base + o * unit));
        }
        // Arbitrary extended values, like sums and products of stored reals.
        const long double a =
            std::ldexp(static_cast<long double>(rng()), static_cast<int>(rng() % 200) - 160);
        check(a);
        check(-a);
    }
    for (long double v :
         {0.0L, -0.0L, 0x1p-128L, 0x1p-129L, 0x1.fffffffffffp-129L, 0x1.ffffffffffp126L,
          0x1.fffffffffff8p126L, 0x1p127L, std::numeric_limits<long double>::infinity()})
        check(v);
}

// The running sums' rounding keeps a binade's grid between calls: every value
// rounds as StoredRealFast rounds it, whichever binade the grid holds (ties,
// the binades' ends, the ends of the range, values that leave the grid).
TEST(Analysis, RoundingOnAKeptGridMatchesTheFastRounding) {
    std::mt19937_64 rng(13);
    detail::StoredGrid grid;
    auto check = [&grid](long double v) {
        const long double kept = detail::StoredRealOnGrid(v, grid);
        const long double fast = detail::StoredRealFast(v);
        ASSERT_EQ(std::memcmp(&kept, &fast, 10), 0) << static_cast<double>(v);
    };
    for (int i = 0; i < 200000; ++i) {
        const int e = static_cast<int>(rng() % 300) - 150;
        const long double base =
            std::ldexp(static_cast<long double>((rng() >> 24) | (1ULL << 39)), e - 39);
        const long double unit = std::ldexp(1.0L, e - 39);
        const long double binade = std::ldexp(1.0L, e);
        // The first sets the grid, the others round on it or leave it.
        for (long double v : {base, base + 0.5L * unit, base - 0.5L * unit,
                              base + (0.5L + 0x1p-20L) * unit, base + 0x1p-24L * unit, binade,
                              binade - 0x1p-60L * binade, 2 * binade - 0x1p-54L * binade,
                              2 * binade - 0x1p-62L * binade, 2 * binade, binade * 0.75L}) {
            check(v);
            check(-v);
            check(v);
        }
        const long double a =
            std::ldexp(static_cast<long double>(rng()), static_cast<int>(rng() % 200) - 160);
        check(a);
        check(-a);
    }
    // Sums as the analysis makes them: growing, and wandering about zero.
    for (int run = 0; run < 20; ++run) {
        long double s = 0, t = 0;
        detail::StoredGrid gs, gt;
        for (int k = 0; k < 40000; ++k) {
            const long double d = std::ldexp(static_cast<long double>(rng() >> 24), -20 + run) *
                                  ((rng() & 1) != 0 ? 1 : -1);
            const long double nextS = detail::StoredRealFast(s + d * d);
            const long double nextT = detail::StoredRealFast(t + d * d * d);
            const long double keptS = detail::StoredRealOnGrid(s + d * d, gs);
            const long double keptT = detail::StoredRealOnGrid(t + d * d * d, gt);
            ASSERT_EQ(std::memcmp(&keptS, &nextS, 10), 0) << run << " " << k;
            ASSERT_EQ(std::memcmp(&keptT, &nextT, 10), 0) << run << " " << k;
            s = nextS;
            t = nextT;
        }
    }
    for (long double v : {0.0L, -0.0L, 0x1p-128L, 0x1p-129L, 0x1p-120L, 0x1.fffffffffffffp-121L,
                          0x1p119L, 0x1.ffffffffffffffffp118L, 0x1.fffffffffff8p126L, 0x1p127L,
                          std::numeric_limits<long double>::infinity(),
                          std::numeric_limits<long double>::quiet_NaN()}) {
        check(v);
        check(-v);
        check(v);
    }
}

// The moments as the analysis defines them, each step rounded by
// StoredRealFast: the analysis' faster roundings give these to the bit,
// for totals whose sums leave their binades and whose deviations are not
// exact in a double.
TEST(Analysis, MomentsAreThoseOfRoundingEveryStep) {
    std::mt19937_64 rng(14);
    std::vector<std::vector<double>> inputs;
    for (int spread : {0, 3, 20, 60, 200}) {
        std::vector<double> v(40000);
        for (double& x : v) {
            const long double unit = std::ldexp(1.0L, -static_cast<int>(rng() % (spread + 1)));
            x = RoundReal6(3.6e5L * unit + static_cast<long double>(rng() % 100000) * unit);
        }
        std::sort(v.begin(), v.end());
        inputs.push_back(v);
    }
    std::vector<double> mixed(5000);
    for (double& x : mixed)
        x = RoundReal6(std::ldexp(static_cast<long double>(rng() >> 11), -30) *
                       ((rng() & 1) != 0 ? 1 : -1));
    std::sort(mixed.begin(), mixed.end());
    inputs.push_back(mixed);
    inputs.push_back(std::vector<double>(1000, 0x1p40 + 2)); // equal
    for (const std::vector<double>& totals : inputs) {
        const int n = static_cast<int>(totals.size());
        long double sum = 0;
        for (double t : totals)
            sum = detail::StoredRealFast(sum + t);
        const long double mean = detail::StoredRealFast(sum / n);
        long double s2 = 0, s3 = 0, s4 = 0;
        for (double t : totals) {
            const long double d = detail::StoredRealFast(t - mean);
            s2 = detail::StoredRealFast(s2 + d * d);
            s3 = detail::StoredRealFast(s3 + d * d * d);
            s4 = detail::StoredRealFast(s4 + d * d * (d * d));
        }
        const long double v = detail::StoredRealFast(s2 / n);
        const SimulationResult r = Analyze(totals, 50);
        EXPECT_EQ(r.Mean, static_cast<double>(mean));
        EXPECT_EQ(r.StandardDeviation, static_cast<double>(detail::StoredRealFast(std::sqrt(v))));
        if (v > 0) {
            EXPECT_EQ(r.Skewness, static_cast<double>(detail::StoredRealFast(
                                      (s3 / n) / Power(static_cast<double>(v), 1.5))));
            EXPECT_EQ(r.Kurtosis, static_cast<double>(detail::StoredRealFast(s4 / (v * v * n))));
        } else {
            EXPECT_FALSE(r.Skewness.has_value());
        }
    }
}

// A deviation's rounding: the difference of two stored reals, exact in a
// double or not, near the 40-bit ties (where a double's own rounding would
// take the wrong side) and far from them.
TEST(Analysis, StoredDifferenceIsTheRoundedLongDoubleDifference) {
    std::mt19937_64 rng(15);
    auto check = [](double a, double b) {
        const long double got = detail::StoredDifference(a, b);
        const long double want = detail::StoredRealFast(static_cast<long double>(a) - b);
        ASSERT_EQ(std::memcmp(&got, &want, 10), 0) << a << " - " << b;
    };
    check(1.0, 0x1p-41 + 0x1p-60); // just below a tie; a double would round onto it
    check(1.0, 0x1p-41 - 0x1p-60);
    check(1.0, 0x1p-41);
    check(5.0, 5.0);
    check(-0.0, 0.0);
    for (int i = 0; i < 300000; ++i) {
        const int e = static_cast<int>(rng() % 200) - 100;
        const double a = RoundReal6(std::ldexp(static_cast<long double>(rng() >> 11), e - 53));
        const int gap = static_cast<int>(rng() % 80);
        const double unit = std::ldexp(1.0, e - 40); // about a's 40-bit unit
        // b about half a's unit, a little more or less; or anywhere below a.
        const double nearTie = RoundReal6(std::ldexp(static_cast<long double>(rng() >> 24), -40) *
                                              std::ldexp(1.0L, -gap) * unit +
                                          0.5L * unit);
        const double anywhere =
            RoundReal6(std::ldexp(static_cast<long double>(rng() >> 11), e - 53 - gap));
        for (double b : {nearTie, anywhere, -nearTie, -anywhere}) {
            check(a, b);
            check(-a, b);
            check(b, a);
        }
    }
}

} // namespace
} // namespace orv
