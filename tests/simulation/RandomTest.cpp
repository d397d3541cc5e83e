/*
 * Pins down the 32-bit congruential generator and what is built on it: seeding, uniforms, jumps
 * and normal deviates. A draw first moves the state on and then turns the new state into a
 * uniform, so a test that wants a certain state starts one step before it. Jumps and deviates are
 * checked against single draws.
 */
#include "simulation/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace orv {
namespace {

TEST(Random, StatesAndUniformsFromSeedZero) {
    RandomSeed seed;
    SetSeed(seed, 0);
    const std::uint32_t states[] = {1u, 134775814u, 3698175007u, 870078620u};
    const double uniforms[] = {0.5000000002, 0.5313799395, 0.3610484672, 0.7025809651};
    for (int i = 0; i < 4; ++i) {
        // The first uniform belongs to state 1 and not to the seed 0, since the state moves before
        // it is read: (1 + 2^31) / 2^32 = 0.5000000002.
        const double u = UniformRandom(seed);
        EXPECT_EQ(seed.State, states[i]) << "draw " << i;
        EXPECT_NEAR(u, uniforms[i], 1e-10) << "draw " << i;
        // Exactly (s + 2^31) / 2^32 with s the state as a signed integer.
        const auto s = static_cast<std::int32_t>(states[i]);
        EXPECT_EQ(u, (static_cast<long double>(s) + 2147483648.0L) / 4294967296.0L);
    }
}

TEST(Random, UniformIsZeroOnlyAtTheHalfwayStateAndNeverOne) {
    RandomSeed seed;
    // The state before 80000000 (hex): (80000000 - 1) * inverse(multiplier).
    seed.State = 0x8000'0000u - 1u;
    std::uint32_t inverse = 1;
    // Each pass turns the exponent k into 2k + 1: 1, 3, 7 and so on up to 2^31 - 1. That gives the
    // inverse because an odd number to the power 2^31 is 1 modulo 2^32.
    for (int i = 0; i < 31; ++i) // multiplier^(2^31 - 1) is its inverse modulo 2^32
        inverse *= inverse * kLcgMultiplier;
    ASSERT_EQ(inverse * kLcgMultiplier, 1u);
    seed.State *= inverse;
    EXPECT_EQ(UniformRandom(seed), 0.0);
    EXPECT_EQ(seed.State, 0x8000'0000u);
    seed.State = (0x7FFF'FFFFu - 1u) * inverse; // next state is the largest signed value
    EXPECT_EQ(UniformRandom(seed), 1.0 - 0x1p-32);
}

TEST(Random, SeedValueBecomesTheState) {
    RandomSeed seed;
    SetSeed(seed, 1000);
    EXPECT_EQ(seed.State, 1000u);
    SetSeed(seed, -1);
    EXPECT_EQ(seed.State, 0xFFFF'FFFFu);
    SetSeed(seed, INT32_MIN);
    EXPECT_EQ(seed.State, 0x8000'0000u);
}

TEST(Random, SeedFromTimeOfDay) {
    EXPECT_EQ(SeedFromTimeOfDay(0, 0, 0, 0), 0u);
    // Seconds, hundredths, hours and minutes take one byte each from the top down, so 56, 78, 12
    // and 34 give 384E0C22 (hex).
    EXPECT_EQ(SeedFromTimeOfDay(12, 34, 56, 78), (56u * 256 + 78) * 65536 + (12u * 256 + 34));
    EXPECT_EQ(SeedFromTimeOfDay(23, 59, 59, 99), (59u * 256 + 99) * 65536 + (23u * 256 + 59));
}

TEST(Random, JumpEqualsSingleSteps) {
    for (std::uint32_t start : {0u, 1u, 1000u, 0x8000'0000u, 0xFFFF'FFFFu}) {
        for (std::uint64_t steps : {0ull, 1ull, 2ull, 3ull, 17ull, 255ull, 1000ull, 65537ull}) {
            RandomSeed seed{start};
            for (std::uint64_t s = 0; s < steps; ++s)
                UniformRandom(seed);
            EXPECT_EQ(LcgJump::Steps(steps).Apply(start), seed.State)
                << "start " << start << " steps " << steps;
        }
    }
    // The generator's period is 2^32: a full turn changes nothing.
    const LcgJump turn = LcgJump::Steps(1ull << 32);
    EXPECT_EQ(turn.Multiplier, 1u);
    EXPECT_EQ(turn.Increment, 0u);
    // Jumps compose.
    EXPECT_EQ(LcgJump::Steps(5).Then(LcgJump::Steps(7)).Apply(42u), LcgJump::Steps(12).Apply(42u));
}

TEST(Random, NormalDeviateUsesTwoUniformsRadiusFirst) {
    RandomSeed seed{12345u};
    RandomSeed copy = seed;
    const double u1 = UniformRandom(copy);
    const double u2 = UniformRandom(copy);
    const double z = NormalDeviate(seed);
    EXPECT_EQ(seed, copy);
    const long double expected = std::sqrt(-2.0L * std::log(static_cast<long double>(u1))) *
                                 std::sin(6.283185307179586L * u2);
    // The absolute part of the tolerance is for deviates near 0, where a relative bound alone
    // would be too tight.
    EXPECT_NEAR(z, expected, 1e-14 * std::fabs(expected) + 1e-14);
}

TEST(Random, NormalDeviateDrawsAgainWhenTheFirstUniformIsZero) {
    // Start one step before the state whose uniform is 0.
    std::uint32_t inverse = 1;
    for (int i = 0; i < 31; ++i)
        inverse *= inverse * kLcgMultiplier;
    RandomSeed seed{(0x8000'0000u - 1u) * inverse};
    const double z = NormalDeviate(seed);
    EXPECT_TRUE(std::isfinite(z));
    // Three draws in all: the rejected zero, then the two uniforms that make the deviate.
    EXPECT_EQ(seed.State, LcgJump::Steps(3).Apply((0x8000'0000u - 1u) * inverse));
    // The same deviate as drawn from the zero state on: the zero was skipped.
    RandomSeed after{0x8000'0000u};
    EXPECT_EQ(NormalDeviate(after), z);
}

TEST(Random, NormalDeviatesLookStandard) {
    RandomSeed seed{1000u};
    const int n = 200000;
    long double sum = 0, sum2 = 0;
    for (int i = 0; i < n; ++i) {
        const double z = NormalDeviate(seed);
        sum += z;
        sum2 += static_cast<long double>(z) * z;
    }
    // With 200000 deviates the mean has a standard error of 0.0022 and the mean square one of
    // 0.0032, so 0.01 leaves room for both. The fixed seed makes the result repeatable.
    EXPECT_NEAR(static_cast<double>(sum / n), 0.0, 0.01);
    EXPECT_NEAR(static_cast<double>(sum2 / n), 1.0, 0.01);
}

} // namespace
} // namespace orv
