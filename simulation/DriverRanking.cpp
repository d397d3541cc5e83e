#include "DriverRanking.h"

#include "Correlation.h"

#include <algorithm>
#include <cmath>

namespace orv {

std::vector<DriverEntry>
RankDrivers(const RunSamples& samples, const std::vector<std::string>& itemNames,
            const std::vector<std::string>& eventNames, const std::vector<int>& correlatedItems,
            const std::vector<std::vector<int>>& orders, SquareMatrix* achieved, WorkerTeam& team) {
    const int n = samples.Iterations;
    const auto k = static_cast<int>(std::min(correlatedItems.size(), orders.size()));
    std::vector<std::vector<double>> correlatedRanks(static_cast<std::size_t>(k));
    team.ForEach(k, [&](int i, int) {
        correlatedRanks[static_cast<std::size_t>(i)] =
            RanksInOrder(samples.Item(correlatedItems[static_cast<std::size_t>(i)] - 1),
                         orders[static_cast<std::size_t>(i)]);
    });
    if (achieved != nullptr) {
        std::vector<const double*> columns;
        for (const std::vector<double>& r : correlatedRanks)
            columns.push_back(r.data());
        *achieved = CorrelationOfRankColumns(columns, n);
    }
    std::vector<DriverEntry> drivers;
    if (n < 2)
        return drivers;

    const std::vector<double> totalRanks = AverageRanks(samples.Totals.data(), n);
    std::vector<const std::vector<double>*> itemRanks(static_cast<std::size_t>(samples.ItemCount));
    for (int i = 0; i < k; ++i)
        itemRanks[static_cast<std::size_t>(correlatedItems[static_cast<std::size_t>(i)] - 1)] =
            &correlatedRanks[static_cast<std::size_t>(i)];
    const int columns = samples.ItemCount + samples.EventCount;
    drivers.resize(static_cast<std::size_t>(columns));
    team.ForEach(columns, [&](int c, int) {
        DriverEntry& d = drivers[static_cast<std::size_t>(c)];
        if (c < samples.ItemCount) {
            const std::vector<double>* known = itemRanks[static_cast<std::size_t>(c)];
            d.Kind = DriverKind::Item;
            d.Index = c + 1;
            d.RankCorrelation =
                known != nullptr ? CorrelationOfRanks(*known, totalRanks)
                                 : CorrelationOfRanks(AverageRanks(samples.Item(c), n), totalRanks);
        } else {
            const int e = c - samples.ItemCount;
            d.Kind = DriverKind::Event;
            d.Index = e + 1;
            d.RankCorrelation = CorrelationOfRanks(AverageRanks(samples.Event(e), n), totalRanks);
        }
    });
    for (DriverEntry& d : drivers) {
        const std::vector<std::string>& names = d.Kind == DriverKind::Item ? itemNames : eventNames;
        if (static_cast<std::size_t>(d.Index - 1) < names.size())
            d.Description = names[static_cast<std::size_t>(d.Index - 1)];
    }
    double squares = 0;
    for (const DriverEntry& d : drivers)
        squares += d.RankCorrelation * d.RankCorrelation;
    for (DriverEntry& d : drivers)
        d.ContributionToVariance =
            squares > 0 ? 100 * d.RankCorrelation * d.RankCorrelation / squares : 0;
    std::stable_sort(drivers.begin(), drivers.end(),
                     [](const DriverEntry& a, const DriverEntry& b) {
                         return std::fabs(a.RankCorrelation) > std::fabs(b.RankCorrelation);
                     });
    return drivers;
}

} // namespace orv
