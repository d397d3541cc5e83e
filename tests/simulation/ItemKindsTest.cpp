// The kinds of item only the .orv file holds (PERT, Uniform, Fixed) and
// one-sided triangles: their draws against their distributions, and their
// place in the generator's sequence.
#include "simulation/Run.h"
#include "simulation/Sampling.h"

#include "TestEstimates.h"

#include "core/Real6.h"
#include "distributions/Distributions.h"

#include <boost/math/special_functions/beta.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace orv {
namespace {

using test::Kind;

// The samples of one item over n iterations of a plain run, sorted.
std::vector<double> SortedSamples(const CostItem& item, std::uint16_t n, std::uint32_t start) {
    ResultStore store;
    RandomSeed seed{start};
    SampleTotals(test::EstimateOf({item}), n, seed, store, {});
    std::vector<double> v = test::Totals(store, n);
    std::sort(v.begin(), v.end());
    return v;
}

// Kolmogorov-Smirnov distance of sorted samples from a distribution.
double KsDistance(const std::vector<double>& sorted, const std::function<double(double)>& cdf) {
    const double n = static_cast<double>(sorted.size());
    double d = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const double f = cdf(sorted[i]);
        d = std::max({d, f - static_cast<double>(i) / n, static_cast<double>(i + 1) / n - f});
    }
    return d;
}

double Mean(const std::vector<double>& v) {
    long double s = 0;
    for (double x : v)
        s += x;
    return static_cast<double>(s / static_cast<long double>(v.size()));
}

struct Shape {
    const char* name;
    CostItem item;
    std::function<double(double)> cdf;
    double mean;
    double sd;
};

// 40000 draws each: the Kolmogorov-Smirnov distance below the 0.1 %
// critical value (1.95 / sqrt(n)), the mean within 4 standard errors, every
// sample inside low .. high.
TEST(ItemKinds, SamplesFollowTheirDistributions) {
    constexpr std::uint16_t n = 40000;
    const double pertMean = (80 + 4 * 100 + 150) / 6.0;
    const double a = 1 + 4 * 20.0 / 70, b = 1 + 4 * 50.0 / 70;
    const Shape shapes[] = {
        {"PERT", Kind(DistributionType::PERT, 80, 100, 150),
         [=](double x) { return boost::math::ibeta(a, b, std::clamp((x - 80) / 70, 0.0, 1.0)); },
         pertMean, std::sqrt((pertMean - 80) * (150 - pertMean) / 7)},
        {"PERT skewed hard", Kind(DistributionType::PERT, 10, 11, 1000),
         [](double x) {
             return boost::math::ibeta(1 + 4.0 / 990, 1 + 4 * 989.0 / 990,
                                       std::clamp((x - 10) / 990, 0.0, 1.0));
         },
         (10 + 44 + 1000) / 6.0, std::sqrt(((1054 / 6.0) - 10) * (1000 - 1054 / 6.0) / 7)},
        {"Uniform", Kind(DistributionType::Uniform, 60, 75, 90),
         [](double x) { return std::clamp((x - 60) / 30, 0.0, 1.0); }, 75, 30 / std::sqrt(12.0)},
        {"Triangular, likely at low", Kind(DistributionType::Triangular, 80, 80, 150),
         [](double x) {
             const double r = std::clamp((150 - x) / 70, 0.0, 1.0);
             return 1 - r * r;
         },
         310 / 3.0, 70 / std::sqrt(18.0)},
        {"Triangular, likely at high", Kind(DistributionType::Triangular, 80, 150, 150),
         [](double x) {
             const double r = std::clamp((x - 80) / 70, 0.0, 1.0);
             return r * r;
         },
         380 / 3.0, 70 / std::sqrt(18.0)},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const std::vector<double> v = SortedSamples(s.item, n, 20260102);
        EXPECT_LT(KsDistance(v, s.cdf), 1.95 / std::sqrt(double(n)));
        EXPECT_NEAR(Mean(v), s.mean, 4 * s.sd / std::sqrt(double(n)));
        EXPECT_NEAR(Mean(v), s.item.ExpectedCost, 4 * s.sd / std::sqrt(double(n)));
        EXPECT_GE(v.front(), s.item.LowCost);
        EXPECT_LE(v.back(), s.item.HighCost);
    }
}

// A Fixed item draws nothing, so the items around it draw what they drew
// without it, and every total is the one without it plus its cost.
TEST(ItemKinds, AFixedItemAddsExactlyItsCostToEveryTotal) {
    constexpr std::uint16_t n = 5000;
    const Estimate without = test::MixedEstimate(9);
    Estimate with = without;
    with.Item(++with.ItemCount) = Kind(DistributionType::Fixed, 2500, 2500, 2500);
    EXPECT_EQ(UniformsPerSample(with.Item(with.ItemCount)), 0);
    ResultStore a, b;
    RandomSeed sa{99}, sb{99};
    SampleTotalsReference(without, n, sa, a, {});
    SampleTotalsReference(with, n, sb, b, {});
    EXPECT_EQ(sa, sb);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(b.GetTotal(i), RoundReal6(static_cast<long double>(a.GetTotal(i)) + 2500)) << i;
    // In the middle of the items it changes no other item's draws either.
    Estimate middle =
        test::EstimateOf({without.Item(1), without.Item(2),
                          Kind(DistributionType::Fixed, 40, 40, 40), without.Item(3)});
    RandomSeed s1{7}, s2{7};
    for (int k = 0; k < 100; ++k) {
        EXPECT_EQ(SampleItem(middle.Item(1), s1), SampleItem(without.Item(1), s2));
        EXPECT_EQ(SampleItem(middle.Item(2), s1), SampleItem(without.Item(2), s2));
        EXPECT_EQ(SampleItem(middle.Item(3), s1), 40);
        EXPECT_EQ(SampleItem(middle.Item(4), s1), SampleItem(without.Item(3), s2));
    }
}

// Each new item takes its uniform from the program's generator at its place
// in the item order (PERT and Uniform one, Fixed none): the lanes and
// threads give the plain loop's totals and final state.
TEST(ItemKinds, TheWideLoopDrawsThemAsThePlainLoopDoes) {
    Estimate e = test::MixedEstimate(12);
    const CostItem kinds[] = {Kind(DistributionType::PERT, 80, 100, 150),
                              Kind(DistributionType::Uniform, 60, 75, 90),
                              Kind(DistributionType::Fixed, 500, 500, 500),
                              Kind(DistributionType::Triangular, 80, 80, 150)};
    for (const CostItem& k : kinds) {
        e.OpenSlotAt(3);
        e.Item(3) = k;
        ++e.ItemCount;
    }
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        constexpr std::uint16_t n = 9999;
        ResultStore fast, plain;
        RandomSeed sf{4242}, sp{4242};
        RunOptions options;
        options.Threads = threads;
        SampleTotals(e, n, sf, fast, {}, options);
        SampleTotalsReference(e, n, sp, plain, {});
        EXPECT_EQ(test::Totals(fast, n), test::Totals(plain, n));
        EXPECT_EQ(sf, sp);
    }
}

} // namespace
} // namespace orv
