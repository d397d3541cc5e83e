// What a run gives besides its totals and SimulationResult: the correlation
// matrices, each risk event's occurrences, every sample when they were asked
// to be kept, and the drivers, which are worked out when first asked for.
#pragma once

#include "CompactOrder.h"
#include "Correlation.h"
#include "EventSampling.h"
#include "FillLater.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class WorkerTeam;

struct CorrelationOutcome {
    std::vector<int> Items; // the correlated items (1-based), ascending; the matrices' order
    SquareMatrix Requested; // what the groups ask
    SquareMatrix Used;      // the nearest correlation matrix when Requested is not one
    SquareMatrix Achieved;  // the rank correlation of the samples as run
    bool Adjusted = false;  // Used differs from Requested
    double LargestChange = 0;
    int ChangedItemA = 0, ChangedItemB = 0; // the item numbers of the largest change
};

// "The correlations asked for are not consistent; the nearest consistent
// ones were used (the largest change: 0.1234 between items 2 and 5)." or ""
// when nothing was adjusted.
std::string CorrelationAdjustmentText(const CorrelationOutcome& outcome);

enum class DriverKind : std::uint8_t { Item, Event };

struct DriverEntry {
    DriverKind Kind = DriverKind::Item;
    int Index = 0; // 1-based item or event number
    std::string Description;
    double RankCorrelation = 0;        // Spearman's, of the samples with the totals
    double ContributionToVariance = 0; // percent: RankCorrelation^2 over the sum of all squares
};

using SampleColumns = FillLaterVector<double>;

// Every sample of a run, in iteration order.
struct RunSamples {
    int Iterations = 0;
    int ItemCount = 0;
    int EventCount = 0;
    SampleColumns Items;        // item j (0-based) of iteration i at j * Iterations + i
    SampleColumns Events;       // event e's impact (0 when it did not occur), likewise
    std::vector<double> Totals; // the total of iteration i

    const double* Item(int j) const {
        return Items.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(Iterations);
    }
    const double* Event(int e) const {
        return Events.data() + static_cast<std::size_t>(e) * static_cast<std::size_t>(Iterations);
    }
    double* Item(int j) {
        return Items.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(Iterations);
    }
    double* Event(int e) {
        return Events.data() + static_cast<std::size_t>(e) * static_cast<std::size_t>(Iterations);
    }
};

// Memory that a run no longer shows (the samples and row orders of the run
// before, the reordering's working memory), kept for the next run to write
// into, so that a rerun finds its memory ready.  Not a result: a copy of an
// outcome starts without it.
struct SpareMemory {
    RunSamples Samples;
    std::vector<double> Totals;
    std::vector<std::vector<int>> Orders;
    std::vector<CompactOrder> ItemOrders;
    // The extended column-wise run's orders, and each of its threads' working
    // memory for them: kept rather than let go at the end of the stage that
    // uses it, since letting go of memory while the run's threads are there
    // costs each of their processors a pause (here 3 ms of the largest run
    // on 15 threads), and after the run none.
    std::vector<SparseOrder> EventOrders;
    std::vector<RowOrderScratch> SortScratch;
    std::vector<SparseOrderScratch> SparseScratch;
    std::vector<CompactOrderScratch> CompactScratch;
    SortedColumns SortedSamples; // the correlated items' samples, each ascending
    CorrelationWork Correlation;

    SpareMemory() = default;
    SpareMemory(const SpareMemory&) {}
    SpareMemory& operator=(const SpareMemory&) {
        *this = SpareMemory();
        return *this;
    }
    SpareMemory(SpareMemory&&) noexcept = default;
    SpareMemory& operator=(SpareMemory&&) noexcept = default;
};

class RunOutcome {
public:
    bool HasCorrelation = false;
    std::vector<RiskEventOutcome> RiskEvents; // one per event, in event order
    // Every sample, when the run was asked to keep them (RunOptions::KeepSamples);
    // otherwise empty.
    RunSamples Samples;

    // The correlation matrices; Achieved is worked out with the drivers.
    const CorrelationOutcome& Correlation() const;
    // Every item and event with the rank correlation of its samples with the
    // totals, largest magnitude first.  Worked out on the first call from the
    // run's own samples (on all the run's threads), unless the run worked
    // them out already (RunOptions::Drivers).  Empty for an outcome without
    // a run, and for a run that was asked neither for its drivers nor to
    // keep its samples.
    const std::vector<DriverEntry>& Drivers() const;
    // Whether Drivers() has its answer ready (false: the first call ranks).
    bool DriversWorkedOut() const { return driversKnown_; }

private:
    friend struct RunPipeline; // Run.cpp

    void rankDrivers(const RunSamples& samples, WorkerTeam& team) const;

    mutable CorrelationOutcome correlation_;
    mutable std::vector<DriverEntry> drivers_;
    mutable bool driversKnown_ = true;
    int threads_ = 0;
    // What the drivers need besides the samples: the names, and each
    // correlated item's row order after the reordering.
    std::vector<std::string> itemNames_, eventNames_;
    std::vector<std::vector<int>> orders_;
    SpareMemory spare_;
};

} // namespace orv
