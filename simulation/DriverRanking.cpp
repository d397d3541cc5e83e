#include "DriverRanking.h"

#include "Correlation.h"
#include "FillLater.h"
#include "RowOrder.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace orv {
namespace {

// Spearman's correlation of a column whose rows `order` lists from its
// smallest value to its largest with the totals, whose ranks are
// `totalRanks`: the same figure as CorrelationOfRanks of the column's
// average ranks, without writing them.  Every rank is a multiple of 1/2 and
// the mean of any n ranks is (n + 1) / 2, so each sum of products of the
// deviations is exact, in this order as in any other.
double correlationInOrder(const double* values, const int* order, int n, const double* totalRanks,
                          double totalSquares) {
    const auto size = static_cast<std::size_t>(n);
    const double mean = (n + 1) / 2.0;
    double ab = 0, aa = 0;
    for (std::size_t r = 0; r < size;) {
        const double value = values[order[r]];
        std::size_t end = r + 1;
        while (end < size && values[order[end]] == value)
            ++end;
        const double d = static_cast<double>(r + 1 + end) / 2.0 - mean;
        for (std::size_t s = r; s < end; ++s) {
            ab += d * (totalRanks[order[s]] - mean);
            aa += d * d;
        }
        r = end;
    }
    if (n < 2 || aa <= 0 || totalSquares <= 0)
        return 0;
    return std::clamp(ab / std::sqrt(aa * totalSquares), -1.0, 1.0);
}

// The totals' average ranks and the sum of their squared deviations from
// the mean rank.
struct TotalRanks {
    std::vector<double> Ranks;
    double Squares = 0;
};

TotalRanks rankTotals(const double* totals, int n) {
    TotalRanks t{AverageRanks(totals, n), 0};
    const double mean = (n + 1) / 2.0;
    for (double r : t.Ranks)
        t.Squares += (r - mean) * (r - mean);
    return t;
}

// The names, each one's share of the sum of the squares, and the order:
// largest |RankCorrelation| first, ties in the order given.
void finishDrivers(std::vector<DriverEntry>& drivers, const std::vector<std::string>& itemNames,
                   const std::vector<std::string>& eventNames) {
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
}

// `rank` on every thread of the team, the calling thread doing `alongside`
// (if any) first, while the others begin.
void rankAlongside(WorkerTeam& team, const std::function<void(int thread)>& rank,
                   const std::function<void()>& alongside) {
    team.Together(rank, [&] {
        if (alongside)
            alongside();
        rank(0);
    });
}

} // namespace

// The zeros share one rank z, and since the deviations of all the totals'
// ranks from their mean sum to 0, those of the zeros' rows sum to minus those
// of the others', so the zeros add (z - mean) times that to the sum of
// products.  Every term is a multiple of 1/4 well below 2^51: exact.
double CorrelationInSparseOrder(const SparseOrder& order, int n, const float* totalRanks,
                                double totalSquares) {
    const double mean = (n + 1) / 2.0;
    const std::size_t size = order.Rows.size();
    const auto negatives = static_cast<std::size_t>(order.Negatives);
    const auto zeros = static_cast<std::size_t>(order.Zeros);
    double ab = 0, aa = 0, others = 0;
    if (order.SameAsBefore.empty()) {
        // No two values equal: the value at position r has the rank r + 1,
        // past the zeros when it is above them; four sums of each kind at a
        // time (each exact, so in any order).
        double sums[3][4] = {};
        const auto add = [&](std::size_t r, std::size_t shift, int lane) {
            const double d = static_cast<double>(r + 1 + shift) - mean;
            const double t = static_cast<double>(totalRanks[order.Rows[r]]) - mean;
            sums[0][lane] += d * t;
            sums[1][lane] += d * d;
            sums[2][lane] += t;
        };
        const auto addAll = [&](std::size_t from, std::size_t to, std::size_t shift) {
            std::size_t r = from;
            for (; r + 4 <= to; r += 4)
                for (int lane = 0; lane < 4; ++lane)
                    add(r + static_cast<std::size_t>(lane), shift, lane);
            for (; r < to; ++r)
                add(r, shift, 0);
        };
        addAll(0, negatives, 0);
        addAll(negatives, size, zeros);
        const auto total = [](const double(&lanes)[4]) {
            return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
        };
        ab = total(sums[0]);
        aa = total(sums[1]);
        others = total(sums[2]);
    }
    for (std::size_t r = 0; r < size && !order.SameAsBefore.empty();) {
        std::size_t end = r + 1;
        while (end < size && order.Tied(end))
            ++end;
        const std::size_t shift = r < negatives ? 0 : zeros;
        const double d = static_cast<double>(r + 1 + end + 2 * shift) / 2.0 - mean;
        for (std::size_t s = r; s < end; ++s) {
            const double t = static_cast<double>(totalRanks[order.Rows[s]]) - mean;
            ab += d * t;
            aa += d * d;
            others += t;
        }
        r = end;
    }
    if (zeros > 0) {
        const double z = static_cast<double>(2 * negatives + 1 + zeros) / 2.0 - mean;
        ab -= z * others;
        aa += static_cast<double>(zeros) * (z * z);
    }
    if (n < 2 || aa <= 0 || totalSquares <= 0)
        return 0;
    return std::clamp(ab / std::sqrt(aa * totalSquares), -1.0, 1.0);
}

std::vector<DriverEntry>
RankDrivers(const RunSamples& samples, const std::vector<std::string>& itemNames,
            const std::vector<std::string>& eventNames, const std::vector<int>& correlatedItems,
            const std::vector<std::vector<int>>& orders, SquareMatrix* achieved, WorkerTeam& team) {
    const int n = samples.Iterations;
    const auto k = static_cast<int>(std::min(correlatedItems.size(), orders.size()));
    if (achieved != nullptr) {
        // The correlated items' ranks from their orders, as floats (exact for
        // ranks): half the memory of doubles for the matrix's sums.
        std::vector<FillLaterVector<float>> ranks(static_cast<std::size_t>(k));
        team.ForEach(k, [&](int i, int) {
            FillLaterVector<float>& r = ranks[static_cast<std::size_t>(i)];
            r.resize(static_cast<std::size_t>(std::max(n, 0)));
            RanksInOrderInto(samples.Item(correlatedItems[static_cast<std::size_t>(i)] - 1),
                             orders[static_cast<std::size_t>(i)].data(), n, r.data());
        });
        std::vector<const float*> columns;
        for (const FillLaterVector<float>& r : ranks)
            columns.push_back(r.data());
        *achieved = CorrelationOfRankColumns(columns, n, &team);
    }
    std::vector<DriverEntry> drivers;
    if (n < 2)
        return drivers;

    const TotalRanks total = rankTotals(samples.Totals.data(), n);
    const std::vector<double>& totalRanks = total.Ranks;
    const double totalSquares = total.Squares;
    // A correlated item's row order is known from the reordering.
    std::vector<const int*> knownOrder(static_cast<std::size_t>(samples.ItemCount), nullptr);
    for (int i = 0; i < k; ++i)
        knownOrder[static_cast<std::size_t>(correlatedItems[static_cast<std::size_t>(i)] - 1)] =
            orders[static_cast<std::size_t>(i)].data();
    // Each thread ranks its columns in memory of its own, reused column after column.
    struct ThreadMemory {
        std::vector<double> Ranks;
        RankScratch Scratch;
    };
    std::vector<ThreadMemory> memory(static_cast<std::size_t>(team.Size()));
    const int columns = samples.ItemCount + samples.EventCount;
    drivers.resize(static_cast<std::size_t>(columns));
    const auto size = static_cast<std::size_t>(n);
    team.ForEach(columns, [&](int c, int thread) {
        DriverEntry& d = drivers[static_cast<std::size_t>(c)];
        const bool item = c < samples.ItemCount;
        d.Kind = item ? DriverKind::Item : DriverKind::Event;
        d.Index = item ? c + 1 : c - samples.ItemCount + 1;
        const double* values = item ? samples.Item(c) : samples.Event(c - samples.ItemCount);
        if (const int* known = item ? knownOrder[static_cast<std::size_t>(c)] : nullptr) {
            d.RankCorrelation =
                correlationInOrder(values, known, n, totalRanks.data(), totalSquares);
            return;
        }
        ThreadMemory& m = memory[static_cast<std::size_t>(thread)];
        if (item) { // an item's samples are seldom equal: sorted and summed in one pass
            // The order lives in the sort's own working space, which is free
            // once it is written.
            const int* order = RowOrderInScratch(values, n, m.Scratch.Sort);
            d.RankCorrelation =
                correlationInOrder(values, order, n, totalRanks.data(), totalSquares);
            return;
        }
        m.Ranks.resize(size);
        AverageRanksInto(values, n, m.Ranks.data(), m.Scratch);
        d.RankCorrelation = CorrelationOfRanks(m.Ranks.data(), totalRanks.data(), size);
    });
    finishDrivers(drivers, itemNames, eventNames);
    return drivers;
}

std::vector<DriverEntry> RankDriversInOrder(const std::vector<CompactOrder>& itemOrders,
                                            const std::vector<double>& totals,
                                            const std::vector<std::string>& itemNames,
                                            WorkerTeam& team,
                                            const std::function<void()>& alongside) {
    const int n = static_cast<int>(totals.size());
    std::vector<DriverEntry> drivers;
    if (n < 2) {
        if (alongside)
            alongside();
        return drivers;
    }
    const CentredRanks total = CentreRanks(AverageRanks(totals.data(), n).data(), n);
    const int count = static_cast<int>(itemOrders.size());
    drivers.resize(itemOrders.size());
    std::atomic<int> next{0};
    const auto rank = [&](int) {
        for (int c = next.fetch_add(1, std::memory_order_relaxed); c < count;
             c = next.fetch_add(1, std::memory_order_relaxed)) {
            DriverEntry& d = drivers[static_cast<std::size_t>(c)];
            d.Kind = DriverKind::Item;
            d.Index = c + 1;
            d.RankCorrelation = CorrelationInOrder(itemOrders[static_cast<std::size_t>(c)], total);
        }
    };
    rankAlongside(team, rank, alongside);
    finishDrivers(drivers, itemNames, {});
    return drivers;
}

std::vector<DriverEntry> RankDriversOfRanks(
    const std::vector<int>& correlatedItems, const std::vector<const float*>& correlatedRanks,
    const std::vector<CompactOrder>& itemOrders, const std::vector<SparseOrder>& eventOrders,
    const std::vector<double>& totals, const std::vector<std::string>& itemNames,
    const std::vector<std::string>& eventNames, SquareMatrix* achieved, WorkerTeam& team,
    const std::function<void()>& alongside, FillLaterVector<double>* sums) {
    const int n = static_cast<int>(totals.size());
    const int k = static_cast<int>(correlatedRanks.size());
    std::vector<DriverEntry> drivers;
    if (n < 2) {
        if (alongside)
            alongside();
        return drivers;
    }
    const int items = static_cast<int>(itemOrders.size());
    const int columns = items + static_cast<int>(eventOrders.size());
    drivers.resize(static_cast<std::size_t>(columns));
    // The work in tasks that the threads take in turn: the totals' ranks
    // first, then the blocks of the achieved matrix's sums (which need no
    // totals), then each column's driver, which waits for the totals' ranks;
    // a correlated item's is its centred product with the totals' ranks, from
    // the same exact sums as the rank correlation matrix of the correlated
    // items and the totals gives (sqrt(aa * totals' squares) is the same
    // product either way round).
    RankCorrelationInBlocks achievedSums(correlatedRanks, n, team.Size(), sums);
    const int blocks = k > 0 ? achievedSums.Blocks() : 0;
    const int tasks = 1 + blocks + columns;
    std::vector<float> ranks;
    CentredRanks centred;
    std::atomic<bool> totalsRanked{false};
    std::vector<double> withTotals(static_cast<std::size_t>(k), 0.0);
    std::vector<int> correlatedAt(static_cast<std::size_t>(items), -1); // among the correlated
    for (int i = 0; i < k; ++i)
        correlatedAt[static_cast<std::size_t>(correlatedItems[static_cast<std::size_t>(i)] - 1)] =
            i;
    std::atomic<int> next{0};
    const auto work = [&](int thread) {
        for (int t = next.fetch_add(1, std::memory_order_relaxed); t < tasks;
             t = next.fetch_add(1, std::memory_order_relaxed)) {
            if (t == 0) {
                const std::vector<double> averages = AverageRanks(totals.data(), n);
                ranks.assign(averages.begin(), averages.end()); // exact
                centred = CentreRanks(averages.data(), n);
                totalsRanked.store(true, std::memory_order_release);
                totalsRanked.notify_all();
                continue;
            }
            if (t <= blocks) {
                achievedSums.Add(t - 1, thread);
                continue;
            }
            totalsRanked.wait(false, std::memory_order_acquire);
            const int c = t - 1 - blocks;
            DriverEntry& d = drivers[static_cast<std::size_t>(c)];
            const bool item = c < items;
            d.Kind = item ? DriverKind::Item : DriverKind::Event;
            d.Index = item ? c + 1 : c - items + 1;
            if (const int i = item ? correlatedAt[static_cast<std::size_t>(c)] : -1; i >= 0) {
                withTotals[static_cast<std::size_t>(i)] = CentredProductOfRanks(
                    correlatedRanks[static_cast<std::size_t>(i)], ranks.data(), n);
                continue;
            }
            d.RankCorrelation =
                item ? CorrelationInOrder(itemOrders[static_cast<std::size_t>(c)], centred)
                     : CorrelationInSparseOrder(eventOrders[static_cast<std::size_t>(c - items)], n,
                                                ranks.data(), centred.Squares);
        }
    };
    rankAlongside(team, work, alongside);
    if (k > 0) {
        const RankCorrelationInBlocks::Result sums = achievedSums.Finish();
        if (achieved != nullptr)
            *achieved = sums.Matrix;
        for (int i = 0; i < k; ++i) {
            const double norms =
                std::sqrt(centred.Squares * sums.Squares[static_cast<std::size_t>(i)]);
            drivers[static_cast<std::size_t>(correlatedItems[static_cast<std::size_t>(i)] - 1)]
                .RankCorrelation =
                norms > 0 ? std::clamp(withTotals[static_cast<std::size_t>(i)] / norms, -1.0, 1.0)
                          : 0.0;
        }
    }
    finishDrivers(drivers, itemNames, eventNames);
    return drivers;
}

} // namespace orv
