// The arithmetic of one sample, shared by SampleItem and the wide loop so
// that both run the same operations (see LaneMath.h).
#pragma once

#include "LaneMath.h"
#include "PertQuantile.h"
#include "Sampling.h"

namespace orv::lanes {

inline constexpr double kTwoPi = 6.283185307179586;

// sqrt(-2 ln u1) * sin(2 pi u2); u1 must not be 0.
template <int W, int Whole = 4> ORV_LANE_INLINE VD<W> NormalFromUniforms(VD<W> u1, VD<W> u2) {
    const VD<W> r = Sqrt<W>(-2.0 * Log<W, Whole>(u1));
    return r * SinOfTurn<W>(kTwoPi * u2);
}

// The triangular inverse at u (a uniform on the 2^-32 grid, so already a
// 6-byte real); the lower branch includes u = (M - L) / (H - L).
template <int W, int Whole = 4>
ORV_LANE_INLINE VD<W> TriangularSample(const SamplingItem& item, VD<W> u) {
    const VI<W> lowerBranch = LessEqual<W, Whole>(u, Splat<W>(item.C));
    const VD<W> root = Sqrt<W>(Select<W, Whole>(lowerBranch, u * item.D, (1.0 - u) * item.E));
    return Select<W, Whole>(lowerBranch, item.A + root, item.B - root);
}

// L + (H - L) u.
template <int W> ORV_LANE_INLINE VD<W> UniformSample(const SamplingItem& item, VD<W> u) {
    return item.A + u * item.B;
}

// L + (H - L) times the Beta quantile at u, a lane at a time (the quantile
// is Boost's, a call per sample).
template <int W> ORV_LANE_INLINE VD<W> PertSample(const SamplingItem& item, VD<W> u) {
    VD<W> q;
    for (int l = 0; l < W; ++l)
        q[l] = BetaQuantile(item.C, item.D, u[l]);
    return item.A + q * item.B;
}

template <int W, int Whole = 4> ORV_LANE_INLINE VD<W> ClipAtZero(VD<W> x) {
    return Select<W, Whole>(Greater<W, Whole>(x, Splat<W>(0.0)), x, Splat<W>(0.0));
}

template <int W, int Whole = 4>
ORV_LANE_INLINE VD<W> NormalSample(const SamplingItem& item, VD<W> z) {
    return ClipAtZero<W, Whole>(item.A + z * item.B);
}

template <int W, int Whole = 4>
ORV_LANE_INLINE VD<W> LogNormalSample(const SamplingItem& item, VD<W> z) {
    return ClipAtZero<W, Whole>(Exp<W, Whole>(item.A + z * item.B) + item.C);
}

} // namespace orv::lanes
