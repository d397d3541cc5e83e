// The estimate the benchmarks run: 100 items cycling through the three
// distributions (the same model as numpy_model.py).
#pragma once

#include "core/Estimate.h"
#include "core/Real6.h"

#include <cmath>

namespace orv::bench {

// Builds the same fixed estimate on every call: likely costs climb from 1000 to 5950 in steps of
// 50, and the index modulo 3 picks each item's distribution, giving 34 triangular, 33 normal and
// 33 lognormal.
inline Estimate MixedHundredItems() {
    Estimate e;
    for (int i = 0; i < 100; ++i) {
        CostItem c;
        const double m = 1000.0 + 50.0 * i;
        c.LikelyCost = RoundReal6(m);
        switch (i % 3) {
        case 0: // triangular 80 % / 100 % / 150 %
            c.Distribution = DistributionType::Triangular;
            c.LowCost = RoundReal6(0.8 * m);
            c.HighCost = RoundReal6(1.5 * m);
            c.ExpectedCost = RoundReal6((c.LowCost + c.LikelyCost + c.HighCost) / 3);
            break;
        case 1: // normal, low 60 %
            c.Distribution = DistributionType::Normal;
            c.LowCost = RoundReal6(0.6 * m);
            c.HighCost = RoundReal6(1.4 * m);
            // Puts both limits 2.326 sigmas from the mean: for m = 1050, 420 / 2.326 is about
            // 180.57.
            c.Sigma = RoundReal6(0.4 * m / 2.326);
            c.ExpectedCost = c.LikelyCost;
            break;
        default: // lognormal fitted to 80 % / 100 % / 150 %
            c.Distribution = DistributionType::LogNormal;
            c.LowCost = RoundReal6(0.8 * m);
            c.HighCost = RoundReal6(1.5 * m);
            c.Shift = RoundReal6(0.5458 * m);
            c.Mu = RoundReal6(std::log(0.4925 * m));
            c.Sigma = RoundReal6(0.2843);
            // Mean of a shifted lognormal, above the likely cost: m = 1100 gives about 1164.5.
            c.ExpectedCost = RoundReal6(c.Shift + std::exp(c.Mu + 0.5 * c.Sigma * c.Sigma));
            break;
        }
        // Items count from 1, so the increment must come before the access.
        e.Item(++e.ItemCount) = c;
    }
    return e;
}

} // namespace orv::bench
