#include "EventSampling.h"

#include "SampleMath.h"
#include "Sampling.h"
#include "Streams.h"
#include "TargetClones.h"
#include "WorkerThreads.h"

#include "core/Real6.h"

#include <algorithm>
#include <cmath>

namespace orv {

// Why k < OccurrenceThreshold(p) is exactly SplitMix64::Uniform() < p.
// The uniform of a draw is u = (k + 0.5) * 2^-32 with k the output's high
// 32 bits, and both steps are exact (k + 0.5 needs 33 bits, the scaling is
// by a power of two).  So u < p exactly when k + 0.5 < q = p * 2^32, and q
// too is exact: a power of two only moves the exponent, subnormal p
// included, and no overflow is possible below 1.  Let f = floor(q) (exact)
// and r = q - f, the fractional part, also exact (0 <= r < 1).  For a whole
// k:
//   k <= f - 1  gives k + 0.5 <= f - 0.5 < q: u < p;
//   k >= f + 1  gives k + 0.5 >= f + 1.5 > q: not;
//   k == f      gives u < p exactly when f + 0.5 < q, that is r > 0.5.
// Hence u < p exactly when k < f + (r > 0.5 ? 1 : 0).  For p >= 1 every k
// (below 2^32) passes, and 2^32 says so (for p = 1 the formula gives it too);
// for p not above 0, or NaN, none does.
std::uint64_t OccurrenceThreshold(double probability) {
    if (!(probability > 0))
        return 0;
    if (probability >= 1)
        return std::uint64_t{1} << 32;
    const double q = probability * 0x1p32;
    const double f = std::floor(q);
    return static_cast<std::uint64_t>(f) + (q - f > 0.5 ? 1 : 0);
}

namespace {

using lanes::Splat;

constexpr int kLanes = 8;
using Lanes = lanes::VD<kLanes>;
using Words = lanes::VU<kLanes>;
using RowLanes = lanes::VI32<kLanes>;

// Iterations per pass: the rows that occur and their uniforms stay in the
// first-level cache between the occurrence draws and the impacts.
constexpr int kBlock = 1024;

// The uniforms of SplitMix64 states, as SplitMix64::Uniform gives them: the
// output's high 32 bits, made a double exactly through 2^52 + v.
ORV_LANE_INLINE Lanes uniformOfStates(Words states) {
    const Words high = SplitMix64::Mix(states) >> 32;
    const Lanes v = lanes::FromBits<kLanes>(high | 0x4330'0000'0000'0000ull) - 0x1p52;
    return (v + 0.5) * 0x1p-32;
}

// An impact from its uniforms (Triangular, Uniform, PERT: u1 only; Constant:
// none).  Whole: the widest comparison done in one piece (LaneMath.h).
template <SamplingItem::Kind Kind, int Whole>
ORV_LANE_INLINE Lanes impactOf(const SamplingItem& item, Lanes u1, Lanes u2) {
    if constexpr (Kind == SamplingItem::Kind::Constant) {
        return Splat<kLanes>(item.A);
    } else if constexpr (Kind == SamplingItem::Kind::Triangular) {
        return lanes::TriangularSample<kLanes, Whole>(item, u1);
    } else if constexpr (Kind == SamplingItem::Kind::Uniform) {
        return lanes::UniformSample<kLanes>(item, u1);
    } else if constexpr (Kind == SamplingItem::Kind::PERT) {
        return lanes::PertSample<kLanes>(item, u1);
    } else {
        const Lanes z = lanes::NormalFromUniforms<kLanes, Whole>(u1, u2);
        if constexpr (Kind == SamplingItem::Kind::Normal)
            return lanes::NormalSample<kLanes, Whole>(item, z);
        else
            return lanes::LogNormalSample<kLanes, Whole>(item, z);
    }
}

// Where a stream stands: iteration i's occurrence draw is the stream's draw
// i * perIteration (0-based), made from the state after i * perIteration + 1
// steps.  SplitMix64 is a counter, so that state is First + i * Step.
struct StreamPositions {
    std::uint64_t First = 0;
    std::uint64_t Step = 0;
};

// The rows block .. block + count - 1 whose occurrence draw is below the
// threshold (0 < threshold < 2^32), in ascending order into rows; returns
// how many.  The draws are made for 8 rows side by side.
ORV_TARGET_CLONES_WIDE int listOccurring(StreamPositions at, std::uint64_t threshold, int block,
                                         int count, std::int32_t* rows) {
    Words s;
    for (int l = 0; l < kLanes; ++l)
        s[l] = at.First + static_cast<std::uint64_t>(block + l) * at.Step;
    const Words toNext = Words{} + kLanes * at.Step;
    int occurring = 0;
    for (int base = 0; base < count; base += kLanes) {
        Words k = SplitMix64::Mix(s) >> 32;
        s += toNext;
        // Rows past the block are listed but never counted (rows has room).
        for (int l = count - base; l < kLanes; ++l)
            k[l] = std::uint64_t{1} << 32;
        for (int l = 0; l < kLanes; ++l) {
            rows[occurring] = block + base + l;
            occurring += k[l] < threshold ? 1 : 0;
        }
    }
    return occurring;
}

// The impact's uniforms of the listed rows (count a whole number of lane
// groups): the draws after each row's occurrence draw, the first into
// first[r], the second, when the impact takes two, into second[r].
ORV_TARGET_CLONES_WIDE void impactUniforms(StreamPositions at, int draws, const std::int32_t* rows,
                                           int count, double* first, double* second) {
    if (draws == 0)
        return;
    for (int base = 0; base < count; base += kLanes) {
        RowLanes r;
        __builtin_memcpy(&r, rows + base, sizeof r);
        const Words states = at.First + __builtin_convertvector(r, Words) * at.Step;
        const Lanes u1 = uniformOfStates(states + SplitMix64::kIncrement);
        __builtin_memcpy(first + base, &u1, sizeof u1);
        if (draws == 2) {
            const Lanes u2 = uniformOfStates(states + 2 * SplitMix64::kIncrement);
            __builtin_memcpy(second + base, &u2, sizeof u2);
        }
    }
}

// The impacts of the listed rows from their uniforms into out[row], 8 rows
// at a time, each added to sum in row order.
template <SamplingItem::Kind Kind, int Whole>
ORV_LANE_INLINE void impactsOfRows(const SamplingItem& item, const std::int32_t* rows, int count,
                                   const double* first, const double* second, double* out,
                                   long double& sum) {
    long double running = sum;
    for (int base = 0; base < count; base += kLanes) {
        Lanes u1 = Splat<kLanes>(0.5), u2 = Splat<kLanes>(0.5);
        if constexpr (Kind != SamplingItem::Kind::Constant)
            __builtin_memcpy(&u1, first + base, sizeof u1);
        if constexpr (Kind == SamplingItem::Kind::Normal || Kind == SamplingItem::Kind::LogNormal)
            __builtin_memcpy(&u2, second + base, sizeof u2);
        const Lanes x = lanes::RoundReal6<kLanes, Whole>(impactOf<Kind, Whole>(item, u1, u2));
        const int valid = std::min(kLanes, count - base);
        for (int l = 0; l < valid; ++l) {
            out[rows[base + l]] = x[l];
            running += x[l];
        }
    }
    sum = running;
}

template <int Whole>
ORV_LANE_INLINE void impactsOf(const SamplingItem& item, const std::int32_t* rows, int count,
                               const double* first, const double* second, double* out,
                               long double& sum) {
    using Kind = SamplingItem::Kind;
    switch (item.Type) {
    case Kind::Constant:
        return impactsOfRows<Kind::Constant, Whole>(item, rows, count, first, second, out, sum);
    case Kind::Triangular:
        return impactsOfRows<Kind::Triangular, Whole>(item, rows, count, first, second, out, sum);
    case Kind::Normal:
        return impactsOfRows<Kind::Normal, Whole>(item, rows, count, first, second, out, sum);
    case Kind::LogNormal:
        return impactsOfRows<Kind::LogNormal, Whole>(item, rows, count, first, second, out, sum);
    case Kind::Uniform:
        return impactsOfRows<Kind::Uniform, Whole>(item, rows, count, first, second, out, sum);
    case Kind::PERT:
        return impactsOfRows<Kind::PERT, Whole>(item, rows, count, first, second, out, sum);
    }
}

ORV_TARGET_CLONES void sampleImpactsNarrow(const SamplingItem& item, const std::int32_t* rows,
                                           int count, const double* first, const double* second,
                                           double* out, long double& sum) {
    impactsOf<4>(item, rows, count, first, second, out, sum);
}

#ifndef ORV_NO_TARGET_CLONES
// Built for x86-64-v4 as the items' sampling loop is (Sampling.cpp): 8 lanes
// in one register, comparisons whole.
ORV_TARGET_X86_64_V4 void sampleImpactsWide(const SamplingItem& item, const std::int32_t* rows,
                                            int count, const double* first, const double* second,
                                            double* out, long double& sum) {
    impactsOf<8>(item, rows, count, first, second, out, sum);
}
#endif

void sampleImpacts(const SamplingItem& item, const std::int32_t* rows, int count,
                   const double* first, const double* second, double* out, long double& sum) {
#ifndef ORV_NO_TARGET_CLONES
    if (HaveX86_64V4())
        return sampleImpactsWide(item, rows, count, first, second, out, sum);
#endif
    sampleImpactsNarrow(item, rows, count, first, second, out, sum);
}

// One event over n iterations into out[0 .. n - 1], a block at a time: the
// occurrence draws alone, listing the rows where the event occurs, then the
// impacts of those rows only, put into a block of zeros.
RiskEventOutcome sampleEvent(const RiskEvent& event, std::uint64_t streamSeed, int n, double* out) {
    const SamplingItem item = MakeSamplingItem(event.Impact);
    const std::uint64_t threshold = OccurrenceThreshold(event.Probability);
    const int draws = UniformsPerSample(event.Impact);
    const std::uint64_t perIteration = 1 + static_cast<std::uint64_t>(draws);
    const StreamPositions at{streamSeed + SplitMix64::kIncrement,
                             perIteration * SplitMix64::kIncrement};
    std::int32_t occurrences = 0;
    long double sum = 0;
    std::int32_t rows[kBlock + kLanes];
    double first[kBlock + kLanes], second[kBlock + kLanes];
    for (int block = 0; block < n; block += kBlock) {
        const int count = std::min(kBlock, n - block);
        std::fill(out + block, out + block + count, 0.0);
        int occurring = 0;
        if (threshold >= (std::uint64_t{1} << 32)) {
            for (int r = 0; r < count; ++r)
                rows[r] = block + r;
            occurring = count;
        } else if (threshold > 0) {
            occurring = listOccurring(at, threshold, block, count, rows);
        }
        if (occurring == 0)
            continue;
        occurrences += occurring;
        // The last group's spare lanes draw again for the first listed row.
        for (int l = occurring; l % kLanes != 0; ++l)
            rows[l] = rows[0];
        impactUniforms(at, draws, rows, occurring, first, second);
        sampleImpacts(item, rows, occurring, first, second, out, sum);
    }
    return {occurrences, occurrences > 0 ? RoundReal6(sum / occurrences) : 0};
}

} // namespace

RiskEventOutcome SampleRiskEvent(const std::vector<RiskEvent>& events, std::size_t e, int n,
                                 std::uint32_t start, double* impacts) {
    return sampleEvent(events[e],
                       StreamSeed(start, StreamPurpose::RiskEvent, EventStreamPosition(events, e)),
                       n, impacts);
}

void SampleRiskEvents(const std::vector<RiskEvent>& events, int n, std::uint32_t start,
                      double* impacts, std::vector<RiskEventOutcome>& outcomes, WorkerTeam* team) {
    outcomes.assign(events.size(), RiskEventOutcome());
    const auto one = [&](int index, int) {
        const auto e = static_cast<std::size_t>(index);
        outcomes[e] =
            SampleRiskEvent(events, e, n, start, impacts + e * static_cast<std::size_t>(n));
    };
    const int count = static_cast<int>(events.size());
    if (team != nullptr) {
        team->ForEach(count, one);
    } else {
        for (int e = 0; e < count; ++e)
            one(e, 0);
    }
}

} // namespace orv
