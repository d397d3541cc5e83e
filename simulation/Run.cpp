/*
 * Fills a ResultStore with simulated totals, sorts them, ranks the items by how far the expected
 * cost exceeds the likely one, and passes the sorted totals on for analysis. RunSimulation goes
 * through SampleTotals and then FinishRun; a callback that returns true ends either one as
 * stopped. Threads sample blocks of iterations into a scratch vector, each block starting from a
 * generator state reached by a jump, while the calling thread copies finished blocks to the store
 * in order. An iteration that needs extra draws interrupts this and is sampled alone, and a new
 * stretch starts after it.
 */
#include "Run.h"

#include "Analysis.h"
#include "ExtendedRound.h"
#include "Sampling.h"
#include "WorkerThreads.h"

#include "core/Real6.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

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

// How a stretch of iterations sampled in parallel ended.
struct Segment {
    enum class End : std::uint8_t { Completed, Stopped, Redraw } How = End::Completed;
    int At = 0; // Stopped: iterations stored; Redraw: the iteration to redo
};

// Samples iterations first .. n - 1 from `state` (the state at the start of
// iteration `first`) in blocks that any thread may take, and stores them in
// order, block after block, reporting each multiple of 100 as it is stored.
// Stops storing at the first iteration whose jump-ahead is invalid.
class ParallelSampler {
public:
    ParallelSampler(const SamplingPlan& plan, std::uint16_t n, ResultStore& store,
                    const RunCallback& callback, int threads, std::vector<double>& scratch)
        : plan_(plan), n_(n), store_(store), callback_(callback), threads_(threads),
          scratch_(scratch) {}

    Segment Run(int first, std::uint32_t state) {
        first_ = first;
        state_ = state;
        // Rounds up, so a remainder gets a block of its own: 1000 iterations from first = 0 give
        // (1000 + 399) / 400 = 3 blocks of 400, 400 and 200.
        blockCount_ = (n_ - first + kBlockIterations - 1) / kBlockIterations;
        nextBlock_.store(0);
        abort_.store(false);
        done_ = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(blockCount_));
        redraw_.assign(static_cast<std::size_t>(blockCount_), -1);
        for (int b = 0; b < blockCount_; ++b)
            done_[static_cast<std::size_t>(b)].store(0);

        // The calling thread samples too, hence one helper fewer than threads: 8 threads and 3
        // blocks give 2 helpers, one thread gives none. Being a local, the object joins its
        // helpers on each return below, before a later Run can replace done_ and redraw_.
        Workers workers(*this, std::min(threads_, blockCount_) - 1);
        for (int b = 0; b < blockCount_; ++b) {
            auto& flag = done_[static_cast<std::size_t>(b)];
            // Instead of idling, this thread takes further blocks while block b is pending. Once
            // computeNext has none left, b is in a helper's hands, and the helper's notify ends
            // the wait.
            while (flag.load(std::memory_order_acquire) == 0) {
                if (!computeNext()) // nothing left to take: wait for the block
                    flag.wait(0, std::memory_order_acquire);
            }
            const Segment s = store(b);
            // Blocks sampled beyond b are dropped: after a stop they are not wanted, and after a
            // redraw their start states no longer fit.
            if (s.How != Segment::End::Completed)
                return s;
        }
        return {Segment::End::Completed, n_};
    }

private:
    // Helper threads that take blocks until none is left; joined (after
    // telling them to stop taking more) when the segment ends in any way.
    class Workers {
    public:
        Workers(ParallelSampler& owner, int count)
            : owner_(owner), threads_(StartWorkerThreads(count, [this] {
                  while (owner_.computeNext()) {
                  }
              })) {}
        ~Workers() {
            // A helper looks at this flag between blocks, so the join waits for at most the block
            // it is working on.
            owner_.abort_.store(true);
            for (std::thread& t : threads_)
                t.join();
        }

    private:
        // Must stay declared before threads_: members are initialised in this order, and a helper
        // reads owner_ as soon as it starts.
        ParallelSampler& owner_;
        std::vector<std::thread> threads_;
    };

    // Takes the next block and samples it; false when none is left.
    bool computeNext() {
        if (abort_.load(std::memory_order_relaxed))
            return false;
        // Gives a block number to one thread alone. The counter runs on past blockCount_ as
        // further callers find nothing left, hence the >= test.
        const int b = nextBlock_.fetch_add(1);
        if (b >= blockCount_)
            return false;
        const int begin = first_ + b * kBlockIterations;
        const int count = std::min(kBlockIterations, static_cast<int>(n_) - begin);
        // The draws between the segment's start and this block: block 2 at 5 uniforms per
        // iteration begins 800 iterations on, so the jump is 4000 steps. This holds only while the
        // iterations before it use exactly the planned number of uniforms.
        const std::uint64_t steps =
            static_cast<std::uint64_t>(begin - first_) * plan_.UniformsPerIteration;
        const std::uint32_t state = LcgJump::Steps(steps).Apply(state_);
        // Blocks write separate stretches of scratch_, so no lock is needed. The stored value is
        // -1 or an offset within the block.
        redraw_[static_cast<std::size_t>(b)] =
            SampleIterations(plan_, state, count, scratch_.data() + begin);
        auto& flag = done_[static_cast<std::size_t>(b)];
        // Release makes the totals and the redraw entry visible to the thread that acquires the
        // flag; setting it earlier would let store() read unfinished totals.
        flag.store(1, std::memory_order_release);
        flag.notify_all();
        return true;
    }

    Segment store(int b) {
        const int begin = first_ + b * kBlockIterations;
        const int count = std::min(kBlockIterations, static_cast<int>(n_) - begin);
        const int redraw = redraw_[static_cast<std::size_t>(b)];
        // Turns the block offset into an iteration index: in the block starting at 400, redraw 37
        // gives end 437, so totals 400 .. 436 are stored and 437 is left to the caller.
        const int end = redraw >= 0 ? begin + redraw : begin + count;
        for (int k = begin; k < end; ++k) {
            store_.SetTotal(k, scratch_[static_cast<std::size_t>(k)]);
            const int i = k + 1;
            if (i % 100 == 0 && reportIteration(callback_, n_, i))
                return {Segment::End::Stopped, i};
        }
        if (redraw >= 0)
            return {Segment::End::Redraw, end};
        return {Segment::End::Completed, end};
    }

    const SamplingPlan& plan_;
    const std::uint16_t n_;
    ResultStore& store_;
    const RunCallback& callback_;
    const int threads_;
    std::vector<double>& scratch_;

    int first_ = 0;
    std::uint32_t state_ = 0;
    int blockCount_ = 0;
    std::atomic<int> nextBlock_{0};
    std::atomic<bool> abort_{false};
    std::unique_ptr<std::atomic<int>[]> done_;
    std::vector<int> redraw_;
};

int threadCount(const RunOptions& options) {
    if (options.Threads > 0)
        return options.Threads;
    const unsigned hw = std::thread::hardware_concurrency();
    return hw == 0 ? 1 : static_cast<int>(hw);
}

// Lomuto partition of lo .. hi around the total at lo: totals strictly below
// it are swapped, in order, to positions lo + 1, lo + 2, ...; then the pivot
// goes to the last of them.  Returns the pivot's position.  The swaps are
// written without branches but move exactly what the plain loop moves.
int partitionTotals(ResultStore& store, int lo, int hi) {
    const double pivot = store.GetTotal(lo);
    int m = lo;
    // Between steps, lo + 1 .. m hold totals below the pivot and m + 1 .. j - 1 the rest. When x
    // is not below, target is m and both writes put back what was there. Totals 5, 8, 3, 6 become
    // 5, 3, 8, 6 and, after the pivot's move, 3, 5, 8, 6 with m = 1.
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
    const SamplingPlan plan = MakeSamplingPlan(estimate);
    std::vector<double> scratch(n);
    ParallelSampler sampler(plan, n, store, callback, threadCount(options), scratch);
    const std::uint64_t perIteration = plan.UniformsPerIteration;
    int first = 0;
    std::uint32_t state = seed.State;
    while (first < n) {
        const Segment s = sampler.Run(first, state);
        const auto done = static_cast<std::uint64_t>(s.At - first);
        if (s.How == Segment::End::Completed) {
            seed.State = LcgJump::Steps(done * perIteration).Apply(state);
            return {false, n};
        }
        if (s.How == Segment::End::Stopped) {
            seed.State = LcgJump::Steps(done * perIteration).Apply(state);
            return {true, static_cast<std::uint16_t>(s.At)};
        }
        // A normal deviate of iteration s.At draws its first uniform again:
        // that iteration goes the plain way, and the rest starts afresh after it.
        RandomSeed here{LcgJump::Steps(done * perIteration).Apply(state)};
        // The plain sampler may draw more uniforms than planned, which is why the next segment
        // continues from here.State and not from a jump.
        store.SetTotal(s.At, sampleOneIteration(estimate, here));
        const int i = s.At + 1;
        // The segment ended before storing this iteration, so a multiple of 100 is reported here.
        if (i % 100 == 0 && reportIteration(callback, n, i)) {
            seed = here;
            return {true, static_cast<std::uint16_t>(i)};
        }
        first = i;
        state = here.State;
    }
    // Reached when the last iteration was itself a redrawn one, or when n is 0.
    seed.State = state;
    return {false, n};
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

RunStatus RunSimulation(const Estimate& estimate, const SimulationSettings& settings,
                        RandomSeed& seed, ResultStore& store, SimulationResult& result,
                        const RunCallback& callback, const RunOptions& options) {
    if (!settings.RunnableRanges() || estimate.ItemCount < 1)
        return RunStatus::NotRunnable;
    if (SampleTotals(estimate, settings.Iterations, seed, store, callback, options).Stopped)
        return RunStatus::Stopped;
    return FinishRun(estimate, settings, store, result, callback);
}

RunStatus FinishRun(const Estimate& estimate, const SimulationSettings& settings,
                    ResultStore& store, SimulationResult& result, const RunCallback& callback) {
    const std::uint16_t n = settings.Iterations;
    RunProgress done;
    done.Phase = RunPhase::SamplingDone;
    done.Iterations = n;
    done.IterationsCompleted = n;
    if (report(callback, done))
        return RunStatus::Stopped;
    std::int32_t sortCallCount = 0;
    if (!SortTotals(store, 0, n - 1, n, sortCallCount, callback))
        return RunStatus::Stopped;
    std::vector<SensitivityEntry> sensitivity = BuildSensitivity(estimate);
    if (!SortSensitivity(sensitivity, 0, static_cast<int>(sensitivity.size()) - 1, callback))
        return RunStatus::Stopped;
    // Collected in a local so that an overflow reported by AnalyzeResults cannot leave the
    // caller's result half replaced.
    SimulationResult fresh;
    if (!AnalyzeResults(store, n, settings.Classes, fresh))
        return RunStatus::Overflow;
    fresh.Sensitivity = std::move(sensitivity);
    result = std::move(fresh);
    return RunStatus::Completed;
}

} // namespace orv
