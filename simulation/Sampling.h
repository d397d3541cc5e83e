// Drawing cost samples of line items.
#pragma once

#include "Random.h"

#include "core/Estimate.h"

#include <cstdint>
#include <vector>

namespace orv {

struct ColumnSpan;

// One cost sample of the item, rounded to a stored real, never negative:
//   Triangular: the inverse of the triangular distribution at one uniform
//               (no draw at all when HighCost = LowCost: the likely cost);
//   Normal:     LikelyCost + NormalDeviate * Sigma, 0 when not above 0;
//   LogNormal:  exp(Mu + NormalDeviate * Sigma) + Shift, 0 when not above 0;
//   PERT:       LowCost + (HighCost - LowCost) * the Beta quantile at one
//               uniform, shapes 1 + 4 (M - L) / (H - L) and 1 + 4 (H - M) / (H - L);
//   Uniform:    LowCost + (HighCost - LowCost) * one uniform;
//   Fixed:      the likely cost, no draw.
// Samples are computed in double precision.
double SampleItem(const CostItem& item, RandomSeed& seed);

// Uniforms one sample of the item consumes (a NormalDeviate that draws its
// first uniform again aside): 0, 1 or 2 (1 for PERT and Uniform, 0 for
// Fixed).
int UniformsPerSample(const CostItem& item);

// An item reduced to what its sampling needs, with the per-item constants
// worked out once.  SampleItem and the fast loop both sample through it.
struct SamplingItem {
    enum class Kind : std::uint8_t { Constant, Triangular, Normal, LogNormal, Uniform, PERT };
    Kind Type = Kind::Constant;
    // Constant: A = the likely cost.
    // Triangular: A = L, B = H, C = (M - L) / (H - L), D = (M - L) * (H - L),
    //             E = (H - M) * (H - L).
    // Normal: A = M, B = Sigma.   LogNormal: A = Mu, B = Sigma, C = Shift.
    // Uniform: A = L, B = H - L.   PERT: A = L, B = H - L, C and D the
    // Beta shapes.
    double A = 0, B = 0, C = 0, D = 0, E = 0;
};

SamplingItem MakeSamplingItem(const CostItem& item);

// The items of an estimate in line order, and the uniforms one iteration
// consumes when no first uniform of a normal deviate is 0.
struct SamplingPlan {
    std::vector<SamplingItem> Items;
    std::uint32_t UniformsPerIteration = 0;
    // Every sample is >= 0 and never NaN: constant items not negative,
    // triangular ones with 0 <= L <= M <= H (normal and lognormal samples
    // are clipped at zero).  The loop then rounds with fewer operations.
    bool SamplesNonNegative = true;
};

SamplingPlan MakeSamplingPlan(const Estimate& estimate);

// Totals of `count` consecutive iterations, the first starting from the
// generator state `state`, into out[0 .. count - 1]: every item sampled in
// line order, the running total rounded to a stored real after each
// addition.  Iterations run side by side in vector lanes, each lane's
// generator jumped ahead to its iteration.  That jump assumes every
// iteration consumes UniformsPerIteration uniforms, which fails only when a
// normal deviate's first uniform is 0: the return value is then the index of
// the first such iteration (its total and all later ones are not valid),
// else -1.  Bit for bit the same totals as SampleItem summed one iteration
// after the other.
int SampleIterations(const SamplingPlan& plan, std::uint32_t state, int count, double* out);

// The same, keeping each item's sample as well: item j (0-based) of
// iteration i goes to samples[j * stride + i] (for the iterations before the
// one returned, as for the totals).
int SampleIterationsKeepingSamples(const SamplingPlan& plan, std::uint32_t state, int count,
                                   double* out, double* samples, std::size_t stride);

// SampleIterations as built for processors without x86-64-v4 (AVX2, else the
// baseline), which SampleIterations runs on them; on a processor with it
// SampleIterations runs a build of its own (TargetClones.h).  For the tests
// that compare the builds.
int SampleIterationsNarrow(const SamplingPlan& plan, std::uint32_t state, int count, double* out);

// Item j's (0-based) samples of `count` consecutive iterations, the first
// starting from the generator state `state` (before any item of that
// iteration draws), into column[0 .. count - 1]: the same bits as the item's
// samples in SampleIterationsKeepingSamples.  Each lane's generator jumps
// straight to its iteration's draws of the item, which assumes that no
// normal deviate in these iterations draws its first uniform again (the
// caller checks that beforehand: ZeroFirstUniformWithin); should item j's own
// first uniform be 0 in one of them, the return value is that iteration
// (its sample and the later ones are not valid), else -1.
// The column's ColumnSpan (CompactOrder.h) goes to `span`, found as the
// samples are made (valid when the return value is -1).
int SampleItemColumn(const SamplingPlan& plan, std::size_t j, std::uint32_t state, int count,
                     double* column, ColumnSpan& span);
// SampleItemColumn as built for processors without x86-64-v4, for the tests
// that compare the builds (as SampleIterationsNarrow).
int SampleItemColumnNarrow(const SamplingPlan& plan, std::size_t j, std::uint32_t state, int count,
                           double* column, ColumnSpan& span);

// Whether some normal or lognormal item draws a first uniform of 0 within
// iterations 0 .. n - 1 sampled from `state`, found from where the generator
// meets that state (LcgDistance) without drawing.  Where it does, the draws
// of every later item shift by one and only the one-iteration-at-a-time
// track (SampleIterations) knows where each iteration starts.
bool ZeroFirstUniformWithin(const SamplingPlan& plan, std::uint32_t state, int n);

} // namespace orv
