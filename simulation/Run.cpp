#include "Run.h"

#include "Analysis.h"
#include "ColumnTotals.h"
#include "CompactOrder.h"
#include "Correlation.h"
#include "DriverRanking.h"
#include "EventSampling.h"
#include "ExtendedRound.h"
#include "LaneMath.h"
#include "RowOrder.h"
#include "Sampling.h"
#include "Streams.h"
#include "TargetClones.h"
#include "WorkerThreads.h"

#include "core/Numbers.h"
#include "core/Real6.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orv {
namespace {

bool report(const RunCallback& callback, const RunProgress& progress) {
    return callback && callback(progress);
}

// The gauge is a whole percentage rounded down: 300 of 700 gives 42. n must not be 0.
bool reportIteration(const RunCallback& callback, std::uint16_t n, int i) {
    RunProgress p;
    p.Phase = RunPhase::Sampling;
    p.Iterations = n;
    p.IterationsCompleted = static_cast<std::uint16_t>(i);
    p.Gauge = i * 100 / n;
    return report(callback, p);
}

// One iteration, item after item in line order.
double sampleOneIteration(const Estimate& estimate, RandomSeed& seed) {
    double total = 0;
    for (int line = 1; line <= estimate.ItemCount; ++line)
        total = RoundReal6(total + SampleItem(estimate.Item(line), seed));
    return total;
}

constexpr int kBlockIterations = 400; // a multiple of the lanes and of 100

// Where the program's generator stands at the start of iteration i: the
// items are sampled in segments, each a whole number of iterations of
// UniformsPerIteration draws from its start state.
struct GeneratorTrack {
    struct Segment {
        int First = 0;
        std::uint32_t State = 0;
    };
    std::vector<Segment> Segments;
    std::uint32_t PerIteration = 0;

    std::uint32_t StateAt(int i) const {
        const Segment* s = &Segments.front();
        for (const Segment& candidate : Segments)
            if (candidate.First <= i)
                s = &candidate;
        return LcgJump::Steps(static_cast<std::uint64_t>(i - s->First) * PerIteration)
            .Apply(s->State);
    }
};

// Told of iterations begin .. end - 1 as soon as they and every one before
// them are sampled; returns the iterations done when a stop was seen there,
// else -1.
using InOrder = std::function<int(int begin, int end)>;

// The items' samples of iterations 0 .. n - 1: each iteration's total into
// totals[i] and, with columns, item j's sample into columns[j * n + i].
// Blocks of iterations go to any thread of the team; the calling thread
// hands them on in order, sampling blocks itself while it waits.
class ItemSampler {
public:
    ItemSampler(const Estimate& estimate, int n, double* totals, double* columns, WorkerTeam& team)
        : estimate_(estimate), plan_(MakeSamplingPlan(estimate)), n_(n), totals_(totals),
          columns_(columns), team_(team) {
        track_.PerIteration = plan_.UniformsPerIteration;
    }

    struct Done {
        bool Stopped = false;
        int At = 0; // Stopped: the iterations done
    };

    // From the generator state `start`; `ready` may be empty.
    Done Run(std::uint32_t start, const InOrder& ready) {
        int first = 0;
        std::uint32_t state = start;
        while (first < n_) {
            track_.Segments.push_back({first, state});
            const Segment s = runSegment(first, state, ready);
            if (s.How == Segment::End::Completed) {
                state = jump(n_ - first).Apply(state);
                first = n_;
                break;
            }
            if (s.How == Segment::End::Stopped)
                return {true, s.At};
            // A normal deviate of iteration s.At draws its first uniform
            // again: that iteration goes the plain way, and the rest starts
            // afresh after it.
            const int at = s.At;
            RandomSeed here{jump(at - first).Apply(state)};
            track_.Segments.push_back({at, here.State});
            double total = 0;
            for (int line = 1; line <= estimate_.ItemCount; ++line) {
                const double x = SampleItem(estimate_.Item(line), here);
                if (columns_ != nullptr)
                    columns_[static_cast<std::size_t>(line - 1) * static_cast<std::size_t>(n_) +
                             static_cast<std::size_t>(at)] = x;
                total = RoundReal6(total + x);
            }
            totals_[at] = total;
            first = at + 1;
            state = here.State;
            track_.Segments.push_back({first, state});
            if (ready) {
                if (const int stop = ready(at, first); stop >= 0)
                    return {true, stop};
            }
        }
        track_.Segments.push_back({n_, state});
        return {false, n_};
    }

    const GeneratorTrack& Track() const { return track_; }

private:
    struct Segment {
        enum class End : std::uint8_t { Completed, Stopped, Redraw } How = End::Completed;
        int At = 0; // Stopped: iterations done; Redraw: the iteration to redo
    };

    LcgJump jump(int iterations) const {
        return LcgJump::Steps(static_cast<std::uint64_t>(iterations) * plan_.UniformsPerIteration);
    }

    // Iterations first .. n - 1 from `state`, the state at the start of
    // iteration `first`, up to the first iteration whose jump-ahead is
    // invalid.
    Segment runSegment(int first, std::uint32_t state, const InOrder& ready) {
        first_ = first;
        state_ = state;
        blockCount_ = (n_ - first + kBlockIterations - 1) / kBlockIterations;
        nextBlock_.store(0);
        abort_.store(false);
        done_ = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(blockCount_));
        redraw_.assign(static_cast<std::size_t>(blockCount_), -1);
        for (int b = 0; b < blockCount_; ++b)
            done_[static_cast<std::size_t>(b)].store(0);

        Segment outcome{Segment::End::Completed, n_};
        const std::function<void(int)> helper = [this](int) {
            while (computeNext()) {
            }
        };
        const std::function<void()> coordinator = [&] {
            for (int b = 0; b < blockCount_; ++b) {
                auto& flag = done_[static_cast<std::size_t>(b)];
                while (flag.load(std::memory_order_acquire) == 0) {
                    if (!computeNext()) // nothing left to take: wait for the block
                        flag.wait(0, std::memory_order_acquire);
                }
                const Segment s = deliver(b, ready);
                if (s.How != Segment::End::Completed) {
                    outcome = s;
                    break;
                }
            }
            abort_.store(true); // the helpers take no more blocks
        };
        team_.Together(helper, coordinator);
        return outcome;
    }

    // Takes the next block and samples it; false when none is left.
    bool computeNext() {
        if (abort_.load(std::memory_order_relaxed))
            return false;
        const int b = nextBlock_.fetch_add(1);
        if (b >= blockCount_)
            return false;
        const int begin = first_ + b * kBlockIterations;
        const int count = std::min(kBlockIterations, n_ - begin);
        const std::uint32_t state = jump(begin - first_).Apply(state_);
        redraw_[static_cast<std::size_t>(b)] =
            columns_ != nullptr
                ? SampleIterationsKeepingSamples(plan_, state, count, totals_ + begin,
                                                 columns_ + begin, static_cast<std::size_t>(n_))
                : SampleIterations(plan_, state, count, totals_ + begin);
        auto& flag = done_[static_cast<std::size_t>(b)];
        flag.store(1, std::memory_order_release);
        flag.notify_all();
        return true;
    }

    Segment deliver(int b, const InOrder& ready) {
        const int begin = first_ + b * kBlockIterations;
        const int count = std::min(kBlockIterations, n_ - begin);
        const int redraw = redraw_[static_cast<std::size_t>(b)];
        const int end = redraw >= 0 ? begin + redraw : begin + count;
        if (ready && end > begin) {
            if (const int stop = ready(begin, end); stop >= 0)
                return {Segment::End::Stopped, stop};
        }
        if (redraw >= 0)
            return {Segment::End::Redraw, end};
        return {Segment::End::Completed, end};
    }

    const Estimate& estimate_;
    const SamplingPlan plan_;
    const int n_;
    double* const totals_;
    double* const columns_;
    WorkerTeam& team_;
    GeneratorTrack track_;

    int first_ = 0;
    std::uint32_t state_ = 0;
    int blockCount_ = 0;
    std::atomic<int> nextBlock_{0};
    std::atomic<bool> abort_{false};
    std::unique_ptr<std::atomic<int>[]> done_;
    std::vector<int> redraw_;
};

// Stores totals[begin .. end - 1] at their positions, telling the callback
// of every 100th iteration; the iterations done at a stop, else -1.
int storeTotals(const double* totals, int begin, int end, std::uint16_t n, ResultStore& store,
                const RunCallback& callback) {
    for (int k = begin; k < end; ++k) {
        store.SetTotal(k, totals[k]);
        const int i = k + 1;
        if (i % 100 == 0 && reportIteration(callback, n, i))
            return i;
    }
    return -1;
}
// Lomuto partition of lo .. hi around the total at lo: totals strictly below
// it are swapped, in order, to positions lo + 1, lo + 2, ...; then the pivot
// goes to the last of them.  Returns the pivot's position.  The swaps are
// written without branches but move exactly what the plain loop moves.
int partitionTotals(ResultStore& store, int lo, int hi) {
    const double pivot = store.GetTotal(lo);
    int m = lo;
    for (int j = lo + 1; j <= hi; ++j) {
        const double x = store.GetTotal(j);
        const bool below = x < pivot;
        const int target = m + (below ? 1 : 0);
        const double y = store.GetTotal(target);
        store.SetTotal(j, below ? y : x);
        store.SetTotal(target, below ? x : y);
        m = target;
    }
    const double at = store.GetTotal(m);
    store.SetTotal(m, pivot);
    store.SetTotal(lo, at);
    return m;
}

int partitionSensitivity(std::vector<SensitivityEntry>& e, int lo, int hi) {
    const double pivot = e[static_cast<std::size_t>(lo)].ExpectedOverrun;
    int m = lo;
    for (int j = lo + 1; j <= hi; ++j) {
        // The strict comparison and these swaps fix the order of ties, which need not be line
        // order: overruns 2, 2, 3, 3 of items 1 .. 4 end, fully sorted, as items 4, 3, 1, 2.
        if (e[static_cast<std::size_t>(j)].ExpectedOverrun > pivot) {
            ++m;
            std::swap(e[static_cast<std::size_t>(m)], e[static_cast<std::size_t>(j)]);
        }
    }
    std::swap(e[static_cast<std::size_t>(lo)], e[static_cast<std::size_t>(m)]);
    return m;
}

} // namespace

SamplingOutcome SampleTotalsReference(const Estimate& estimate, std::uint16_t n, RandomSeed& seed,
                                      ResultStore& store, const RunCallback& callback) {
    n = std::min<std::uint16_t>(n, ResultStore::kCapacity);
    for (int i = 1; i <= n; ++i) {
        store.SetTotal(i - 1, sampleOneIteration(estimate, seed));
        if (i % 100 == 0 && reportIteration(callback, n, i))
            return {true, static_cast<std::uint16_t>(i)};
    }
    return {false, n};
}

SamplingOutcome SampleTotals(const Estimate& estimate, std::uint16_t n, RandomSeed& seed,
                             ResultStore& store, const RunCallback& callback,
                             const RunOptions& options) {
    n = std::min<std::uint16_t>(n, ResultStore::kCapacity);
    std::vector<double> totals(n);
    WorkerTeam team(ThreadsFor(options.Threads));
    ItemSampler sampler(estimate, n, totals.data(), nullptr, team);
    const ItemSampler::Done done = sampler.Run(seed.State, [&](int begin, int end) {
        return storeTotals(totals.data(), begin, end, n, store, callback);
    });
    seed.State = sampler.Track().StateAt(done.At);
    return {done.Stopped, static_cast<std::uint16_t>(done.At)};
}

bool SortTotals(ResultStore& store, int lo, int hi, std::uint16_t n, std::int32_t& sortCallCount,
                const RunCallback& callback) {
    while (lo < hi) {
        ++sortCallCount;
        RunProgress p;
        p.Phase = RunPhase::SortingTotals;
        p.Iterations = n;
        p.SortCallCount = sortCallCount;
        // Whole-number division of a 64-bit product: with n = 1001, the 500th range gives 500 *
        // 155 / 1000 = 77. For n = 1 the divisor would be 0.
        p.Gauge = n > 1 ? static_cast<int>(static_cast<std::int64_t>(sortCallCount) * 155 / (n - 1))
                        : 100;
        if (report(callback, p))
            return false;
        const int m = partitionTotals(store, lo, hi);
        // The two parts are independent: sorting them in either order gives
        // the same totals and enters the same ranges.
        if (m - lo < hi - m) {
            // The pivot at m is in its final place and belongs to neither part. On totals already
            // ascending m equals lo, so this call gets an empty range and returns at once, while
            // the loop shortens the range by one.
            if (!SortTotals(store, lo, m - 1, n, sortCallCount, callback))
                return false;
            lo = m + 1;
        } else {
            if (!SortTotals(store, m + 1, hi, n, sortCallCount, callback))
                return false;
            hi = m - 1;
        }
    }
    return true;
}

void SortTotalsUnreported(ResultStore& store, std::uint16_t n) {
    n = std::min<std::uint16_t>(n, ResultStore::kCapacity);
    // Without NaN, < is a strict weak order of the totals, so every ascending
    // order of them is the same sequence of values but among totals that
    // compare equal and differ in their bits: only -0 and +0.  So where no
    // total is NaN and the zeros have one sign, the rows' order puts the
    // values where the quicksort puts them.
    std::vector<double> totals(n);
    bool plusZero = false, minusZero = false, nan = false;
    for (int k = 0; k < n; ++k) {
        const double x = store.GetTotal(k);
        totals[static_cast<std::size_t>(k)] = x;
        if (x == 0) {
            plusZero = plusZero || !std::signbit(x);
            minusZero = minusZero || std::signbit(x);
        }
        nan = nan || x != x;
    }
    if (nan || (plusZero && minusZero)) {
        std::int32_t sortCallCount = 0;
        SortTotals(store, 0, n - 1, n, sortCallCount, {});
        return;
    }
    RowOrderScratch scratch;
    const int* order = RowOrderInScratch(totals.data(), n, scratch);
    for (int k = 0; k < n; ++k)
        store.SetTotal(k, totals[static_cast<std::size_t>(order[k])]);
}

std::vector<SensitivityEntry> BuildSensitivity(const Estimate& estimate) {
    std::vector<SensitivityEntry> entries;
    entries.reserve(static_cast<std::size_t>(std::max<int>(estimate.ItemCount, 0)));
    for (int i = 1; i <= estimate.ItemCount; ++i) {
        const CostItem& item = estimate.Item(i);
        // Taken in long double and rounded once, to the stored real.
        const long double overrun =
            static_cast<long double>(item.ExpectedCost) - static_cast<long double>(item.LikelyCost);
        entries.push_back({static_cast<std::int16_t>(i), RoundReal6(overrun)});
    }
    return entries;
}

bool SortSensitivity(std::vector<SensitivityEntry>& entries, int lo, int hi,
                     const RunCallback& callback) {
    while (lo < hi) {
        RunProgress p;
        p.Phase = RunPhase::SortingSensitivity;
        if (report(callback, p))
            return false;
        const int m = partitionSensitivity(entries, lo, hi);
        if (m - lo < hi - m) {
            if (!SortSensitivity(entries, lo, m - 1, callback))
                return false;
            lo = m + 1;
        } else {
            if (!SortSensitivity(entries, m + 1, hi, callback))
                return false;
            hi = m - 1;
        }
    }
    return true;
}

namespace {} // namespace

RunStatus FinishRun(const Estimate& estimate, const SimulationSettings& settings,
                    ResultStore& store, SimulationResult& result, const RunCallback& callback) {
    const std::uint16_t n = settings.Iterations;
    RunProgress done;
    done.Phase = RunPhase::SamplingDone;
    done.Iterations = n;
    done.IterationsCompleted = n;
    if (report(callback, done))
        return RunStatus::Stopped;
    // Without a callback nobody sees the sort's ranges, only its order.
    std::int32_t sortCallCount = 0;
    if (!callback)
        SortTotalsUnreported(store, n);
    else if (!SortTotals(store, 0, n - 1, n, sortCallCount, callback))
        return RunStatus::Stopped;
    std::vector<SensitivityEntry> sensitivity = BuildSensitivity(estimate);
    if (!SortSensitivity(sensitivity, 0, static_cast<int>(sensitivity.size()) - 1, callback))
        return RunStatus::Stopped;
    SimulationResult fresh;
    if (!AnalyzeResults(store, n, settings.Classes, fresh))
        return RunStatus::Overflow;
    fresh.Sensitivity = std::move(sensitivity);
    result = std::move(fresh);
    return RunStatus::Completed;
}

namespace {

// The target matrix of the groups into the outcome.
void aimCorrelationTarget(const EstimateExtensions& extensions, CorrelationOutcome& outcome) {
    const CorrelationTarget target = BuildCorrelationTarget(extensions.Correlations);
    outcome.Items = target.Items;
    outcome.Requested = target.Requested;
}

// The target's nearest correlation matrix when it is not one, into the
// outcome (which holds the target).
void aimCorrelationUsed(CorrelationOutcome& outcome) {
    const NearestCorrelation nearest = NearestCorrelationMatrix(outcome.Requested);
    outcome.Used = nearest.Matrix;
    outcome.Adjusted = nearest.Changed;
    outcome.LargestChange = nearest.LargestChange;
    if (nearest.Changed) {
        outcome.ChangedItemA = outcome.Items[static_cast<std::size_t>(nearest.Row)];
        outcome.ChangedItemB = outcome.Items[static_cast<std::size_t>(nearest.Column)];
    }
}

// The target matrix of the groups and its nearest correlation matrix when
// it is not one, into the outcome.
void aimCorrelation(const EstimateExtensions& extensions, CorrelationOutcome& outcome) {
    aimCorrelationTarget(extensions, outcome);
    aimCorrelationUsed(outcome);
}

std::uint64_t scoresStream(std::uint32_t start) {
    return StreamSeed(start, StreamPurpose::CorrelationScores, 0);
}

// Stage 2: the matrices aimed at, and the correlated items' columns
// reordered.
void correlate(const EstimateExtensions& extensions, std::uint32_t start, RunSamples& samples,
               CorrelationOutcome& outcome, std::vector<std::vector<int>>& orders,
               CorrelationWork& work, WorkerTeam& team) {
    aimCorrelation(extensions, outcome);
    const CorrelationTarget target{outcome.Items, outcome.Requested};
    std::vector<double*> columns;
    for (int item : target.Items)
        columns.push_back(samples.Item(item - 1));
    InduceRankCorrelation(columns, samples.Iterations, outcome.Used, scoresStream(start), &orders,
                          work, &team);
}

constexpr int kTotalLanes = 8;
using TotalLanes = lanes::VD<kTotalLanes>;

// totals[i] = the stored real of totals[i] + column[i], 8 rows at a time.
ORV_TARGET_CLONES void addColumn(double* totals, const double* column, int n) {
    int i = 0;
    for (; i + kTotalLanes <= n; i += kTotalLanes) {
        TotalLanes t, c;
        __builtin_memcpy(&t, totals + i, sizeof t);
        __builtin_memcpy(&c, column + i, sizeof c);
        t = lanes::RoundReal6<kTotalLanes>(t + c);
        __builtin_memcpy(totals + i, &t, sizeof t);
    }
    for (; i < n; ++i)
        totals[i] = RoundReal6(totals[i] + column[i]);
}

// Stage 4: the totals, per iteration the items' samples in item order (only
// when `fromItems`: else the totals hold the items' sums already, as the
// sampling left them), then the events' impacts in event order, rounded
// after each addition.  Blocks of rows on all threads.
void sumTotals(RunSamples& samples, bool fromItems, WorkerTeam& team) {
    constexpr int kRows = 2048; // a block's rows of every column stay in the cache
    const int n = samples.Iterations;
    double* totals = samples.Totals.data();
    team.ForEach((n + kRows - 1) / kRows, [&](int b, int) {
        const int first = b * kRows;
        const int count = std::min(kRows, n - first);
        if (fromItems) {
            std::fill(totals + first, totals + first + count, 0.0);
            for (int j = 0; j < samples.ItemCount; ++j)
                addColumn(totals + first, samples.Item(j) + first, count);
        }
        for (int e = 0; e < samples.EventCount; ++e)
            addColumn(totals + first, samples.Event(e) + first, count);
    });
}

// Stage 1 for a run of items alone whose drivers are wanted but none of its
// samples: the items shared out among the threads in item order, each
// item's column of all the iterations sampled by one thread, added to the
// totals in item order (ColumnTotals) and ranked into its compact order
// while it is at hand; no column outlives its ranking and its additions.
// Assumes no first uniform of 0 in the run (ZeroFirstUniformWithin).
void sampleColumnWise(const SamplingPlan& plan, std::uint32_t start, int n, double* totals,
                      std::vector<CompactOrder>& orders, WorkerTeam& team) {
    const int items = static_cast<int>(plan.Items.size());
    // The memory the threads fill is taken here, before they start: taken
    // by each thread as it goes, it has the threads queue for the process's
    // memory map.
    orders.resize(static_cast<std::size_t>(items));
    // One thread faults the orders' memory in as a few large pages; many
    // threads, each faulting in pages of its own orders as it goes, are
    // quicker with each order's memory apart.
    if (team.Size() == 1) {
        PlaceInOneBlock(orders, n);
    } else {
        for (CompactOrder& order : orders)
            order.Rows.reserve(static_cast<std::size_t>(n));
    }
    std::vector<CompactOrderScratch> scratch(static_cast<std::size_t>(team.Size()));
    for (CompactOrderScratch& s : scratch)
        s.Reserve(n);
    // A slot for each thread and two more, for columns done while an
    // earlier item is still being sampled.
    ColumnTotals sums(totals, n, items, team.Size() + 2);
    sums.MakeAll(team, [&](int j, double* column, int thread, const std::function<void()>& ready) {
        ColumnSpan span;
        SampleItemColumn(plan, static_cast<std::size_t>(j), start, n, column, span);
        ready();
        MakeCompactOrder(column, n, span, orders[static_cast<std::size_t>(j)],
                         scratch[static_cast<std::size_t>(thread)]);
    });
}

// Stages 1 to 4 for an extended run whose drivers are wanted but none of
// its samples, column by column as sampleColumnWise, the orders in memory
// kept for the next run (`memory`):
// 1. each correlated item's column sampled by one thread, sorted, its
//    samples kept in ascending order (memory.SortedSamples, four bytes a
//    sample) and its scores given in that order; beside them, the matrix
//    the groups' target leads to (correlation.Used, the rest of
//    correlation holding the target) and its factor for the mixing;
// 2. the scores mixed into M* (the whole matrix at once);
// 3, 4. every item and then every event made into a column and added to the
//    totals in that order (ColumnTotals): a correlated item's samples put in
//    the row order of its column of M*, another item's sampled, an event's
//    drawn; and ranked for the drivers while at hand: a correlated item's
//    average ranks written over its column of M*, another item's compact
//    order into memory.ItemOrders, an event's sparse order (its impacts
//    other than 0) into memory.EventOrders.
// Returns the correlated items' ranks.  The same totals, orders and ranks as
// the stages over the columns held whole.  Assumes no first uniform of 0 in
// the run (ZeroFirstUniformWithin) and groups of two items or more.
std::vector<const float*>
sampleExtendedColumnWise(const SamplingPlan& plan, const EstimateExtensions& extensions,
                         CorrelationOutcome& correlation, std::uint32_t start, int n,
                         double* totals, SpareMemory& memory, std::vector<RiskEventOutcome>& events,
                         WorkerTeam& team) {
    const int items = static_cast<int>(plan.Items.size());
    const int eventCount = static_cast<int>(extensions.RiskEvents.size());
    const int columns = items + eventCount;
    const int k = static_cast<int>(correlation.Items.size());
    const auto size = static_cast<std::size_t>(n);
    const auto threads = static_cast<std::size_t>(team.Size());
    // The memory the threads fill is taken before they start (see
    // sampleColumnWise).
    std::vector<RowOrderScratch>& sortScratch = memory.SortScratch;
    std::vector<SparseOrderScratch>& sparseScratch = memory.SparseScratch;
    std::vector<CompactOrderScratch>& orderScratch = memory.CompactScratch;
    sortScratch.resize(std::max(sortScratch.size(), threads));
    sparseScratch.resize(std::max(sparseScratch.size(), threads));
    orderScratch.resize(std::max(orderScratch.size(), threads));
    for (std::size_t t = 0; t < threads; ++t) {
        sortScratch[t].Reserve(n);
        sparseScratch[t].Reserve(eventCount > 0 ? n : 0);
        orderScratch[t].Reserve(k < items ? n : 0);
    }
    memory.ItemOrders.resize(static_cast<std::size_t>(items));
    memory.EventOrders.resize(static_cast<std::size_t>(eventCount));
    events.assign(static_cast<std::size_t>(eventCount), RiskEventOutcome());
    // A slot for each thread and two more (see sampleColumnWise); until the
    // first column is taken in stage 3, slot t is thread t's column.
    ColumnTotals sums(totals, n, columns, team.Size() + 2);

    // 1. The correlated items.
    std::vector<int> position(static_cast<std::size_t>(items), -1); // among the correlated
    for (int c = 0; c < k; ++c)
        position[static_cast<std::size_t>(correlation.Items[static_cast<std::size_t>(c)] - 1)] = c;
    SortedColumns& sorted = memory.SortedSamples;
    CorrelationWork& work = memory.Correlation;
    sorted.Reset(k, n, threads > 1);
    work.Scores.resize(size * static_cast<std::size_t>(k));
    if (threads > 1)
        KeepSmallPages(work.Scores);
    float* const m = work.Scores.data();
    if (k > 0) {
        const std::vector<float> scores = VanDerWaerdenScores(n, team);
        std::vector<char> constant(static_cast<std::size_t>(k), 0);
        ScoreFactor factor;
        team.ForEach(k + 1, [&](int task, int thread) {
            if (task == 0) { // taken first: what the samples do not change
                aimCorrelationUsed(correlation);
                factor = MakeScoreFactor(correlation.Used);
                return;
            }
            const int c = task - 1;
            const int item = correlation.Items[static_cast<std::size_t>(c)] - 1;
            double* column = sums.Column(thread);
            ColumnSpan span;
            SampleItemColumn(plan, static_cast<std::size_t>(item), start, n, column, span);
            const int* order =
                RowOrderInScratch(column, n, span, sortScratch[static_cast<std::size_t>(thread)]);
            if (span.Lowest > 0)
                sorted.Store(c, column, order, span.Differing);
            else
                sorted.Store(c, column, order);
            if (column[order[0]] != column[order[size - 1]])
                GiveScoresInOrder(order, scores, m + size * static_cast<std::size_t>(c));
            else
                constant[static_cast<std::size_t>(c)] = 1;
        });
        // 2. The reordering.
        ShuffleScores(m, n, constant, scores, scoresStream(start));
        MixScores(m, n, k, scores, correlation.Used, factor, work, team);
    }

    // 3 and 4.
    sums.MakeAll(team, [&](int t, double* column, int thread, const std::function<void()>& ready) {
        const auto own = static_cast<std::size_t>(thread);
        const int c = t < items ? position[static_cast<std::size_t>(t)] : -1;
        if (c >= 0) {
            float* mixed = m + size * static_cast<std::size_t>(c);
            const int* order = RowOrderInScratch(mixed, n, sortScratch[own]);
            // M*'s column is done with once ordered: its rows take the ranks.
            sorted.Reorder(c, order, column, mixed);
            ready();
        } else if (t < items) {
            ColumnSpan span;
            SampleItemColumn(plan, static_cast<std::size_t>(t), start, n, column, span);
            ready();
            MakeCompactOrder(column, n, span, memory.ItemOrders[static_cast<std::size_t>(t)],
                             orderScratch[own]);
        } else {
            const auto e = static_cast<std::size_t>(t - items);
            events[e] = SampleRiskEvent(extensions.RiskEvents, e, n, start, column);
            ready();
            MakeSparseOrder(column, n, memory.EventOrders[e], sparseScratch[own], sortScratch[own]);
        }
    });
    std::vector<const float*> ranks;
    for (int c = 0; c < k; ++c)
        ranks.push_back(m + size * static_cast<std::size_t>(c));
    return ranks;
}

// Stages 5 and 6 of a run sampled column by column from `start` (no first
// uniform of 0 in it): the totals stored in order, the generator left where
// the iterations done leave it, the sorts and the analysis.
RunStatus storeAndFinish(const Estimate& estimate, const SamplingPlan& plan, std::uint32_t start,
                         const SimulationSettings& settings, const std::vector<double>& totals,
                         RandomSeed& seed, ResultStore& store, SimulationResult& result,
                         const RunCallback& callback) {
    const std::uint16_t n = settings.Iterations;
    const auto stateAt = [&](int i) {
        return LcgJump::Steps(static_cast<std::uint64_t>(i) * plan.UniformsPerIteration)
            .Apply(start);
    };
    if (const int stop = storeTotals(totals.data(), 0, n, n, store, callback); stop >= 0) {
        seed.State = stateAt(stop);
        return RunStatus::Stopped;
    }
    seed.State = stateAt(n);
    return FinishRun(estimate, settings, store, result, callback);
}

} // namespace

void AddColumnRounded(double* totals, const double* column, int n) {
    addColumn(totals, column, n);
}

// The stages of one run, in order.  A friend of RunOutcome: it fills the
// outcome's own parts.
struct RunPipeline {
    static RunStatus Run(const Estimate& estimate, const EstimateExtensions& extensions,
                         const SimulationSettings& settings, RandomSeed& seed, ResultStore& store,
                         SimulationResult& result, RunOutcome& outcome, const RunCallback& callback,
                         const RunOptions& options) {
        if (!settings.RunnableRanges() || estimate.ItemCount < 1)
            return RunStatus::NotRunnable;
        const std::uint16_t n = settings.Iterations;
        const std::uint32_t start = seed.State;
        const bool correlated = !extensions.Correlations.empty();
        const int eventCount = static_cast<int>(extensions.RiskEvents.size());
        const bool samplesWanted = options.KeepSamples || options.Drivers;
        // The items' columns are needed by the reordering, the drivers and
        // the samples file; without them the sampling sums as it goes.
        const bool itemColumns = correlated || samplesWanted;
        // Without correlations or events the items' sums are the totals, and
        // they are stored as the sampling goes.
        const bool totalsAsSampled = !correlated && eventCount == 0;
        WorkerTeam team(ThreadsFor(options.Threads));
        // A run of items alone whose drivers are asked for and none of whose
        // samples: its items sampled column by column, each ranked and let
        // go (unless a first uniform of 0 shifts the draws: the sampling by
        // iterations knows where each iteration then starts).
        if (options.Drivers && !options.KeepSamples && totalsAsSampled) {
            const SamplingPlan plan = MakeSamplingPlan(estimate);
            if (!ZeroFirstUniformWithin(plan, start, n))
                return RunColumnWise(estimate, plan, settings, seed, store, result, outcome,
                                     callback, team);
        }

        // An extended run whose drivers are asked for and none of its
        // samples: each column made when its stage needs it, added to the
        // totals and ranked at once, and let go (as above, unless a first
        // uniform of 0 shifts the draws).
        if (options.Drivers && !options.KeepSamples &&
            std::none_of(extensions.Correlations.begin(), extensions.Correlations.end(),
                         [](const CorrelationGroup& g) { return g.Items.size() < 2; })) {
            const SamplingPlan plan = MakeSamplingPlan(estimate);
            if (!ZeroFirstUniformWithin(plan, start, n))
                return RunExtendedColumnWise(estimate, extensions, plan, settings, seed, store,
                                             result, outcome, callback, team);
        }

        // The memory of the run before the one shown; the one shown keeps its
        // own until this run completes and takes its place.
        SpareMemory spare = std::move(outcome.spare_);
        RunOutcome fresh;
        RunSamples& samples = fresh.Samples;
        samples = std::move(spare.Samples);
        samples.Iterations = n;
        samples.ItemCount = itemColumns ? estimate.ItemCount : 0;
        samples.EventCount = eventCount;
        // Every value is written by the stages below: the items' by the
        // sampling, the events' (0 where an event does not occur) by
        // SampleRiskEvents, the totals by the sampling and sumTotals.
        samples.Items.resize(static_cast<std::size_t>(n) *
                             static_cast<std::size_t>(samples.ItemCount));
        samples.Events.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(eventCount));
        samples.Totals.resize(n);
        const auto giveBack = [&] { outcome.spare_.Samples = std::move(samples); };

        // 1. The items.
        ItemSampler sampler(estimate, n, samples.Totals.data(),
                            itemColumns ? samples.Items.data() : nullptr, team);
        InOrder storing;
        if (totalsAsSampled)
            storing = [&](int begin, int end) {
                return storeTotals(samples.Totals.data(), begin, end, n, store, callback);
            };
        const ItemSampler::Done sampled = sampler.Run(start, storing);
        if (sampled.Stopped) {
            seed.State = sampler.Track().StateAt(sampled.At);
            giveBack();
            return RunStatus::Stopped;
        }

        // 2. The correlated items reordered.
        fresh.HasCorrelation = correlated;
        if (correlated) {
            fresh.orders_ = std::move(spare.Orders);
            correlate(extensions, start, samples, fresh.correlation_, fresh.orders_,
                      spare.Correlation, team);
        }

        // 3. The risk events.
        if (eventCount > 0)
            SampleRiskEvents(extensions.RiskEvents, n, start, samples.Events.data(),
                             fresh.RiskEvents, &team);

        // 4. The totals.
        if (correlated || eventCount > 0)
            sumTotals(samples, correlated, team);

        // 5. The totals stored in order.
        if (!totalsAsSampled) {
            if (const int stop = storeTotals(samples.Totals.data(), 0, n, n, store, callback);
                stop >= 0) {
                seed.State = sampler.Track().StateAt(stop);
                giveBack();
                return RunStatus::Stopped;
            }
        }
        seed.State = sampler.Track().StateAt(n);

        // 6. Sorts and analysis.
        const RunStatus status = FinishRun(estimate, settings, store, result, callback);
        if (status != RunStatus::Completed) {
            giveBack();
            return status;
        }

        // 7. The drivers, now or when first asked for.
        fresh.threads_ = options.Threads;
        if (samplesWanted) {
            for (int line = 1; line <= estimate.ItemCount; ++line)
                fresh.itemNames_.push_back(estimate.Item(line).Description);
            for (const RiskEvent& e : extensions.RiskEvents)
                fresh.eventNames_.push_back(e.Impact.Description);
        }
        fresh.driversKnown_ = !options.KeepSamples;
        if (options.Drivers)
            fresh.rankDrivers(samples, team);
        if (!options.KeepSamples) {
            spare.Samples = std::move(samples);
            samples = RunSamples();
        } else {
            spare.Samples = std::move(outcome.Samples);
        }
        takePlace(outcome, fresh, spare);
        return status;
    }

    // A completed run's outcome takes the place of the one shown, keeping
    // the memory that one no longer needs for the next run.
    static void takePlace(RunOutcome& outcome, RunOutcome& fresh, SpareMemory& spare) {
        if (spare.Orders.empty())
            spare.Orders = std::move(outcome.orders_);
        fresh.spare_ = std::move(spare);
        outcome = std::move(fresh);
    }

    // The run sampled column by column (stages 1 and 4 at once, 5 to 7 as
    // above), for a run of items alone with drivers and no samples kept.
    static RunStatus RunColumnWise(const Estimate& estimate, const SamplingPlan& plan,
                                   const SimulationSettings& settings, RandomSeed& seed,
                                   ResultStore& store, SimulationResult& result,
                                   RunOutcome& outcome, const RunCallback& callback,
                                   WorkerTeam& team);

    // The same for an extended run with drivers and no samples kept
    // (sampleExtendedColumnWise: stages 1 to 4).
    static RunStatus
    RunExtendedColumnWise(const Estimate& estimate, const EstimateExtensions& extensions,
                          const SamplingPlan& plan, const SimulationSettings& settings,
                          RandomSeed& seed, ResultStore& store, SimulationResult& result,
                          RunOutcome& outcome, const RunCallback& callback, WorkerTeam& team);
};

RunStatus RunPipeline::RunColumnWise(const Estimate& estimate, const SamplingPlan& plan,
                                     const SimulationSettings& settings, RandomSeed& seed,
                                     ResultStore& store, SimulationResult& result,
                                     RunOutcome& outcome, const RunCallback& callback,
                                     WorkerTeam& team) {
    const std::uint16_t n = settings.Iterations;
    const std::uint32_t start = seed.State;
    SpareMemory spare = std::move(outcome.spare_);
    RunOutcome fresh;
    RunSamples& samples = fresh.Samples;
    samples = std::move(spare.Samples);
    samples.Iterations = n;
    samples.ItemCount = 0;
    samples.EventCount = 0;
    samples.Totals.resize(n);
    std::vector<CompactOrder> orders = std::move(spare.ItemOrders);
    const auto giveBack = [&] {
        spare.Samples = std::move(samples);
        spare.ItemOrders = std::move(orders);
        outcome.spare_ = std::move(spare);
    };
    // 1 and 4. The items, their totals and their compact orders.
    sampleColumnWise(plan, start, n, samples.Totals.data(), orders, team);
    // 5 to 7. The totals stored in order, the sorts and the analysis on this
    // thread while the others work out the drivers (from the totals as
    // sampled, not as sorted).
    std::vector<std::string> names;
    for (int line = 1; line <= estimate.ItemCount; ++line)
        names.push_back(estimate.Item(line).Description);
    RunStatus status = RunStatus::Completed;
    std::vector<DriverEntry> drivers = RankDriversInOrder(orders, samples.Totals, names, team, [&] {
        status = storeAndFinish(estimate, plan, start, settings, samples.Totals, seed, store,
                                result, callback);
    });
    if (status != RunStatus::Completed) {
        giveBack();
        return status;
    }
    fresh.drivers_ = std::move(drivers);
    fresh.driversKnown_ = true;
    spare.Samples = std::move(samples);
    samples = RunSamples();
    spare.ItemOrders = std::move(orders);
    takePlace(outcome, fresh, spare);
    return status;
}

RunStatus RunPipeline::RunExtendedColumnWise(
    const Estimate& estimate, const EstimateExtensions& extensions, const SamplingPlan& plan,
    const SimulationSettings& settings, RandomSeed& seed, ResultStore& store,
    SimulationResult& result, RunOutcome& outcome, const RunCallback& callback, WorkerTeam& team) {
    const std::uint32_t start = seed.State;
    // The memory of the run before the one shown, as in Run; no sample is
    // kept, so the totals too are working memory.
    SpareMemory spare = std::move(outcome.spare_);
    std::vector<double>& totals = spare.Totals;
    totals.resize(settings.Iterations);
    RunOutcome fresh;
    fresh.HasCorrelation = !extensions.Correlations.empty();
    if (fresh.HasCorrelation) // the matrix used is worked out beside stage 1
        aimCorrelationTarget(extensions, fresh.correlation_);
    // 1 to 4. The items, the reordering, the events and the totals.
    const std::vector<const float*> ranks =
        sampleExtendedColumnWise(plan, extensions, fresh.correlation_, start, settings.Iterations,
                                 totals.data(), spare, fresh.RiskEvents, team);
    // 5 to 7. The totals stored in order, the sorts and the analysis on this
    // thread while the others work out the drivers (as in RunColumnWise).
    std::vector<std::string> itemNames, eventNames;
    for (int line = 1; line <= estimate.ItemCount; ++line)
        itemNames.push_back(estimate.Item(line).Description);
    for (const RiskEvent& e : extensions.RiskEvents)
        eventNames.push_back(e.Impact.Description);
    RunStatus status = RunStatus::Completed;
    std::vector<DriverEntry> drivers = RankDriversOfRanks(
        fresh.correlation_.Items, ranks, spare.ItemOrders, spare.EventOrders, totals, itemNames,
        eventNames, fresh.HasCorrelation ? &fresh.correlation_.Achieved : nullptr, team, [&] {
            status = storeAndFinish(estimate, plan, start, settings, totals, seed, store, result,
                                    callback);
        });
    if (status != RunStatus::Completed) {
        outcome.spare_ = std::move(spare);
        return status;
    }
    fresh.drivers_ = std::move(drivers);
    fresh.driversKnown_ = true;
    if (spare.Samples.Items.empty())
        spare.Samples = std::move(outcome.Samples);
    takePlace(outcome, fresh, spare);
    return status;
}

std::string CorrelationAdjustmentText(const CorrelationOutcome& o) {
    if (!o.Adjusted)
        return {};
    return "The correlations asked for are not consistent; the nearest consistent ones were used "
           "(the largest change: " +
           FormatNumber(o.LargestChange, 0, 4, 4, true) + " between items " +
           std::to_string(o.ChangedItemA) + " and " + std::to_string(o.ChangedItemB) + ").";
}

const CorrelationOutcome& RunOutcome::Correlation() const {
    if (!driversKnown_ && HasCorrelation) {
        WorkerTeam team(ThreadsFor(threads_));
        rankDrivers(Samples, team);
    }
    return correlation_;
}

const std::vector<DriverEntry>& RunOutcome::Drivers() const {
    if (!driversKnown_) {
        WorkerTeam team(ThreadsFor(threads_));
        rankDrivers(Samples, team);
    }
    return drivers_;
}

void RunOutcome::rankDrivers(const RunSamples& samples, WorkerTeam& team) const {
    drivers_ = RankDrivers(samples, itemNames_, eventNames_, correlation_.Items, orders_,
                           HasCorrelation ? &correlation_.Achieved : nullptr, team);
    driversKnown_ = true;
}

RunStatus RunSimulation(const Estimate& estimate, const EstimateExtensions& extensions,
                        const SimulationSettings& settings, RandomSeed& seed, ResultStore& store,
                        SimulationResult& result, RunOutcome& outcome, const RunCallback& callback,
                        const RunOptions& options) {
    return RunPipeline::Run(estimate, extensions, settings, seed, store, result, outcome, callback,
                            options);
}

RunStatus RunSimulation(const Estimate& estimate, const SimulationSettings& settings,
                        RandomSeed& seed, ResultStore& store, SimulationResult& result,
                        const RunCallback& callback, const RunOptions& options) {
    RunOutcome outcome;
    RunOptions itemsAlone = options;
    itemsAlone.KeepSamples = false;
    itemsAlone.Drivers = false;
    return RunPipeline::Run(estimate, {}, settings, seed, store, result, outcome, callback,
                            itemsAlone);
}

} // namespace orv
