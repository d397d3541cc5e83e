/*
 * Holds the lane versions of logarithm, exponential, sine and real rounding to scalar references.
 * Log1, Exp1 and Sin1 run a single lane, and the first three tests measure them in units in the
 * last place against the long double library functions. The rounding tests demand the very bits of
 * orv::RoundReal6. The eight-lane tests then compare with the one-lane forms, so the accuracy
 * measured on one lane carries over to eight. The random inputs come from generators with fixed
 * seeds, so a failing input comes back on the next run.
 */
#include "simulation/LaneMath.h"
#include "simulation/SampleMath.h"
#include "simulation/TargetClones.h"

#include "core/Real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace orv::lanes {
namespace {

// Distance in units in the last place between a double and the exact value.
double UlpError(double got, long double exact) {
    // The exact value must round to a finite double, because the gap above an infinity is NaN.
    const double nearest = static_cast<double>(exact);
    // The unit is the gap from the nearest double to the next one away from zero. For an exact
    // value of 1 it is 2^-52, so a result of 1 + 2^-52 scores 1.0, while a correctly rounded
    // result scores at most about 0.5.
    const double ulp = std::nextafter(std::fabs(nearest), std::numeric_limits<double>::infinity()) -
                       std::fabs(nearest);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}

double Log1(double x) {
    return Log<1>(Splat<1>(x))[0];
}
double Exp1(double x) {
    return Exp<1>(Splat<1>(x))[0];
}
double Sin1(double x) {
    return SinOfTurn<1>(Splat<1>(x))[0];
}

TEST(LaneMath, LogIsWithinOneUlp) {
    std::mt19937_64 rng(1);
    double worst = 0;
    // The uniforms the generator gives, and a few orders of magnitude beyond.
    for (int i = 0; i < 200000; ++i) {
        // The top 32 bits plus one give 1 .. 2^32, so x runs from 2^-32 to 1 inclusive and the
        // logarithm never meets zero. Both steps are exact in a double.
        const double x = static_cast<double>((rng() >> 32) + 1) * 0x1p-32;
        worst = std::max(worst, UlpError(Log1(x), std::log(static_cast<long double>(x))));
    }
    // The two values near 0.7071 are neighbouring doubles on either side of the square root of
    // 1/2, and 0.9999999997671694 is 1 - 2^-32, the last uniform below 1.
    for (double x : {0x1p-32, 0.5, 0.7071067811865476, 0.7071067811865475, 0.9999999997671694, 1.5,
                     1e10, 1e-300}) {
        worst = std::max(worst, UlpError(Log1(x), std::log(static_cast<long double>(x))));
    }
    EXPECT_LT(worst, 1.0);
    EXPECT_EQ(Log1(1.0), 0.0);
}

TEST(LaneMath, ExpIsWithinOneUlp) {
    std::mt19937_64 rng(2);
    std::uniform_real_distribution<double> range(-60.0, 90.0);
    double worst = 0;
    for (int i = 0; i < 200000; ++i) {
        const double x = range(rng);
        worst = std::max(worst, UlpError(Exp1(x), std::exp(static_cast<long double>(x))));
    }
    // Adds inputs the random range hardly reaches: arguments so small that the result rounds to 1,
    // half of ln 2, and 700 and -700, near the ends of what a double can hold (e^710 overflows).
    for (double x : {0.0, 1e-20, -1e-20, 0.5, -0.5, 0.34657359027997264, 700.0, -700.0})
        worst = std::max(worst, UlpError(Exp1(x), std::exp(static_cast<long double>(x))));
    EXPECT_LT(worst, 1.0);
    EXPECT_EQ(Exp1(0.0), 1.0);
    // Beyond the clamp the value only has to round to the same 6-byte real.
    EXPECT_TRUE(std::isinf(orv::RoundReal6(Exp1(1000.0))));
    EXPECT_EQ(orv::RoundReal6(Exp1(-1000.0)), 0.0);
}

TEST(LaneMath, SineOfOneTurnIsWithinOneUlp) {
    std::mt19937_64 rng(3);
    double worst = 0;
    for (int i = 0; i < 200000; ++i) {
        // Without the plus one of the logarithm test, u covers 0 up to but not including 1, so x
        // stays within one turn.
        const double u = static_cast<double>(rng() >> 32) * 0x1p-32;
        const double x = 6.283185307179586 * u;
        const long double exact = std::sin(static_cast<long double>(x));
        // A unit in the last place shrinks with the sine: at 1e-6 it is about 2e-22, so a tiny
        // absolute error would count as many units.
        if (std::fabs(exact) < 1e-6)
            continue; // near the zeros the reduction's absolute error is what counts
        worst = std::max(worst, UlpError(Sin1(x), exact));
    }
    EXPECT_LT(worst, 1.0);
    // Zero, the quarter turns and a value just short of a full turn get an absolute bound instead,
    // which covers the zeros skipped above.
    for (double x : {0.0, 1e-9, 0.7853981633974483, 1.5707963267948966, 3.141592653589793,
                     4.71238898038469, 6.283185305717594}) {
        EXPECT_NEAR(Sin1(x), static_cast<double>(std::sin(static_cast<long double>(x))), 2e-16)
            << x;
    }
}

TEST(LaneMath, RoundReal6MatchesTheStoredRealRounding) {
    std::mt19937_64 rng(4);
    // Compares bit patterns, because == would take -0 for 0 and would never find a NaN equal to
    // itself.
    auto check = [](double v) {
        const double a = RoundReal6<1>(Splat<1>(v))[0];
        const double b = orv::RoundReal6(v);
        std::uint64_t ba, bb;
        std::memcpy(&ba, &a, 8);
        std::memcpy(&bb, &b, 8);
        EXPECT_EQ(ba, bb) << v;
    };
    // Raw 64-bit patterns reach both signs, the whole exponent range and NaNs, but few ordinary
    // amounts. The second check adds those: 53 random bits times 2^-30 lie between 0 and 2^23.
    for (int i = 0; i < 100000; ++i) {
        std::uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, 8);
        check(v);
        check(static_cast<double>(bits >> 11) * 0x1p-30);
    }
    // 0x1.fffffffffffffp-129 is the double just below 0x1p-128, so a lower limit that is off by a
    // single step shows up here.
    for (double v :
         {0.0, -0.0, 0x1p-128, 0x1.fffffffffffffp-129, 0x1p-129, kReal6Max, 0x1.ffffffffffp126,
          0x1.fffffffffff8p126, 1.0 + 0x1p-40, 1.0 + 0x1p-41,
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()})
        check(v);
}

TEST(LaneMath, NonNegativeRoundingMatchesForNonNegativeValues) {
    std::mt19937_64 rng(6);
    // Fills four lanes and reads the third, so a width other than one and eight is exercised too.
    auto check = [](double v) {
        const double a = RoundNonNegativeReal6<4>(Splat<4>(v))[2];
        const double b = orv::RoundReal6(v);
        std::uint64_t ba, bb;
        std::memcpy(&ba, &a, 8);
        std::memcpy(&bb, &b, 8);
        EXPECT_EQ(ba, bb) << v;
    };
    for (int i = 0; i < 100000; ++i) {
        // The shift clears the sign but can still leave a NaN pattern, which is skipped below
        // because the function is held only to non-negative numbers.
        std::uint64_t bits = rng() >> 1; // sign clear
        double v;
        std::memcpy(&v, &bits, 8);
        if (!std::isnan(v))
            check(v);
        check(static_cast<double>(rng() >> 11) * 0x1p-20);
    }
    for (double v : {0.0, 0x1p-128, 0x1.fffffffffffffp-129, 0x1p-129, kReal6Max,
                     0x1.fffffffffff8p126, 1.0 + 0x1p-40, std::numeric_limits<double>::infinity()})
        check(v);
}

// Every lane computes what the one-lane form computes, whatever its neighbours hold.
TEST(LaneMath, EightLanesGiveTheBitsOfOne) {
    // The lanes get different values, so a result that leaked from a neighbour would not match.
    // The inputs keep to the ranges of the accuracy tests: u above 0 up to 1, x within one turn, e
    // from -60 to 90.
    std::mt19937_64 rng(5);
    for (int round = 0; round < 5000; ++round) {
        VD<8> u, x, e;
        for (int l = 0; l < 8; ++l) {
            u[l] = static_cast<double>((rng() >> 32) + 1) * 0x1p-32;
            x[l] = 6.283185307179586 * (static_cast<double>(rng() >> 32) * 0x1p-32);
            e[l] = std::ldexp(static_cast<double>(rng() >> 11), -53) * 150.0 - 60.0;
        }
        const VD<8> logs = Log<8>(u), sines = SinOfTurn<8>(x), exps = Exp<8>(e),
                    roots = Sqrt<8>(e * e), rounded = RoundReal6<8>(exps);
        for (int l = 0; l < 8; ++l) {
            ASSERT_EQ(logs[l], Log1(u[l]));
            ASSERT_EQ(sines[l], Sin1(x[l]));
            ASSERT_EQ(exps[l], Exp1(e[l]));
            ASSERT_EQ(roots[l], std::sqrt(e[l] * e[l]));
            ASSERT_EQ(rounded[l], orv::RoundReal6(exps[l]));
        }
    }
}

#ifndef ORV_NO_TARGET_CLONES
// The functions as the x86-64-v4 build of the sampling loop runs them: 8
// lanes, comparisons whole.
struct WholeLanes {
    // Inputs and results travel by reference, so no eight-lane value is passed or returned by
    // value between the x86-64-v4 function and its ordinary caller.
    VD<8> Logs, Exps, Rounded, NonNegative, Triangular, Normal, LogNormal;
    VI<8> Greater, LessEqual;
};
ORV_TARGET_X86_64_V4 void ComputeWholeLanes(const VD<8>& u, const VD<8>& e, const VD<8>& r,
                                            const SamplingItem& item, WholeLanes& out) {
    out.Logs = Log<8, 8>(u);
    out.Exps = Exp<8, 8>(e);
    out.Rounded = RoundReal6<8, 8>(r);
    // The mask clears the sign bit, as std::fabs does for the expected value in the test:
    // -0x1p-129 goes in as 0x1p-129.
    out.NonNegative =
        RoundNonNegativeReal6<8, 8>(FromBits<8>(BitsOf<8>(r) & 0x7FFF'FFFF'FFFF'FFFFULL));
    out.Triangular = TriangularSample<8, 8>(item, u);
    out.Normal = NormalSample<8, 8>(item, e);
    out.LogNormal = LogNormalSample<8, 8>(item, e);
    out.Greater = Greater<8, 8>(r, e);
    out.LessEqual = LessEqual<8, 8>(r, e);
}

std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

// The x86-64-v4 build's lanes compute what the one-lane form computes, the
// special values included (NaN, infinities, -0, the ends of the stored
// real's range, the exponent's clamps).
TEST(LaneMath, WholeEightLaneComparisonsGiveTheBitsOfOne) {
    // This check has to come before the first call of ComputeWholeLanes, whose instructions an
    // older processor cannot execute.
    if (!HaveX86_64V4())
        GTEST_SKIP() << "the processor runs no x86-64-v4 code";
    const double inf = std::numeric_limits<double>::infinity();
    const double specials[] = {0.0,      -0.0,      inf,       -inf,       std::nan(""),
                               0x1p-129, -0x1p-129, kReal6Max, -kReal6Max, 0x1.fffffffffff8p126,
                               700.0,    -700.0,    700.5,     -745.0,     1e308,
                               -1e308,   0.3,       1.0};
    // One set of parameters serves all three samplers. The test compares two forms of the same
    // formula, not samples with a distribution, so the numbers need not describe a real item.
    SamplingItem item;
    item.A = 3;
    item.B = 0.5;
    item.C = 0.3;
    item.D = 2;
    item.E = 5;
    std::mt19937_64 rng(8);
    for (int round = 0; round < 20000; ++round) {
        VD<8> u, e, r;
        for (int l = 0; l < 8; ++l) {
            u[l] = static_cast<double>((rng() >> 32) + 1) * 0x1p-32;
            e[l] = std::ldexp(static_cast<double>(rng() >> 11), -53) * 1600.0 - 800.0;
            const std::uint64_t bits = rng();
            std::memcpy(&r[l], &bits, 8);
            // Odd rounds overwrite e and r with special values, about 80000 pairs over 324
            // combinations, so equal operands and NaN against NaN come up as well. u keeps its
            // random value.
            if (round % 2 == 1) {
                e[l] = specials[rng() % std::size(specials)];
                r[l] = specials[rng() % std::size(specials)];
            }
        }
        // 0.3 is no multiple of 2^-32, so the random uniforms above can never hit C exactly.
        if (round == 0)
            u[0] = 0.3; // the triangular's lower branch includes C
        WholeLanes w;
        ComputeWholeLanes(u, e, r, item, w);
        for (int l = 0; l < 8; ++l) {
            const double positive = std::fabs(r[l]);
            ASSERT_EQ(Bits(w.Logs[l]), Bits(Log1(u[l])));
            ASSERT_EQ(Bits(w.Exps[l]), Bits(Exp1(e[l]))) << e[l];
            ASSERT_EQ(Bits(w.Rounded[l]), Bits(RoundReal6<1>(Splat<1>(r[l]))[0])) << r[l];
            if (!std::isnan(positive)) {
                ASSERT_EQ(Bits(w.NonNegative[l]), Bits(orv::RoundReal6(positive))) << positive;
            }
            ASSERT_EQ(Bits(w.Triangular[l]), Bits(TriangularSample<1>(item, Splat<1>(u[l]))[0]));
            ASSERT_EQ(Bits(w.Normal[l]), Bits(NormalSample<1>(item, Splat<1>(e[l]))[0]));
            ASSERT_EQ(Bits(w.LogNormal[l]), Bits(LogNormalSample<1>(item, Splat<1>(e[l]))[0]));
            // A true lane is -1, all bits set, and a false one 0. With a NaN on either side both
            // comparisons are 0, so neither can stand in for the negation of the other.
            ASSERT_EQ(w.Greater[l], r[l] > e[l] ? -1 : 0) << r[l] << " " << e[l];
            ASSERT_EQ(w.LessEqual[l], r[l] <= e[l] ? -1 : 0) << r[l] << " " << e[l];
        }
    }
}
#endif

TEST(LaneMath, UniformOfState) {
    VU32<8> s;
    const std::uint32_t states[8] = {0u,           1u,     0x7FFF'FFFFu, 0x8000'0000u,
                                     0xFFFF'FFFFu, 12345u, 3698175007u,  870078620u};
    for (int l = 0; l < 8; ++l)
        s[l] = states[l];
    const VD<8> u = UniformOfState<8>(s);
    for (int l = 0; l < 8; ++l) {
        // The state is read as signed and moved up by 2^31, which puts state 0 in the middle: 0
        // gives 0.5, 0x7FFFFFFF gives 1 - 2^-32 and 0x80000000 gives 0. Each step is exact in a
        // double, so plain equality holds.
        const auto signedState = static_cast<std::int32_t>(states[l]);
        EXPECT_EQ(u[l], (static_cast<double>(signedState) + 2147483648.0) / 4294967296.0);
    }
}

} // namespace
} // namespace orv::lanes
