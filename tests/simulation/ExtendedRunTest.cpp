#include "simulation/Run.h"

#include "simulation/SampleMath.h"
#include "simulation/Sampling.h"
#include "simulation/Streams.h"

#include "TestEstimates.h"
#include "TestRuns.h"

#include "core/Real6.h"
#include "distributions/Distributions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

using test::MixedEstimate;
using test::RunOf;
using test::Totals;

SimulationSettings Settings(std::uint16_t iterations) {
    SimulationSettings s;
    s.Iterations = iterations;
    s.Classes = 20;
    return s;
}

// Copies the samples so that they can be sorted without touching the outcome. n may not exceed the
// iterations of the run.
std::vector<double> Column(const double* values, int n) {
    return std::vector<double>(values, values + n);
}

RiskEvent Event(double probability, double low, double likely, double high) {
    RiskEvent e;
    e.Probability = probability;
    e.Impact = test::Triangular(low, likely, high);
    e.Impact.Description = "Event";
    e.Impact.ExpectedCost = ComputeExpectedCost(e.Impact);
    return e;
}

// Every sample kept and the drivers worked out with the run.
RunOptions Everything() {
    RunOptions o;
    o.KeepSamples = true;
    o.Drivers = true;
    return o;
}

RunOf Extended(const Estimate& e, const EstimateExtensions& x, std::uint16_t n, std::uint32_t start,
               const RunCallback& callback = {}) {
    return test::RunFrom(e, x, n, start, Everything(), callback);
}

TEST(ExtendedRun, WithoutExtensionsItIsThePlainRun) {
    const Estimate e = MixedEstimate(30);
    for (std::uint32_t start : {1000u, 0x8000'0000u - 134775813u * 5u}) {
        ResultStore plain;
        RandomSeed plainSeed{start};
        SimulationResult plainResult;
        ASSERT_EQ(RunSimulation(e, Settings(5000), plainSeed, plain, plainResult, {}),
                  RunStatus::Completed);
        const RunOf r = Extended(e, {}, 5000, start);
        ASSERT_EQ(r.Status, RunStatus::Completed);
        EXPECT_EQ(r.SortedTotals, Totals(plain, 5000));
        EXPECT_EQ(r.Seed, plainSeed);
        EXPECT_EQ(r.Result.Mean, plainResult.Mean);
        EXPECT_EQ(r.Result.CumulativeCosts, plainResult.CumulativeCosts);
        // The kept samples are the run's: their totals, in iteration order,
        // are the plain loop's.
        ResultStore reference;
        RandomSeed referenceSeed{start};
        SampleTotalsReference(e, 5000, referenceSeed, reference, {});
        EXPECT_EQ(r.Outcome.Samples.Totals, Totals(reference, 5000));
        EXPECT_EQ(r.Outcome.Drivers().size(), 30u);
        // Asked for nothing, a run keeps nothing; asked to keep its samples,
        // it ranks the drivers when they are first asked for, as the run
        // that ranked them itself.
        ResultStore again;
        RandomSeed seed{start};
        SimulationResult result;
        RunOutcome bare;
        RunSimulation(e, {}, Settings(5000), seed, again, result, bare, {});
        EXPECT_TRUE(bare.Drivers().empty());
        EXPECT_TRUE(bare.Samples.Items.empty());
        RunOptions keep;
        keep.KeepSamples = true;
        RunOutcome later;
        seed = {start};
        RunSimulation(e, {}, Settings(5000), seed, again, result, later, {}, keep);
        ASSERT_EQ(later.Drivers().size(), r.Outcome.Drivers().size());
        for (std::size_t d = 0; d < later.Drivers().size(); ++d) {
            EXPECT_EQ(later.Drivers()[d].Index, r.Outcome.Drivers()[d].Index);
            EXPECT_EQ(later.Drivers()[d].RankCorrelation, r.Outcome.Drivers()[d].RankCorrelation);
        }
    }
}

TEST(ExtendedRun, EventsLeaveTheItemsSamplesAndEachOthersDraws) {
    const Estimate e = MixedEstimate(12);
    // A start state that meets a zero first uniform inside the run.
    const std::uint32_t start = LcgJump::Steps((1ull << 32) - 700).Apply(0x8000'0000u);
    const RunOf plain = Extended(e, {}, 2000, start);
    EstimateExtensions one;
    one.RiskEvents = {Event(0.3, 10, 20, 40)};
    const RunOf withOne = Extended(e, one, 2000, start);
    EstimateExtensions two = one;
    two.RiskEvents.push_back(Event(0.6, 100, 150, 300));
    const RunOf withTwo = Extended(e, two, 2000, start);
    EstimateExtensions changed = two;
    changed.RiskEvents[1] = Event(0.9, 5, 6, 7);
    const RunOf withChanged = Extended(e, changed, 2000, start);

    // Events draw from streams of their own, so adding or changing one may move neither the item
    // samples nor the generator's end state. Event 0 is the same in the three runs, whatever
    // follows it.
    for (const RunOf* r : {&withOne, &withTwo, &withChanged}) {
        EXPECT_EQ(r->Outcome.Samples.Items, plain.Outcome.Samples.Items);
        EXPECT_EQ(r->Seed, plain.Seed);
        EXPECT_EQ(Column(r->Outcome.Samples.Event(0), 2000),
                  Column(withOne.Outcome.Samples.Event(0), 2000));
    }
    // Totals: items in order, then the events, rounded after each addition.
    for (int i = 0; i < 2000; ++i) {
        // The plain run's total serves as the items' part, since withTwo has the same item samples
        // and adds its events last.
        double total = plain.Outcome.Samples.Totals[static_cast<std::size_t>(i)];
        for (int ev = 0; ev < 2; ++ev)
            total = RoundReal6(total + withTwo.Outcome.Samples.Event(ev)[i]);
        ASSERT_EQ(withTwo.Outcome.Samples.Totals[static_cast<std::size_t>(i)], total) << i;
    }
    std::vector<double> sorted = withTwo.Outcome.Samples.Totals;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(withTwo.SortedTotals, sorted);
}

TEST(ExtendedRun, ItemSamplesFollowThePlainLoopAroundAZeroFirstUniform) {
    const Estimate e = test::EstimateOf({test::Triangular(80, 100, 150), test::Normal(60, 100),
                                         test::LogNormal(80, 100, 150, 3.897, 0.2843, 54.58)});
    EstimateExtensions withEvent;
    withEvent.RiskEvents = {Event(0.5, 1, 2, 3)};
    // Five uniforms per iteration: the normal's first is draw 5r + 2 and the
    // lognormal's first is draw 5r + 4 of iteration r.
    for (std::uint64_t draw : {2ull, 5ull * 99 + 2, 5ull * 800 + 4, 5ull * 1999 + 4}) {
        SCOPED_TRACE(draw);
        const std::uint32_t start = LcgJump::Steps((1ull << 32) - draw).Apply(0x8000'0000u);
        ResultStore reference;
        RandomSeed referenceSeed{start};
        SampleTotalsReference(e, 2000, referenceSeed, reference, {});
        for (const EstimateExtensions* x :
             {&withEvent, static_cast<EstimateExtensions*>(nullptr)}) {
            const RunOf r = Extended(e, x ? *x : EstimateExtensions{}, 2000, start);
            EXPECT_EQ(r.Seed, referenceSeed);
            // Adds up the items alone, rounding after each addition as the plain loop does. The
            // event is left out because the reference has none.
            std::vector<double> itemTotals(2000, 0.0);
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 2000; ++i)
                    itemTotals[static_cast<std::size_t>(i)] = RoundReal6(
                        itemTotals[static_cast<std::size_t>(i)] + r.Outcome.Samples.Item(j)[i]);
            EXPECT_EQ(itemTotals, Totals(reference, 2000));
        }
    }
}

TEST(ExtendedRun, EventOccurrencesLieWithinBinomialBounds) {
    const Estimate e = MixedEstimate(3);
    EstimateExtensions x;
    const double probabilities[] = {0.02, 0.25, 0.5, 0.9, 1};
    for (double p : probabilities)
        x.RiskEvents.push_back(Event(p, 100, 200, 600));
    const int n = 40000;
    const RunOf r = Extended(e, x, n, 77);
    ASSERT_EQ(r.Outcome.RiskEvents.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        const double p = probabilities[k];
        SCOPED_TRACE(p);
        // Occurrences are binomial. For p = 0.02 the count is 800 with a standard deviation of 28,
        // so the bound is 126 either way; for p = 1 it shrinks to 1e-9, which means exactly n. The
        // mean impact is taken over occurrences, so its bound narrows with sqrt(n * p).
        const double sd = std::sqrt(n * p * (1 - p));
        EXPECT_NEAR(r.Outcome.RiskEvents[k].Occurrences, n * p, 4.5 * sd + 1e-9);
        // The mean impact of a triangular 100 / 200 / 600 is 300, spread 108.
        EXPECT_NEAR(r.Outcome.RiskEvents[k].MeanImpact, 300, 4.5 * 108 / std::sqrt(n * p));
    }
    EXPECT_EQ(r.Outcome.RiskEvents[4].Occurrences, n);
}

// Event e's impacts drawn one iteration at a time from its stream: the
// occurrence uniform, then the impact's, whether it occurs or not.
std::vector<double> ImpactsDrawnOneByOne(const RiskEvent& event, std::uint32_t start,
                                         std::uint64_t e, int n, std::int32_t& occurrences) {
    const SamplingItem item = MakeSamplingItem(event.Impact);
    SplitMix64 stream(StreamSeed(start, StreamPurpose::RiskEvent, e));
    std::vector<double> impacts(static_cast<std::size_t>(n), 0.0);
    occurrences = 0;
    for (int i = 0; i < n; ++i) {
        const bool occurs = stream.Uniform() < event.Probability;
        // A constant impact keeps item.A and takes no uniform of its own, so its stream moves by
        // one draw per iteration, against two for a triangular and three for the normal shapes.
        double x = item.A;
        if (item.Type == SamplingItem::Kind::Triangular) {
            x = lanes::TriangularSample<1>(item, lanes::Splat<1>(stream.Uniform()))[0];
        } else if (item.Type != SamplingItem::Kind::Constant) {
            // Initialisers in one declaration are evaluated from left to right, so u1 is drawn
            // first. As arguments of a single call the draws would have no fixed order.
            const double u1 = stream.Uniform(), u2 = stream.Uniform();
            const auto z = lanes::NormalFromUniforms<1>(lanes::Splat<1>(u1), lanes::Splat<1>(u2));
            x = item.Type == SamplingItem::Kind::Normal ? lanes::NormalSample<1>(item, z)[0]
                                                        : lanes::LogNormalSample<1>(item, z)[0];
        }
        // The impact has been drawn by now even if the event does not occur; otherwise the
        // stream's position would depend on what happened in earlier iterations.
        if (occurs) {
            impacts[static_cast<std::size_t>(i)] = RoundReal6(x);
            ++occurrences;
        }
    }
    return impacts;
}

// Every shape of impact, and a normal one clipped at 0 about half the time:
// an occurrence whose impact is 0 still counts as one.
TEST(ExtendedRun, EventImpactsAreTheStreamsDrawsOneIterationAtATime) {
    const Estimate e = MixedEstimate(4);
    EstimateExtensions x;
    x.RiskEvents = {Event(0.3, 100, 200, 600),
                    {0.7, test::Normal(1000, 2000)},
                    {0.45, test::LogNormal(80, 100, 150, std::log(49.25), 0.2843, 54.58)},
                    Event(0.2, 50, 50, 50),
                    {1, test::Normal(-3000, 0)}};
    const int n = 2503; // not a whole number of lane groups or blocks
    const RunOf r = Extended(e, x, n, 4321);
    ASSERT_EQ(r.Outcome.RiskEvents.size(), x.RiskEvents.size());
    for (std::size_t k = 0; k < x.RiskEvents.size(); ++k) {
        SCOPED_TRACE(k);
        std::int32_t occurrences = 0;
        const std::vector<double> expected =
            ImpactsDrawnOneByOne(x.RiskEvents[k], 4321, k, n, occurrences);
        EXPECT_EQ(Column(r.Outcome.Samples.Event(static_cast<int>(k)), n), expected);
        EXPECT_EQ(r.Outcome.RiskEvents[k].Occurrences, occurrences);
    }
    EXPECT_EQ(r.Outcome.RiskEvents[4].Occurrences, n);
    const double* clipped = r.Outcome.Samples.Event(4);
    // The event has probability 1, so a zero here comes from the clipping and not from a missed
    // occurrence. About 1250 are expected, well above n / 4 = 625.
    EXPECT_GT(std::count(clipped, clipped + n, 0.0), n / 4);
}

struct CorrelationCase {
    double pair;  // items 1 and 2
    double group; // items 3, 5, 6
};

TEST(ExtendedRun, AchievedRankCorrelationsLieNearTheTarget) {
    const Estimate e = MixedEstimate(7); // item 4 is a constant
    const CorrelationCase cases[] = {{-0.5, 0.3}, {0, 0.6}, {0.3, 0.95}, {0.95, 0.5}, {-0.3, 0}};
    for (const CorrelationCase& c : cases) {
        SCOPED_TRACE(c.pair);
        SCOPED_TRACE(c.group);
        EstimateExtensions x;
        x.Correlations = {{{1, 2}, c.pair}, {{3, 5, 6}, c.group}};
        const RunOf r = Extended(e, x, 40000, 1234);
        const CorrelationOutcome& o = r.Outcome.Correlation();
        ASSERT_EQ(o.Items, (std::vector<int>{1, 2, 3, 5, 6}));
        EXPECT_FALSE(o.Adjusted);
        double bias = 0;
        int pairs = 0;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                EXPECT_NEAR(o.Achieved.At(i, j), o.Requested.At(i, j), 0.03) << i << "," << j;
                if (i != j && o.Requested.At(i, j) != 0) {
                    bias += std::fabs(o.Achieved.At(i, j)) - std::fabs(o.Requested.At(i, j));
                    ++pairs;
                }
            }
        // Not short of the target on average, as normal scores aimed at the
        // coefficients themselves would leave it (by 0.017 at 0.5).
        ASSERT_GT(pairs, 0);
        EXPECT_NEAR(bias / pairs, 0, 0.004);
        // Reordering keeps each item's samples and the generator's course.
        const RunOf plain = Extended(e, {}, 40000, 1234);
        for (int j = 0; j < 7; ++j) {
            std::vector<double> a = Column(r.Outcome.Samples.Item(j), 40000);
            std::vector<double> b = Column(plain.Outcome.Samples.Item(j), 40000);
            if (j == 3 || j == 6) {
                EXPECT_EQ(a, b); // not correlated: as drawn
            }
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b);
        }
        EXPECT_EQ(r.Seed, plain.Seed);
    }
}

// A constant item has no order of its own to give its scores; in a group it
// takes a random one and leaves the others' correlation as asked.
TEST(ExtendedRun, AConstantItemInAGroupLeavesTheOthersCorrelated) {
    const Estimate e = MixedEstimate(7); // item 4 is a constant
    EstimateExtensions x;
    x.Correlations = {{{3, 4, 5, 6}, 0.6}};
    const RunOf r = Extended(e, x, 40000, 77);
    ASSERT_EQ(r.Status, RunStatus::Completed);
    const CorrelationOutcome& o = r.Outcome.Correlation();
    ASSERT_EQ(o.Items, (std::vector<int>{3, 4, 5, 6}));
    for (int i : {0, 2, 3})
        for (int j : {0, 2, 3}) {
            if (i != j) {
                EXPECT_NEAR(o.Achieved.At(i, j), 0.6, 0.03) << i << "," << j;
            }
        }
    for (int j : {0, 2, 3})
        EXPECT_EQ(o.Achieved.At(1, j), 0); // no spread, no correlation
    const RunOf plain = Extended(e, {}, 40000, 77);
    EXPECT_EQ(Column(r.Outcome.Samples.Item(3), 40000),
              Column(plain.Outcome.Samples.Item(3), 40000));
}

TEST(ExtendedRun, AnInconsistentTargetIsReplacedByTheNearestAndReached) {
    const Estimate e = MixedEstimate(3);
    EstimateExtensions x;
    x.Correlations = {{{1, 2}, 0.9}, {{2, 3}, 0.9}, {{1, 3}, -0.9}};
    const RunOf r = Extended(e, x, 40000, 5);
    const CorrelationOutcome& o = r.Outcome.Correlation();
    ASSERT_TRUE(o.Adjusted);
    EXPECT_GT(o.LargestChange, 0.3);
    EXPECT_EQ(
        CorrelationAdjustmentText(o).rfind("The correlations asked for are not consistent", 0), 0u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(o.Used.At(i, i), 1);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(o.Achieved.At(i, j), o.Used.At(i, j), 0.03) << i << "," << j;
    }
}

// Targets no correlation matrix can have: the nearest is used, and the
// ranks reach it as closely as valid targets are reached (normal scores
// alone leave three items at -0.5 each at -0.483: their rank correlation
// cannot pass (6 / pi) asin(-1/4)).
TEST(ExtendedRun, TheRanksReachTheNearestMatrixOfAnInconsistentTarget) {
    const Estimate e = MixedEstimate(9);
    struct Target {
        const char* name;
        std::vector<CorrelationGroup> groups;
    };
    const Target targets[] = {
        {"three items at -0.6", {{{1, 2, 3}, -0.6}}},
        {"a pair against two others", {{{1, 2}, 0.9}, {{2, 3}, 0.9}, {{1, 3}, -0.9}}},
        {"five items, mixed",
         {{{1, 2, 5}, 0.8}, {{3, 6}, 0.7}, {{1, 3}, -0.7}, {{2, 6}, -0.8}, {{5, 6}, 0.6}}},
        {"four at -0.4 and two of them with a fifth",
         {{{1, 2, 3, 5}, -0.4}, {{6, 1}, 0.9}, {{6, 2}, 0.9}}},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        EstimateExtensions x;
        x.Correlations = t.groups;
        const RunOf r = Extended(e, x, 40000, 31);
        const CorrelationOutcome& o = r.Outcome.Correlation();
        ASSERT_TRUE(o.Adjusted);
        double gap = 0;
        int pairs = 0;
        for (int i = 0; i < o.Used.Size; ++i)
            for (int j = i + 1; j < o.Used.Size; ++j) {
                gap += std::fabs(o.Achieved.At(i, j) - o.Used.At(i, j));
                ++pairs;
            }
        EXPECT_LT(gap / pairs, 0.005);
    }
    EstimateExtensions three;
    three.Correlations = {{{1, 2, 3}, -0.6}};
    const RunOf run = Extended(e, three, 40000, 31);
    const CorrelationOutcome& o = run.Outcome.Correlation();
    EXPECT_NEAR(o.Used.At(0, 1), -0.5, 1e-6);
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_NEAR(o.Achieved.At(i, j), -0.5, 0.005) << i << "," << j;
}

TEST(ExtendedRun, TwoIdenticalItemsAtOneMoveInStep) {
    const CostItem item = test::Triangular(80, 100, 150);
    const Estimate e = test::EstimateOf({item, item});
    EstimateExtensions x;
    x.Correlations = {{{1, 2}, 1.0}};
    const int n = 40000;
    const RunOf r = Extended(e, x, n, 31);
    std::vector<double> a = Column(r.Outcome.Samples.Item(0), n);
    std::vector<double> b = Column(r.Outcome.Samples.Item(1), n);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    // The k-th smallest total is the sum of the k-th smallest samples.
    for (int k = 0; k < n; ++k)
        ASSERT_EQ(r.SortedTotals[static_cast<std::size_t>(k)],
                  RoundReal6(a[static_cast<std::size_t>(k)] + b[static_cast<std::size_t>(k)]))
            << k;
    ASSERT_EQ(r.Outcome.Drivers().size(), 2u);
    EXPECT_NEAR(r.Outcome.Drivers()[0].RankCorrelation, 1, 1e-9);
    EXPECT_NEAR(r.Outcome.Drivers()[0].ContributionToVariance, 50, 1e-6);
}

TEST(ExtendedRun, DriversRankTheLargestInfluenceFirst) {
    const Estimate e =
        test::EstimateOf({test::Triangular(1, 2, 3), test::Triangular(500, 1000, 4000),
                          test::Triangular(50, 100, 200)});
    EstimateExtensions x;
    x.RiskEvents = {Event(0.5, 1000, 2000, 3000)};
    const RunOf r = Extended(e, x, 10000, 8);
    ASSERT_EQ(r.Outcome.Drivers().size(), 4u);
    EXPECT_EQ(r.Outcome.Drivers()[0].Kind, DriverKind::Event);
    EXPECT_EQ(r.Outcome.Drivers()[1].Index, 2);
    EXPECT_EQ(r.Outcome.Drivers()[3].Index, 1);
    double sum = 0;
    for (const DriverEntry& d : r.Outcome.Drivers())
        sum += d.ContributionToVariance;
    EXPECT_NEAR(sum, 100, 1e-9);
}

TEST(ExtendedRun, AStopLeavesTheGeneratorWhereThePlainRunWould) {
    const Estimate e = MixedEstimate(10);
    EstimateExtensions x;
    x.RiskEvents = {Event(0.5, 1, 2, 3)};
    x.Correlations = {{{1, 2, 3}, 0.5}};
    ResultStore reference;
    RandomSeed referenceSeed{99};
    SampleTotalsReference(e, 300, referenceSeed, reference, {});
    RunOptions driversAlone;
    driversAlone.Drivers = true;
    for (const RunOptions& options : {Everything(), driversAlone}) {
        int calls = 0;
        const RunOf r = test::RunFrom(e, x, 5000, 99, options, [&calls](const RunProgress& p) {
            ++calls;
            return p.Phase == RunPhase::Sampling && p.IterationsCompleted == 300;
        });
        EXPECT_EQ(r.Status, RunStatus::Stopped);
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(r.Seed, referenceSeed);
        EXPECT_TRUE(r.Outcome.Drivers().empty());
    }
}

// An extended run that keeps no sample (its columns made, added and ranked
// one at a time) gives what the run that keeps them all gives, to the bit:
// the totals, the generator, the analysis, the events' counts and means,
// every matrix and every driver, for every thread count.  Its cases: a
// group of every item with many events; groups of some items, constants
// among them, an inconsistent target whose scores fall short, events of
// every kind of impact (negative ones, normal ones clipped at zero, every
// iteration, never); events or groups alone; the fewest iterations; and a
// start whose draws a first uniform of 0 shifts (the columns held whole).
TEST(ExtendedRun, WithoutSamplesItGivesWhatTheRunKeepingThemGives) {
    const Estimate e = MixedEstimate(40); // items 4, 13, 22, 31 and 40 are constants
    EstimateExtensions largest;
    largest.Correlations = {{{}, 0.5}};
    for (int item = 1; item <= 40; ++item)
        largest.Correlations[0].Items.push_back(item);
    for (int k = 0; k < 30; ++k)
        largest.RiskEvents.push_back(Event(0.02 + 0.03 * k, 10 + k, 20 + 2 * k, 40 + 5 * k));
    EstimateExtensions mixed;
    mixed.Correlations = {{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0.5},
                          {{20, 21}, 0.9},
                          {{22, 23}, 0.9},
                          {{30, 31, 32}, -0.6}};
    RiskEvent opportunity = Event(0.4, -30, -10, 5);
    RiskEvent clipped = Event(0.6, 0, 0, 0);
    clipped.Impact = test::Normal(-400, 20); // clipped at zero most of the time
    clipped.Impact.Description = "Clipped";
    mixed.RiskEvents = {Event(0.5, 10, 20, 40), Event(1, 5, 6, 7), Event(0, 1, 2, 3), opportunity,
                        clipped, Event(0.01, 1, 2, 3)};
    EstimateExtensions eventsAlone;
    eventsAlone.RiskEvents = mixed.RiskEvents;
    EstimateExtensions groupsAlone;
    groupsAlone.Correlations = mixed.Correlations;
    const Estimate small = MixedEstimate(6);
    EstimateExtensions smallGroup;
    smallGroup.Correlations = {{{1, 2, 5}, 0.7}};
    smallGroup.RiskEvents = {Event(0.3, 1, 2, 3)};
    const struct Case {
        const char* name;
        const Estimate* estimate;
        const EstimateExtensions* extensions;
        std::uint16_t n;
        std::uint32_t start;
    } cases[] = {
        {"one group of every item and many events", &e, &largest, 40000, 7},
        {"groups and events of every kind", &e, &mixed, 39997, 2024},
        {"events alone", &e, &eventsAlone, 5003, 99},
        {"groups alone", &e, &groupsAlone, 20000, 123456789},
        {"the fewest iterations", &small, &smallGroup, SimulationSettings::kMinIterations, 8},
        {"zero first uniform", &small, &smallGroup, 500, test::StartWithZeroFirstUniform(small)},
    };
    ASSERT_TRUE(ZeroFirstUniformWithin(MakeSamplingPlan(small), cases[5].start, 500));
    for (const Case& c : cases) {
        const RunOf reference = Extended(*c.estimate, *c.extensions, c.n, c.start);
        ASSERT_EQ(reference.Status, RunStatus::Completed) << c.name;
        const CorrelationOutcome& want = reference.Outcome.Correlation();
        for (int threads : {1, 4, 15}) {
            SCOPED_TRACE(testing::Message() << c.name << ", threads " << threads);
            RunOptions options;
            options.Drivers = true;
            options.Threads = threads;
            const RunOf r = test::RunFrom(*c.estimate, *c.extensions, c.n, c.start, options);
            ASSERT_EQ(r.Status, RunStatus::Completed);
            EXPECT_TRUE(r.Outcome.Samples.Items.empty());
            EXPECT_TRUE(r.Outcome.DriversWorkedOut());
            EXPECT_EQ(r.SortedTotals, reference.SortedTotals);
            EXPECT_EQ(r.Seed, reference.Seed);
            EXPECT_EQ(r.Result.Mean, reference.Result.Mean);
            EXPECT_EQ(r.Result.CumulativeCosts, reference.Result.CumulativeCosts);
            ASSERT_EQ(r.Outcome.RiskEvents.size(), reference.Outcome.RiskEvents.size());
            for (std::size_t k = 0; k < r.Outcome.RiskEvents.size(); ++k) {
                EXPECT_EQ(r.Outcome.RiskEvents[k].Occurrences,
                          reference.Outcome.RiskEvents[k].Occurrences);
                EXPECT_EQ(r.Outcome.RiskEvents[k].MeanImpact,
                          reference.Outcome.RiskEvents[k].MeanImpact);
            }
            EXPECT_EQ(r.Outcome.HasCorrelation, reference.Outcome.HasCorrelation);
            const CorrelationOutcome& got = r.Outcome.Correlation();
            EXPECT_EQ(got.Items, want.Items);
            EXPECT_EQ(got.Requested, want.Requested);
            EXPECT_EQ(got.Used, want.Used);
            EXPECT_EQ(got.Achieved, want.Achieved);
            EXPECT_EQ(got.Adjusted, want.Adjusted);
            EXPECT_EQ(got.LargestChange, want.LargestChange);
            EXPECT_EQ(got.ChangedItemA, want.ChangedItemA);
            EXPECT_EQ(got.ChangedItemB, want.ChangedItemB);
            test::ExpectSameDrivers(r.Outcome.Drivers(), reference.Outcome.Drivers());
        }
    }
}

// Every stage runs on all threads, and nothing a run gives depends on how
// many: the samples, the totals, the generator, the events' counts, the
// matrices and the drivers, for estimates that take each stage (a constant
// item in a group takes its order from the stream, an inconsistent target
// the nearest matrix, 39997 iterations end within a block of every stage).
TEST(ExtendedRun, EveryThreadCountGivesTheSameRun) {
    const Estimate e = MixedEstimate(40); // items 4, 13, 22, 31 and 40 are constants
    EstimateExtensions events;
    events.RiskEvents = {Event(0.5, 10, 20, 40), Event(1, 5, 6, 7), Event(0.01, 1, 2, 3)};
    EstimateExtensions groups = events;
    groups.Correlations = {{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0.5},
                           {{20, 21}, 0.9},
                           {{22, 23}, 0.9},
                           {{30, 31, 32}, -0.9}};
    struct Case {
        const char* name;
        const EstimateExtensions* extensions;
    };
    const EstimateExtensions none;
    const Case cases[] = {
        {"items alone", &none}, {"events", &events}, {"groups and events", &groups}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](int threads) {
            RunOf r;
            ResultStore store;
            r.Seed = {2024};
            RunOptions options = Everything();
            options.Threads = threads;
            r.Status = RunSimulation(e, *c.extensions, Settings(39997), r.Seed, store, r.Result,
                                     r.Outcome, {}, options);
            r.SortedTotals = Totals(store, 39997);
            return r;
        };
        const RunOf one = run(1);
        ASSERT_EQ(one.Status, RunStatus::Completed);
        for (int threads : {2, 3, 8, 15}) {
            SCOPED_TRACE(threads);
            const RunOf r = run(threads);
            ASSERT_EQ(r.Status, RunStatus::Completed);
            EXPECT_EQ(r.SortedTotals, one.SortedTotals);
            EXPECT_EQ(r.Seed, one.Seed);
            EXPECT_EQ(r.Outcome.Samples.Items, one.Outcome.Samples.Items);
            EXPECT_EQ(r.Outcome.Samples.Events, one.Outcome.Samples.Events);
            EXPECT_EQ(r.Outcome.Samples.Totals, one.Outcome.Samples.Totals);
            ASSERT_EQ(r.Outcome.RiskEvents.size(), one.Outcome.RiskEvents.size());
            for (std::size_t k = 0; k < r.Outcome.RiskEvents.size(); ++k) {
                EXPECT_EQ(r.Outcome.RiskEvents[k].Occurrences,
                          one.Outcome.RiskEvents[k].Occurrences);
                EXPECT_EQ(r.Outcome.RiskEvents[k].MeanImpact, one.Outcome.RiskEvents[k].MeanImpact);
            }
            EXPECT_EQ(r.Outcome.Correlation().Used, one.Outcome.Correlation().Used);
            EXPECT_EQ(r.Outcome.Correlation().Achieved, one.Outcome.Correlation().Achieved);
            ASSERT_EQ(r.Outcome.Drivers().size(), one.Outcome.Drivers().size());
            for (std::size_t d = 0; d < r.Outcome.Drivers().size(); ++d) {
                EXPECT_EQ(r.Outcome.Drivers()[d].Index, one.Outcome.Drivers()[d].Index);
                EXPECT_EQ(r.Outcome.Drivers()[d].RankCorrelation,
                          one.Outcome.Drivers()[d].RankCorrelation);
            }
        }
    }
}

// A rerun writes into the memory of the run before the one it replaces:
// whatever ran before, into the same outcome, it gives what it gives into a
// new one, and a stopped run leaves the outcome as it was.
TEST(ExtendedRun, ARerunIntoTheSameOutcomeIsARunIntoANewOne) {
    const Estimate big = MixedEstimate(12), small = MixedEstimate(5);
    EstimateExtensions events;
    events.RiskEvents = {Event(0.5, 10, 20, 40), Event(0.2, 1, 2, 3), Event(1, 5, 6, 7)};
    EstimateExtensions group;
    group.Correlations = {{{1, 2, 4}, 0.6}};
    group.RiskEvents = {Event(0.05, 100, 200, 400)};
    struct Step {
        const Estimate* estimate;
        const EstimateExtensions* extensions;
        std::uint16_t iterations;
    };
    const EstimateExtensions none;
    const Step steps[] = {{&big, &events, 6000}, {&small, &group, 3000}, {&small, &none, 4000},
                          {&big, &group, 5000},  {&big, &events, 2000},  {&small, &events, 6000}};
    RunOutcome reused;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.iterations);
        ResultStore store;
        SimulationResult result;
        RandomSeed seed{4321};
        ASSERT_EQ(RunSimulation(*step.estimate, *step.extensions, Settings(step.iterations), seed,
                                store, result, reused, {}, Everything()),
                  RunStatus::Completed);
        const RunOf fresh = Extended(*step.estimate, *step.extensions, step.iterations, 4321);
        EXPECT_EQ(reused.Samples.Items, fresh.Outcome.Samples.Items);
        EXPECT_EQ(reused.Samples.Events, fresh.Outcome.Samples.Events);
        EXPECT_EQ(reused.Samples.Totals, fresh.Outcome.Samples.Totals);
        EXPECT_EQ(reused.Drivers().size(), fresh.Outcome.Drivers().size());
    }
    const std::vector<double> totals = reused.Samples.Totals;
    ResultStore store;
    SimulationResult result;
    RandomSeed seed{4321};
    EXPECT_EQ(RunSimulation(
                  big, group, Settings(5000), seed, store, result, reused,
                  [](const RunProgress&) { return true; }, Everything()),
              RunStatus::Stopped);
    EXPECT_EQ(reused.Samples.Totals, totals);
}

} // namespace
} // namespace orv
