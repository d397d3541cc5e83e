// The drivers of a run: every item and event with the rank correlation
// (Spearman's, ties at their average rank) of its samples with the totals,
// and the achieved rank correlation matrix of the correlated items.
#pragma once

#include "CompactOrder.h"
#include "RunOutcome.h"
#include "WorkerThreads.h"

#include <functional>
#include <string>
#include <vector>

namespace orv {

// From the samples of a run (every item's and event's column and the
// iterations' totals).  `correlatedItems` (1-based) have their row orders
// after the reordering in `orders`, so their ranks need no sort.  With
// `achieved`, it gets the rank correlation matrix of the correlated items.
// The columns are ranked on all the team's threads; the result does not
// depend on their number.  Largest |RankCorrelation| first (ties in item,
// then event order); ContributionToVariance is each square over the sum of
// all the squares, in percent.  Empty below two iterations.
std::vector<DriverEntry>
RankDrivers(const RunSamples& samples, const std::vector<std::string>& itemNames,
            const std::vector<std::string>& eventNames, const std::vector<int>& correlatedItems,
            const std::vector<std::vector<int>>& orders, SquareMatrix* achieved, WorkerTeam& team);

// The same for a run of items alone that kept no column: each item's
// compact order (item order) and the iterations' totals.  The same figures
// as RankDrivers of the run's samples.
std::vector<DriverEntry> RankDriversInOrder(const std::vector<CompactOrder>& itemOrders,
                                            const std::vector<double>& totals,
                                            const std::vector<std::string>& itemNames,
                                            WorkerTeam& team);
// The same, with `alongside` run on the calling thread while the team's
// other threads rank (the calling thread then ranks what is left).
std::vector<DriverEntry> RankDriversInOrder(const std::vector<CompactOrder>& itemOrders,
                                            const std::vector<double>& totals,
                                            const std::vector<std::string>& itemNames,
                                            WorkerTeam& team,
                                            const std::function<void()>& alongside);

} // namespace orv
