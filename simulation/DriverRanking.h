// The drivers of a run: every item and event with the rank correlation
// (Spearman's, ties at their average rank) of its samples with the totals,
// and the achieved rank correlation matrix of the correlated items.
#pragma once

#include "CompactOrder.h"
#include "RowOrder.h"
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
// as RankDrivers of the run's samples.  `alongside`, if given, runs on the
// calling thread while the team's other threads rank (the calling thread
// then ranks what is left).
std::vector<DriverEntry> RankDriversInOrder(const std::vector<CompactOrder>& itemOrders,
                                            const std::vector<double>& totals,
                                            const std::vector<std::string>& itemNames,
                                            WorkerTeam& team,
                                            const std::function<void()>& alongside = {});

// Spearman's correlation of a column ordered by `order` with the totals,
// whose average ranks are `totalRanks` (n of them) and whose sum of squared
// deviations of the ranks from their mean is `totalSquares`, from the
// column's values other than 0 alone: the figure CorrelationOfRanks gives
// for the column's own average ranks.
double CorrelationInSparseOrder(const SparseOrder& order, int n, const float* totalRanks,
                                double totalSquares);

// The same for an extended run that kept no column: each correlated item's
// average ranks after the reordering, row by row (`correlatedRanks`, in the
// order of `correlatedItems`, 1-based), every other item's compact order
// (`itemOrders`, one per item in item order; the correlated items' are not
// read), each event's sparse order (`eventOrders`) and the iterations'
// totals.  With
// `achieved`, it gets the rank correlation matrix of the correlated items.
// The same figures as RankDrivers of the run's samples.  `alongside`, if
// given, runs on the calling thread while the team's other threads rank
// (as in RankDriversInOrder).
std::vector<DriverEntry> RankDriversOfRanks(
    const std::vector<int>& correlatedItems, const std::vector<const float*>& correlatedRanks,
    const std::vector<CompactOrder>& itemOrders, const std::vector<SparseOrder>& eventOrders,
    const std::vector<double>& totals, const std::vector<std::string>& itemNames,
    const std::vector<std::string>& eventNames, SquareMatrix* achieved, WorkerTeam& team,
    const std::function<void()>& alongside = {});

} // namespace orv
