/*
 * Draws the items' samples and adds them up to iteration totals, using a linear congruential
 * generator that can jump straight to a given draw. Each item is first reduced to a kind and a few
 * constants, and a plan holds these together with the number of uniforms an iteration draws. From
 * the plan the loops run several iterations side by side, one per lane, each lane starting at the
 * draw where a one-by-one run would begin that iteration. They return -1, or the first iteration
 * in which a normal deviate drew a first uniform of 0, and stop there. The state passed in is not
 * advanced.
 */
#include "Sampling.h"

#include "CompactOrder.h"
#include "PertQuantile.h"
#include "SampleMath.h"
#include "TargetClones.h"

#include "core/Real6.h"

#include <type_traits>

namespace orv {

using lanes::Splat;

// Works out once what the sample arithmetic would otherwise repeat per draw. What A to E hold
// depends on the kind, so this must agree with the functions in SampleMath.h.
SamplingItem MakeSamplingItem(const CostItem& item) {
    const double L = item.LowCost, M = item.LikelyCost, H = item.HighCost;
    SamplingItem s;
    switch (item.Distribution) {
    case DistributionType::Triangular:
        // A triangle without width would divide by zero in C, so it becomes a constant, which also
        // draws no uniform.
        if (H == L) {
            s.Type = SamplingItem::Kind::Constant;
            s.A = M;
        } else {
            s.Type = SamplingItem::Kind::Triangular;
            s.A = L;
            s.B = H;
            // C is the uniform at which the two branches meet. For L = 10, M = 20, H = 40: C =
            // 1/3, D = 300 and E = 600; at u = 1/3 the lower branch gives 10 + sqrt(100) and the
            // upper 40 - sqrt(400), both 20.
            s.C = (M - L) / (H - L);
            s.D = (M - L) * (H - L);
            s.E = (H - M) * (H - L);
        }
        break;
    case DistributionType::Normal:
        s.Type = SamplingItem::Kind::Normal;
        s.A = M;
        s.B = item.Sigma;
        break;
    case DistributionType::LogNormal:
        s.Type = SamplingItem::Kind::LogNormal;
        s.A = item.Mu;
        s.B = item.Sigma;
        s.C = item.Shift;
        break;
    case DistributionType::Uniform:
        s.Type = SamplingItem::Kind::Uniform;
        s.A = L;
        s.B = H - L;
        break;
    case DistributionType::PERT:
        s.Type = SamplingItem::Kind::PERT;
        s.A = L;
        s.B = H - L;
        // The two shape parameters of the Beta distribution, which add up to 6. For L = 10, M =
        // 20, H = 40 they are about 2.33 and 3.67, leaning towards the low end as M does.
        s.C = 1 + 4 * (M - L) / (H - L);
        s.D = 1 + 4 * (H - M) / (H - L);
        break;
    case DistributionType::Fixed:
        s.Type = SamplingItem::Kind::Constant;
        s.A = M;
        break;
    }
    return s;
}

namespace {

// These counts must equal the draws drawItemOf makes for the kind. The jumps between iterations
// are computed from them, so a wrong count would shift the draws of the items and iterations that
// follow.
int uniformsOf(SamplingItem::Kind kind) {
    switch (kind) {
    case SamplingItem::Kind::Constant:
        return 0;
    case SamplingItem::Kind::Triangular:
    case SamplingItem::Kind::Uniform:
    case SamplingItem::Kind::PERT:
        return 1;
    case SamplingItem::Kind::Normal:
    case SamplingItem::Kind::LogNormal:
        break;
    }
    return 2;
}

} // namespace

// Asks the reduced item rather than its distribution, so a triangular item with H equal to L
// counts 0 uniforms, not 1.
int UniformsPerSample(const CostItem& item) {
    return uniformsOf(MakeSamplingItem(item).Type);
}

// One sample at a time, through the same templates as the wide loops but one lane wide. The seed
// is handed on from call to call, so the order of the calls decides which draws an item gets.
double SampleItem(const CostItem& item, RandomSeed& seed) {
    const SamplingItem s = MakeSamplingItem(item);
    double x = 0;
    switch (s.Type) {
    case SamplingItem::Kind::Constant:
        x = s.A;
        break;
    case SamplingItem::Kind::Triangular:
        x = lanes::TriangularSample<1>(s, Splat<1>(UniformRandom(seed)))[0];
        break;
    case SamplingItem::Kind::Normal:
        x = lanes::NormalSample<1>(s, Splat<1>(NormalDeviate(seed)))[0];
        break;
    case SamplingItem::Kind::LogNormal:
        x = lanes::LogNormalSample<1>(s, Splat<1>(NormalDeviate(seed)))[0];
        break;
    case SamplingItem::Kind::Uniform:
        x = lanes::UniformSample<1>(s, Splat<1>(UniformRandom(seed)))[0];
        break;
    case SamplingItem::Kind::PERT:
        x = lanes::PertSample<1>(s, Splat<1>(UniformRandom(seed)))[0];
        break;
    }
    return RoundReal6(x);
}

// Line numbers start at 1 and plan indexes at 0. The order of the items is part of the result: it
// settles which draws of an iteration belong to which item.
SamplingPlan MakeSamplingPlan(const Estimate& estimate) {
    SamplingPlan plan;
    plan.Items.reserve(static_cast<std::size_t>(estimate.ItemCount));
    for (int line = 1; line <= estimate.ItemCount; ++line) {
        plan.Items.push_back(MakeSamplingItem(estimate.Item(line)));
        plan.UniformsPerIteration +=
            static_cast<std::uint32_t>(UniformsPerSample(estimate.Item(line)));
        const CostItem& item = estimate.Item(line);
        const SamplingItem::Kind kind = plan.Items.back().Type;
        // Whether the item's limits prove that its samples cannot be negative. A uniform item from
        // -5 to 10 fails, and so does a limit that is not a number, since its comparisons are
        // false; one failing item puts the whole plan on the general rounding.
        const bool nonNegative =
            kind == SamplingItem::Kind::Constant ? item.LikelyCost >= 0
            : kind == SamplingItem::Kind::Triangular
                ? item.LowCost >= 0 && item.LowCost <= item.LikelyCost &&
                      item.LikelyCost <= item.HighCost
            : kind == SamplingItem::Kind::Uniform || kind == SamplingItem::Kind::PERT
                ? item.LowCost >= 0 && item.LowCost <= item.HighCost
                : true; // clipped at zero
        plan.SamplesNonNegative = plan.SamplesNonNegative && nonNegative;
    }
    return plan;
}

namespace {

#ifndef ORV_SAMPLING_LANES
#define ORV_SAMPLING_LANES 8
#endif
// The number of iterations run side by side. Changing it must not move a draw, because the lanes'
// starts and jumps are derived from it; the stretch in sampleItemColumn has to remain a multiple
// of it.
constexpr int kLanes = ORV_SAMPLING_LANES;
using VD = lanes::VD<kLanes>;
using VI = lanes::VI<kLanes>;
using VU32 = lanes::VU32<kLanes>;
using VI32 = lanes::VI32<kLanes>;

// A lambda that is always inlined, as the functions it is written in.
#define ORV_LAMBDA_INLINE __attribute__((always_inline))

// Steps first and converts afterwards, so the state handed to the loops is the one before the
// first draw. The unsigned 32-bit arithmetic wraps, which is the generator's modulus of 2^32.
ORV_LANE_INLINE VD uniformAfterStep(VU32& state) {
    state = state * kLcgMultiplier + kLcgIncrement;
    return lanes::UniformOfState<kLanes>(state);
}

// The non-negative variant may be chosen only when plan.SamplesNonNegative holds; the running
// totals then qualify too, as sums of non-negative samples.
template <bool NonNegative, int Whole> ORV_LANE_INLINE VD roundStored(VD value) {
    if constexpr (NonNegative)
        return lanes::RoundNonNegativeReal6<kLanes, Whole>(value);
    else
        return lanes::RoundReal6<kLanes, Whole>(value);
}

// One item's sample in every lane, before its rounding, each lane's
// generator moved on by the item's uniforms; a lane whose normal deviate
// draws a first uniform of 0 is marked in zeroFirstUniform.  Of an item of
// kind K (drawItemOf) or of any kind (drawItem).
template <int Whole, SamplingItem::Kind K>
ORV_LANE_INLINE VD drawItemOf(const SamplingItem& item, VU32& lane, VI32& zeroFirstUniform) {
    using Kind = SamplingItem::Kind;
    // No draw is made and the lanes stay where they are, matching the count of 0 in uniformsOf.
    if constexpr (K == Kind::Constant) {
        return Splat<kLanes>(item.A);
    } else if constexpr (K == Kind::Triangular) {
        return lanes::TriangularSample<kLanes, Whole>(item, uniformAfterStep(lane));
    } else if constexpr (K == Kind::Uniform) {
        return lanes::UniformSample<kLanes>(item, uniformAfterStep(lane));
    } else if constexpr (K == Kind::PERT) {
        return lanes::PertSample<kLanes>(item, uniformAfterStep(lane));
    } else {
        const VD u1 = uniformAfterStep(lane);
        // The test must stand between the two steps, while the lane still holds the state behind
        // u1. The logarithm of 0 is not usable, but the other lanes are, so the lane is only
        // marked here and the loop discards it later. The marks of an iteration's items are or-ed
        // together.
        zeroFirstUniform |= (VI32)(lane == VU32{} + 0x8000'0000u);
        const VD u2 = uniformAfterStep(lane);
        const VD z = lanes::NormalFromUniforms<kLanes, Whole>(u1, u2);
        if constexpr (K == Kind::Normal)
            return lanes::NormalSample<kLanes, Whole>(item, z);
        else
            return lanes::LogNormalSample<kLanes, Whole>(item, z);
    }
}

// f(KindOf<K>{}) for the kind k: code written once for every kind of item,
// built for each one.
template <SamplingItem::Kind K> using KindOf = std::integral_constant<SamplingItem::Kind, K>;
// Turns the run-time kind into a type, so that the called code can select its arithmetic with if
// constexpr. The log-normal case leaves the switch to give every path a return.
template <typename F> ORV_LANE_INLINE auto forKind(SamplingItem::Kind k, const F& f) {
    using Kind = SamplingItem::Kind;
    switch (k) {
    case Kind::Constant:
        return f(KindOf<Kind::Constant>{});
    case Kind::Triangular:
        return f(KindOf<Kind::Triangular>{});
    case Kind::Uniform:
        return f(KindOf<Kind::Uniform>{});
    case Kind::PERT:
        return f(KindOf<Kind::PERT>{});
    case Kind::Normal:
        return f(KindOf<Kind::Normal>{});
    case Kind::LogNormal:
        break;
    }
    return f(KindOf<Kind::LogNormal>{});
}

// Selects the kind for each sample, as the row-wise loop needs, since neighbouring items may
// differ in kind.
template <int Whole>
ORV_LANE_INLINE VD drawItem(const SamplingItem& item, VU32& lane, VI32& zeroFirstUniform) {
    return forKind(item.Type, [&](auto kind) ORV_LAMBDA_INLINE {
        return drawItemOf<Whole, decltype(kind)::value>(item, lane, zeroFirstUniform);
    });
}

// With KeepSamples, item j's sample of iteration base + l also goes to
// samples[j * stride + base + l].  Whole: the widest comparison done in one
// piece (LaneMath.h), 8 in the AVX-512 build and 4 in the others.
template <bool NonNegative, bool KeepSamples, int Whole>
ORV_LANE_INLINE int sampleIterations(const SamplingPlan& plan, std::uint32_t state, int count,
                                     double* out, double* samples = nullptr,
                                     std::size_t stride = 0) {
    const std::uint64_t perIteration = plan.UniformsPerIteration;
    // Lane l starts where a one-by-one run would stand before iteration l. With 3 uniforms per
    // iteration lane 0 starts at the given state and lane 7 starts 21 draws further on.
    VU32 lane;
    for (int l = 0; l < kLanes; ++l)
        lane[l] = LcgJump::Steps(perIteration * static_cast<std::uint64_t>(l)).Apply(state);
    // After a group every lane has moved on by one iteration; the others'
    // draws still lie between it and its next iteration.
    const LcgJump toNextGroup = LcgJump::Steps(perIteration * (kLanes - 1));

    // The last group is computed at full width even when fewer iterations remain; the surplus
    // lanes are neither stored nor checked.
    for (int base = 0; base < count; base += kLanes) {
        VD total = Splat<kLanes>(0.0);
        VI32 zeroFirstUniform = VI32{};
        for (std::size_t j = 0; j < plan.Items.size(); ++j) {
            const SamplingItem& item = plan.Items[j];
            const VD sample =
                roundStored<NonNegative, Whole>(drawItem<Whole>(item, lane, zeroFirstUniform));
            // The total is rounded after each addition, as a stored real would be, so both the
            // order of the items and this rounding affect the last digits.
            total = roundStored<NonNegative, Whole>(total + sample);
            // Samples are stored before the zero check below, so when an iteration is reported,
            // its samples and those of later lanes in its group may already be written and must
            // not be used.
            if constexpr (KeepSamples) {
                const int valid = count - base < kLanes ? count - base : kLanes;
                double* to = samples + j * stride + static_cast<std::size_t>(base);
                for (int l = 0; l < valid; ++l)
                    to[l] = sample[l];
            }
        }
        const int valid = count - base < kLanes ? count - base : kLanes;
        // Lanes are checked in iteration order, so the first affected iteration is the one
        // returned and the totals before it are complete.
        for (int l = 0; l < valid; ++l) {
            if (zeroFirstUniform[l] != 0)
                return base + l;
            out[base + l] = total[l];
        }
        // With 3 uniforms per iteration, lane 0 has made 3 draws and skips the 21 of the other
        // seven lanes, reaching draw 24, where iteration 8 begins.
        lane = lane * toNextGroup.Multiplier + toNextGroup.Increment;
    }
    return -1;
}

// Decides the rounding once per call, which keeps the choice out of the loop.
template <bool KeepSamples, int Whole>
ORV_LANE_INLINE int sampleIterationsOf(const SamplingPlan& plan, std::uint32_t state, int count,
                                       double* out, double* samples, std::size_t stride) {
    if (plan.SamplesNonNegative)
        return sampleIterations<true, KeepSamples, Whole>(plan, state, count, out, samples, stride);
    return sampleIterations<false, KeepSamples, Whole>(plan, state, count, out, samples, stride);
}

template <bool KeepSamples>
ORV_TARGET_CLONES int sampleIterationsNarrow(const SamplingPlan& plan, std::uint32_t state,
                                             int count, double* out, double* samples,
                                             std::size_t stride) {
    return sampleIterationsOf<KeepSamples, 4>(plan, state, count, out, samples, stride);
}

#ifndef ORV_NO_TARGET_CLONES
// The loop built for x86-64-v4, where the 8 lanes are one register and their
// comparisons whole: about twice the speed of the AVX2 build on the processor
// measured (simulation/README.md).  The AVX2 build is bound by how many
// operations the processor keeps in flight, and a 512-bit one counts once.
template <bool KeepSamples>
ORV_TARGET_X86_64_V4 int sampleIterationsWide(const SamplingPlan& plan, std::uint32_t state,
                                              int count, double* out, double* samples,
                                              std::size_t stride) {
    return sampleIterationsOf<KeepSamples, 8>(plan, state, count, out, samples, stride);
}
#endif

// Asks the processor at run time, because the wide build uses instructions that others lack. Where
// the target clones are switched off only the narrow build exists.
template <bool KeepSamples>
int sampleIterationsChosen(const SamplingPlan& plan, std::uint32_t state, int count, double* out,
                           double* samples, std::size_t stride) {
#ifndef ORV_NO_TARGET_CLONES
    if (HaveX86_64V4())
        return sampleIterationsWide<KeepSamples>(plan, state, count, out, samples, stride);
#endif
    return sampleIterationsNarrow<KeepSamples>(plan, state, count, out, samples, stride);
}

// The uniforms an iteration draws before item j's.
std::uint64_t uniformsBefore(const SamplingPlan& plan, std::size_t j) {
    std::uint64_t before = 0;
    for (std::size_t k = 0; k < j; ++k)
        before += static_cast<std::uint64_t>(uniformsOf(plan.Items[k].Type));
    return before;
}

// One item's samples of `count` iterations, 8 side by side, each lane's
// generator jumped to its iteration's draws of the item, and their span,
// taken of each stretch of the column while it is in the nearest cache.
template <bool NonNegative, int Whole, SamplingItem::Kind K>
ORV_LANE_INLINE int sampleItemColumn(const SamplingPlan& plan, std::size_t j, std::uint32_t state,
                                     int count, double* column, ColumnSpan& span) {
    const SamplingItem& item = plan.Items[j];
    const std::uint64_t perIteration = plan.UniformsPerIteration;
    const std::uint64_t before = uniformsBefore(plan, j);
    const auto own = static_cast<std::uint64_t>(uniformsOf(item.Type));
    VU32 lane;
    // Each lane starts at its iteration's draws of this item. With a normal, a constant and a
    // triangular item an iteration draws 3 uniforms, 2 of them before the triangular one, so lane
    // l starts 3 * l + 2 draws on.
    for (int l = 0; l < kLanes; ++l)
        lane[l] =
            LcgJump::Steps(perIteration * static_cast<std::uint64_t>(l) + before).Apply(state);
    // The item's own draws have already moved the lane and are taken off: in that example 3 * 8 -
    // 1 = 23 draws lead to the same item eight iterations later.
    const LcgJump toNextGroup = LcgJump::Steps(perIteration * kLanes - own);
    // Being a multiple of the lanes, it lets only the column's last group be partial; a group cut
    // short at an inner stretch would lose iterations.
    constexpr int kStretch = 512; // values, a multiple of the lanes
    std::int64_t first = 0;
    span = ColumnSpan{};
    for (int stretch = 0; stretch < count; stretch += kStretch) {
        const int end = count - stretch < kStretch ? count : stretch + kStretch;
        for (int base = stretch; base < end; base += kLanes) {
            VI32 zeroFirstUniform = VI32{};
            const VD sample =
                roundStored<NonNegative, Whole>(drawItemOf<Whole, K>(item, lane, zeroFirstUniform));
            const int valid = end - base < kLanes ? end - base : kLanes;
            for (int l = 0; l < valid; ++l) {
                // On this early return the span covers only the stretches finished before, so it
                // does not describe the column.
                if (zeroFirstUniform[l] != 0)
                    return base + l;
                column[base + l] = sample[l];
            }
            lane = lane * toNextGroup.Multiplier + toNextGroup.Increment;
        }
        // The key of the column's first value is the common reference for all stretches, and it
        // can be taken only once that value has been written.
        if (stretch == 0)
            first = OrderKey(column[0]);
        AddToColumnSpan(column + stretch, end - stretch, first, span);
    }
    return -1;
}

// The column loop of the item's own kind: the kind's arithmetic alone in it.
template <bool NonNegative, int Whole>
ORV_LANE_INLINE int sampleItemColumnOfKind(const SamplingPlan& plan, std::size_t j,
                                           std::uint32_t state, int count, double* column,
                                           ColumnSpan& span) {
    return forKind(plan.Items[j].Type, [&](auto kind) ORV_LAMBDA_INLINE {
        return sampleItemColumn<NonNegative, Whole, decltype(kind)::value>(plan, j, state, count,
                                                                           column, span);
    });
}

// The same choice of rounding as in sampleIterationsOf, so a column is rounded like the samples
// kept by the row-wise loop.
template <int Whole>
ORV_LANE_INLINE int sampleItemColumnOf(const SamplingPlan& plan, std::size_t j, std::uint32_t state,
                                       int count, double* column, ColumnSpan& span) {
    if (plan.SamplesNonNegative)
        return sampleItemColumnOfKind<true, Whole>(plan, j, state, count, column, span);
    return sampleItemColumnOfKind<false, Whole>(plan, j, state, count, column, span);
}

ORV_TARGET_CLONES int sampleItemColumnNarrow(const SamplingPlan& plan, std::size_t j,
                                             std::uint32_t state, int count, double* column,
                                             ColumnSpan& span) {
    return sampleItemColumnOf<4>(plan, j, state, count, column, span);
}

#ifndef ORV_NO_TARGET_CLONES
ORV_TARGET_X86_64_V4 int sampleItemColumnWide(const SamplingPlan& plan, std::size_t j,
                                              std::uint32_t state, int count, double* column,
                                              ColumnSpan& span) {
    return sampleItemColumnOf<8>(plan, j, state, count, column, span);
}
#endif

} // namespace

// Draws item j's column alone. Pass the state before the run's first iteration for every j, not a
// state moved on by earlier items: the draws before the item are skipped here. Columns can
// therefore be drawn in whatever order suits. A returned iteration concerns this item only.
int SampleItemColumn(const SamplingPlan& plan, std::size_t j, std::uint32_t state, int count,
                     double* column, ColumnSpan& span) {
#ifndef ORV_NO_TARGET_CLONES
    if (HaveX86_64V4())
        return sampleItemColumnWide(plan, j, state, count, column, span);
#endif
    return sampleItemColumnNarrow(plan, j, state, count, column, span);
}

int SampleItemColumnNarrow(const SamplingPlan& plan, std::size_t j, std::uint32_t state, int count,
                           double* column, ColumnSpan& span) {
    return sampleItemColumnNarrow(plan, j, state, count, column, span);
}

// Tells without sampling whether one of the n iterations would meet a first uniform of 0, by
// finding where in the sequence that draw lies.
bool ZeroFirstUniformWithin(const SamplingPlan& plan, std::uint32_t state, int n) {
    const std::uint64_t perIteration = plan.UniformsPerIteration;
    // Without uniforms there is no such draw, and the remainder below would divide by zero.
    if (perIteration == 0 || n <= 0)
        return false;
    // The draw that leaves the generator at 80000000 (hexadecimal), counted
    // from 1; a first uniform of 0 is that draw.
    const std::uint64_t draw = LcgDistance(state, 0x8000'0000u);
    if (draw == 0 || draw > perIteration * static_cast<std::uint64_t>(n))
        return false;
    // The draw's place in its iteration, from 0. With a normal, a constant and a triangular item,
    // draw 7 has place 0, the normal item's first uniform, so the answer is true; draw 8 has place
    // 1, its second uniform, which may be 0.
    const std::uint64_t within = (draw - 1) % perIteration;
    std::uint64_t before = 0;
    for (const SamplingItem& item : plan.Items) {
        const bool normal =
            item.Type == SamplingItem::Kind::Normal || item.Type == SamplingItem::Kind::LogNormal;
        if (normal && before == within)
            return true;
        before += static_cast<std::uint64_t>(uniformsOf(item.Type));
    }
    return false;
}

int SampleIterations(const SamplingPlan& plan, std::uint32_t state, int count, double* out) {
    return sampleIterationsChosen<false>(plan, state, count, out, nullptr, 0);
}

// The stride must be at least count, or the columns of neighbouring items would overlap.
int SampleIterationsKeepingSamples(const SamplingPlan& plan, std::uint32_t state, int count,
                                   double* out, double* samples, std::size_t stride) {
    return sampleIterationsChosen<true>(plan, state, count, out, samples, stride);
}

// Runs the narrow build even where the processor could run the wide one.
int SampleIterationsNarrow(const SamplingPlan& plan, std::uint32_t state, int count, double* out) {
    return sampleIterationsNarrow<false>(plan, state, count, out, nullptr, 0);
}

} // namespace orv
