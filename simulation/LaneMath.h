// Arithmetic on W lanes at once, for the sampling loop.
//
// Everything here works on GCC vector types of W doubles, W = 1 included, so
// that the one-iteration-at-a-time path and the wide path run literally the
// same operations.  Only IEEE-exact operations are used (+, -, *, /, sqrt,
// comparisons and integer bit work), never a library call whose vector and
// scalar forms might differ: a lane's result therefore does not depend on
// how many lanes run beside it or on the instruction set the code was
// compiled for.  The library must be built without floating-point
// contraction (no fused multiply-add), which CMakeLists.txt sets.
//
// Exp, Log and the sine kernels follow the classic fdlibm algorithms (Sun
// Microsystems' freely distributable math library): argument reduction,
// then a minimax polynomial, with errors below one unit in the last place.
#pragma once

#include <cstdint>
#include <type_traits>

namespace orv::lanes {

#define ORV_LANE_INLINE [[gnu::always_inline]] inline

template <int W> struct Lanes {
    typedef double D __attribute__((vector_size(8 * W)));
    typedef std::int64_t I __attribute__((vector_size(8 * W)));
    typedef std::uint64_t U __attribute__((vector_size(8 * W)));
    typedef std::uint32_t U32 __attribute__((vector_size(4 * W)));
    typedef std::int32_t I32 __attribute__((vector_size(4 * W)));
};

template <int W> using VD = typename Lanes<W>::D;
template <int W> using VI = typename Lanes<W>::I; // also the type of comparison masks
template <int W> using VU = typename Lanes<W>::U;
template <int W> using VU32 = typename Lanes<W>::U32;
template <int W> using VI32 = typename Lanes<W>::I32;

template <int W> ORV_LANE_INLINE VD<W> Splat(double v) {
    VD<W> r;
    for (int l = 0; l < W; ++l)
        r[l] = v;
    return r;
}

template <int W> ORV_LANE_INLINE VU<W> BitsOf(VD<W> v) {
    VU<W> r;
    __builtin_memcpy(&r, &v, sizeof r);
    return r;
}

template <int W> ORV_LANE_INLINE VD<W> FromBits(VU<W> v) {
    VD<W> r;
    __builtin_memcpy(&r, &v, sizeof r);
    return r;
}

// Lane-wise mask ? a : b, the mask being all ones or all zeros per lane.
// With comparisons whole (Whole = 8, AVX-512: see CompareLanes) a mask is
// taken as the condition of the choice, which the compiler makes one masked
// move; the bitwise form would first turn the mask register into a vector.
template <int W, int Whole = 4> ORV_LANE_INLINE VD<W> Select(VI<W> mask, VD<W> a, VD<W> b) {
    if constexpr (W == 8 && Whole >= 8) {
        return mask != 0 ? a : b;
    } else {
        const VU<W> m = (VU<W>)mask;
        return FromBits<W>((BitsOf<W>(a) & m) | (BitsOf<W>(b) & ~m));
    }
}

// Comparisons giving lane masks.  Wider than `Whole` lanes they are done on
// halves: the compiler does not split a wide comparison into native ones by
// itself but falls back to one lane at a time.  Whole = 4 suits code built
// for SSE2 or AVX2; code built for AVX-512 (a function of its own with that
// target, TargetClones.h) compares 8 lanes whole, and in halves there it runs
// at half the speed.  Every function below that compares takes Whole on to
// its comparisons; the results are the same either way.
template <int W, int Whole = 4, typename V, typename Op>
ORV_LANE_INLINE VI<W> CompareLanes(V a, V b, Op op) {
    if constexpr (W <= Whole) {
        // Where masks are given to Select, or to the conditions below, the
        // compiler keeps each one a mask register.  (Two masks combined by
        // & or | become one of the program-wide mask type, which AVX-512
        // code then builds a lane at a time: the functions below avoid it.)
        return (VI<W>)op(a, b);
    } else {
        using H = std::conditional_t<std::is_same_v<V, VD<W>>, VD<W / 2>, VI<W / 2>>;
        H a0, a1, b0, b1;
        __builtin_memcpy(&a0, &a, sizeof a0);
        __builtin_memcpy(&a1, reinterpret_cast<const char*>(&a) + sizeof a0, sizeof a1);
        __builtin_memcpy(&b0, &b, sizeof b0);
        __builtin_memcpy(&b1, reinterpret_cast<const char*>(&b) + sizeof b0, sizeof b1);
        const VI<W / 2> r0 = CompareLanes<W / 2, Whole>(a0, b0, op);
        const VI<W / 2> r1 = CompareLanes<W / 2, Whole>(a1, b1, op);
        VI<W> r;
        __builtin_memcpy(&r, &r0, sizeof r0);
        __builtin_memcpy(reinterpret_cast<char*>(&r) + sizeof r0, &r1, sizeof r1);
        return r;
    }
}

struct GreaterOp {
    template <typename V> ORV_LANE_INLINE auto operator()(V a, V b) const { return a > b; }
};
struct LessEqualOp {
    template <typename V> ORV_LANE_INLINE auto operator()(V a, V b) const { return a <= b; }
};

template <int W, int Whole = 4> ORV_LANE_INLINE VI<W> Greater(VD<W> a, VD<W> b) {
    return CompareLanes<W, Whole>(a, b, GreaterOp{});
}
template <int W, int Whole = 4> ORV_LANE_INLINE VI<W> LessEqual(VD<W> a, VD<W> b) {
    return CompareLanes<W, Whole>(a, b, LessEqualOp{});
}
// Signed 64-bit lanes.
template <int W, int Whole = 4> ORV_LANE_INLINE VI<W> Greater(VI<W> a, VI<W> b) {
    return CompareLanes<W, Whole>(a, b, GreaterOp{});
}

template <int W> ORV_LANE_INLINE VD<W> Sqrt(VD<W> v) {
    VD<W> r;
    for (int l = 0; l < W; ++l)
        r[l] = __builtin_sqrt(v[l]);
    return r;
}

// A small integer held in the low bits of a double's bit pattern, as a double.
// Valid for |k| < 2^51.
template <int W> ORV_LANE_INLINE VD<W> IntToDouble(VI<W> k) {
    constexpr double kMagic = 0x1.8p52;
    const VU<W> bits = BitsOf<W>(Splat<W>(kMagic)) + (VU<W>)k;
    return FromBits<W>(bits) - kMagic;
}

// The generator's state as a signed 32-bit integer s, returned as
// (s + 2^31) / 2^32, which is exact.
template <int W> ORV_LANE_INLINE VD<W> UniformOfState(VU32<W> state) {
    const VD<W> s = __builtin_convertvector((VI32<W>)state, VD<W>);
    return (s + 2147483648.0) * 0x1p-32;
}

// Rounds to the 6-byte real's 40-bit mantissa: nearest, ties away from zero;
// magnitudes below 2^-128 become zero and above the largest 6-byte real
// infinity; infinities and NaN pass unchanged.
template <int W, int Whole = 4> ORV_LANE_INLINE VD<W> RoundReal6(VD<W> value) {
    const VU<W> bits = BitsOf<W>(value);
    const VU<W> sign = bits & 0x8000'0000'0000'0000ULL;
    const VU<W> mag = bits & 0x7FFF'FFFF'FFFF'FFFFULL;
    const VU<W> rounded = (mag + (1ULL << 12)) & ~((1ULL << 13) - 1);
    // Biased exponents: -128 is 895, 126 is 1149.
    // Below the infinities both magnitudes are non-negative as signed
    // integers, so signed comparisons (the native ones) do.
    const VI<W> special =
        Greater<W, Whole>((VI<W>)mag, (VI<W>)(VU<W>{} + 0x7FEF'FFFF'FFFF'FFFFULL));
    const VI<W> tiny = Greater<W, Whole>((VI<W>)(VU<W>{} + (895ULL << 52)), (VI<W>)rounded);
    const VI<W> huge = Greater<W, Whole>((VI<W>)rounded, (VI<W>)(VU<W>{} + ((1150ULL << 52) - 1)));
    VU<W> out = sign | rounded;
    if constexpr (W == 8 && Whole >= 8) { // see Select
        out = tiny != 0 ? sign : out;
        out = huge != 0 ? (sign | 0x7FF0'0000'0000'0000ULL) : out;
        out = special != 0 ? bits : out;
    } else {
        out = (out & ~(VU<W>)tiny) | (sign & (VU<W>)tiny);
        out = (out & ~(VU<W>)huge) | ((sign | 0x7FF0'0000'0000'0000ULL) & (VU<W>)huge);
        out = (out & ~(VU<W>)special) | (bits & (VU<W>)special);
    }
    return FromBits<W>(out);
}

// RoundReal6 for values known to be non-negative and not NaN (the samples
// and the running totals of a well-formed estimate): the same bits with
// fewer operations.
template <int W, int Whole = 4> ORV_LANE_INLINE VD<W> RoundNonNegativeReal6(VD<W> value) {
    const VI<W> rounded = ((VI<W>)BitsOf<W>(value) + (1LL << 12)) & ~((1LL << 13) - 1);
    const VI<W> tiny = Greater<W, Whole>(VI<W>{} + (895LL << 52), rounded);
    const VI<W> huge = Greater<W, Whole>(rounded, VI<W>{} + ((1150LL << 52) - 1));
    if constexpr (W == 8 && Whole >= 8) {
        VI<W> out = tiny != 0 ? VI<W>{} : rounded;
        out = huge != 0 ? VI<W>{} + 0x7FF0'0000'0000'0000LL : out;
        return FromBits<W>((VU<W>)out);
    } else {
        VI<W> out = rounded & ~tiny;
        out = (out & ~huge) | (huge & 0x7FF0'0000'0000'0000LL);
        return FromBits<W>((VU<W>)out);
    }
}

// e^x.  Arguments are clamped to [-700, 700], which changes nothing once the
// result is rounded to a 6-byte real (below 2^-128 it is zero, above 2^127
// infinite either way).
template <int W, int Whole = 4> ORV_LANE_INLINE VD<W> Exp(VD<W> x) {
    constexpr double kInvLn2 = 1.44269504088896338700e+00;
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double P1 = 1.66666666666666019037e-01;
    constexpr double P2 = -2.77777777770155933842e-03;
    constexpr double P3 = 6.61375632143793436117e-05;
    constexpr double P4 = -1.65339022054652515390e-06;
    constexpr double P5 = 4.13813679705723846039e-08;
    constexpr double kMagic = 0x1.8p52;

    x = Select<W, Whole>(Greater<W, Whole>(x, Splat<W>(700.0)), Splat<W>(700.0), x);
    x = Select<W, Whole>(Greater<W, Whole>(Splat<W>(-700.0), x), Splat<W>(-700.0), x);
    // k = nearest integer to x / ln 2, read back from the magic sum's bits.
    const VD<W> shifted = x * kInvLn2 + kMagic;
    const VD<W> kd = shifted - kMagic;
    const VI<W> k = (VI<W>)(BitsOf<W>(shifted) - BitsOf<W>(Splat<W>(kMagic)));
    const VD<W> hi = x - kd * kLn2Hi;
    const VD<W> lo = kd * kLn2Lo;
    const VD<W> r = hi - lo;
    const VD<W> t = r * r;
    const VD<W> c = r - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
    const VD<W> y = 1.0 - ((lo - (r * c) / (2.0 - c)) - hi);
    const VU<W> scale = (VU<W>)(k + 1023) << 52;
    return y * FromBits<W>(scale);
}

// ln x for positive, normal, finite x.
template <int W, int Whole = 4> ORV_LANE_INLINE VD<W> Log(VD<W> x) {
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double Lg1 = 6.666666666666735130e-01;
    constexpr double Lg2 = 3.999999999940941908e-01;
    constexpr double Lg3 = 2.857142874366239149e-01;
    constexpr double Lg4 = 2.222219843214978396e-01;
    constexpr double Lg5 = 1.818357216161805012e-01;
    constexpr double Lg6 = 1.531383769920937332e-01;
    constexpr double Lg7 = 1.479819860511658591e-01;
    constexpr double kSqrt2 = 1.41421356237309504880;

    const VU<W> bits = BitsOf<W>(x);
    VI<W> k = (VI<W>)(bits >> 52) - 1023;
    VD<W> m = FromBits<W>((bits & 0x000F'FFFF'FFFF'FFFFULL) | 0x3FF0'0000'0000'0000ULL);
    // Bring the mantissa into [sqrt(2)/2, sqrt(2)).
    const VI<W> high = Greater<W, Whole>(m, Splat<W>(kSqrt2));
    m = Select<W, Whole>(high, m * 0.5, m);
    k = k - high; // a mask is -1 where set
    const VD<W> f = m - 1.0;
    const VD<W> dk = IntToDouble<W>(k);
    const VD<W> s = f / (2.0 + f);
    const VD<W> z = s * s;
    const VD<W> w = z * z;
    const VD<W> t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
    const VD<W> t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
    const VD<W> R = t2 + t1;
    const VD<W> hfsq = 0.5 * f * f;
    return dk * kLn2Hi - ((hfsq - (s * (hfsq + R) + dk * kLn2Lo)) - f);
}

// sin x for 0 <= x < 7 (one turn and a little more).
template <int W> ORV_LANE_INLINE VD<W> SinOfTurn(VD<W> x) {
    constexpr double kTwoOverPi = 6.36619772367581382433e-01;
    constexpr double kPio2Hi = 1.57079632673412561417e+00; // first 33 bits of pi/2
    constexpr double kPio2Lo = 6.07710050650619224932e-11; // pi/2 - kPio2Hi
    constexpr double S1 = -1.66666666666666324348e-01;
    constexpr double S2 = 8.33333333332248946124e-03;
    constexpr double S3 = -1.98412698298579493134e-04;
    constexpr double S4 = 2.75573137070700676789e-06;
    constexpr double S5 = -2.50507602534068634195e-08;
    constexpr double S6 = 1.58969099521155010221e-10;
    constexpr double C1 = 4.16666666666666019037e-02;
    constexpr double C2 = -1.38888888888741095749e-03;
    constexpr double C3 = 2.48015872894767294178e-05;
    constexpr double C4 = -2.75573143513906633035e-07;
    constexpr double C5 = 2.08757232129817482790e-09;
    constexpr double C6 = -1.13596475577881948265e-11;
    constexpr double kMagic = 0x1.8p52;

    // x = q * pi/2 + y + tail with |y| <= pi/4; q * kPio2Hi is exact and so
    // is r = x - q * kPio2Hi (the two are within a factor two of each other);
    // tail keeps what rounding y lost.
    const VD<W> shifted = x * kTwoOverPi + kMagic;
    const VD<W> q = shifted - kMagic;
    const VU<W> quadrant = (BitsOf<W>(shifted) - BitsOf<W>(Splat<W>(kMagic))) & 3ULL;
    const VD<W> r = x - q * kPio2Hi;
    const VD<W> qLo = q * kPio2Lo;
    const VD<W> y = r - qLo;
    const VD<W> tail = (r - y) - qLo;

    const VD<W> z = y * y;
    const VD<W> w = z * z;
    const VD<W> rs = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    const VD<W> v = z * y;
    const VD<W> sinY = y - ((z * (0.5 * tail - v * rs) - tail) - v * S1);
    const VD<W> rc = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const VD<W> hz = 0.5 * z;
    const VD<W> one = Splat<W>(1.0);
    const VD<W> wc = one - hz;
    const VD<W> cosY = wc + (((one - wc) - hz) + (z * rc - y * tail));

    const VI<W> odd = -(VI<W>)(quadrant & 1ULL);    // all ones in odd quadrants
    const VU<W> negative = (quadrant & 2ULL) << 62; // the sign bit in quadrants 2 and 3
    const VD<W> result = Select<W>(odd, cosY, sinY);
    return FromBits<W>(BitsOf<W>(result) ^ negative);
}

} // namespace orv::lanes
