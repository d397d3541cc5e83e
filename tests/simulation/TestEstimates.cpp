/*
 * Builds the cost items and estimates the simulation tests run on, and finds generator states for
 * them. The three item builders pass costs and parameters through RoundReal6; EstimateOf and
 * MixedEstimate then append items by raising ItemCount first, so lines start at 1.
 */
#include "TestEstimates.h"

#include "core/Real6.h"
#include "simulation/Sampling.h"

#include <cmath>

namespace orv::test {

CostItem Triangular(double low, double likely, double high) {
    CostItem c;
    c.Description = "Triangular item";
    c.Distribution = DistributionType::Triangular;
    c.LowCost = RoundReal6(low);
    c.LikelyCost = RoundReal6(likely);
    c.HighCost = RoundReal6(high);
    c.ExpectedCost = RoundReal6((static_cast<long double>(low) + likely + high) / 3);
    return c;
}

CostItem Normal(double low, double likely) {
    CostItem c;
    c.Description = "Normal item";
    c.Distribution = DistributionType::Normal;
    c.LowCost = RoundReal6(low);
    c.LikelyCost = RoundReal6(likely);
    c.HighCost = RoundReal6(2.0L * likely - low);
    // Places the low cost 2.326 sigmas below the likely one: for 60 and 100, sigma is 40 / 2.326,
    // about 17.2, and the mirrored high cost is 140.
    c.Sigma = RoundReal6((static_cast<long double>(likely) - low) / 2.326L);
    c.ExpectedCost = c.LikelyCost;
    return c;
}

CostItem LogNormal(double low, double likely, double high, double mu, double sigma, double shift) {
    CostItem c;
    c.Description = "LogNormal item";
    c.Distribution = DistributionType::LogNormal;
    c.LowCost = RoundReal6(low);
    c.LikelyCost = RoundReal6(likely);
    c.HighCost = RoundReal6(high);
    c.Mu = RoundReal6(mu);
    c.Sigma = RoundReal6(sigma);
    c.Shift = RoundReal6(shift);
    // Computed from the rounded fields, not the arguments. Mu 3.897, sigma 0.2843 and shift 54.58
    // give about 105.87.
    c.ExpectedCost =
        RoundReal6(static_cast<long double>(c.Shift) +
                   std::exp(static_cast<long double>(c.Mu) + 0.5L * c.Sigma * c.Sigma));
    return c;
}

Estimate EstimateOf(std::initializer_list<CostItem> items) {
    Estimate e;
    for (const CostItem& item : items)
        e.Item(++e.ItemCount) = item;
    return e;
}

// The search ends only if the estimate has an item that draws a normal deviate. Adding three
// iterations' worth of draws then moves the zero from the first iteration to the fourth.
std::uint32_t StartWithZeroFirstUniform(const Estimate& e) {
    const SamplingPlan plan = MakeSamplingPlan(e);
    std::uint64_t draw = 1;
    while (!ZeroFirstUniformWithin(plan, StateBeforeZeroUniform(draw), 1))
        ++draw;
    return StateBeforeZeroUniform(draw + plan.UniformsPerIteration * 3);
}

Estimate MixedEstimate(int count) {
    Estimate e;
    for (int i = 0; i < count; ++i) {
        const double likely = 1000.0 + 137.0 * i;
        CostItem item;
        switch (i % 3) {
        case 0:
            item = i % 9 == 3 ? Triangular(likely, likely, likely)
                              : Triangular(likely * 0.8, likely, likely * (1.3 + 0.01 * i));
            break;
        case 1:
            // The low cost stays below the likely one, and sigma positive, up to i = 166.
            item = Normal(likely * (0.5 + 0.003 * i), likely);
            // Mu and shift scale with the likely cost while sigma stays fixed; a likely cost of
            // 100 would give mu of about 3.897 and shift 54.58.
            break;
        default:
            // L = 80 %, M, H = 150 % of likely, with parameters of that shape.
            item = LogNormal(likely * 0.8, likely, likely * 1.5, std::log(likely * 0.4925), 0.2843,
                             likely * 0.5458);
            break;
        }
        e.Item(++e.ItemCount) = item;
    }
    return e;
}

std::vector<double> Totals(const ResultStore& store, int n) {
    std::vector<double> v;
    for (int k = 0; k < n; ++k)
        v.push_back(store.GetTotal(k));
    return v;
}

} // namespace orv::test
