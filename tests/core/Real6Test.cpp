/*
 * Checks the 6-byte real in both directions: fixed byte patterns pin down the layout, boundary
 * values pin down rounding and range, and random values check that encoding and decoding undo each
 * other. The random generators have fixed seeds, so a failure repeats on the next run.
 */
#include "core/Real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace orv;

namespace {

// Takes ints so that values such as 0x81 need no cast. The list must not be longer than
// Real6Bytes; bytes left out stay zero.
Real6Bytes bytes(std::initializer_list<int> b) {
    Real6Bytes out{};
    int i = 0;
    for (int v : b)
        out[i++] = static_cast<std::uint8_t>(v);
    return out;
}

} // namespace

// The first byte is the exponent plus 129, the top bit of the last byte is the sign, and the
// leading one of the mantissa is not stored. So 1000 = 1.953125 * 2^9 gives 138 = 0x8A, and
// 0.953125 * 128 = 122 = 0x7A.
TEST(Real6, KnownByteLayouts) {
    struct Case {
        long double value;
        Real6Bytes bytes;
    };
    const Case cases[] = {
        {1.0L, bytes({0x81, 0, 0, 0, 0, 0})},     {1000.0L, bytes({0x8A, 0, 0, 0, 0, 0x7A})},
        {-1.5L, bytes({0x81, 0, 0, 0, 0, 0xC0})}, {0.0L, bytes({0, 0, 0, 0, 0, 0})},
        {0.5L, bytes({0x80, 0, 0, 0, 0, 0})},     {2.0L, bytes({0x82, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        const auto encoded = EncodeReal6(c.value);
        // Ends the test here, since reading an empty optional below would be undefined.
        ASSERT_TRUE(encoded.has_value());
        EXPECT_EQ(*encoded, c.bytes) << static_cast<double>(c.value);
        EXPECT_EQ(DecodeReal6(c.bytes), static_cast<double>(c.value));
    }
}

TEST(Real6, ExponentZeroIsZeroWhateverTheOtherBytes) {
    EXPECT_EQ(DecodeReal6(bytes({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), 0.0);
}

TEST(Real6, RoundsToNearestWithTiesAwayFromZero) {
    // 39 stored fraction bits follow the implied one. The "just below half" case needs a long
    // double wider than double, which would round the 2^-62 away.
    const long double ulp = std::ldexp(1.0L, -39); // spacing just above 1
    // Exactly half way between 1 and 1 + ulp: away from zero.
    EXPECT_EQ(RoundReal6(1.0L + ulp / 2), 1.0 + static_cast<double>(ulp));
    EXPECT_EQ(RoundReal6(-(1.0L + ulp / 2)), -(1.0 + static_cast<double>(ulp)));
    // Just below half: down.
    EXPECT_EQ(RoundReal6(1.0L + ulp / 2 - std::ldexp(1.0L, -62)), 1.0);
    // The double path agrees.
    EXPECT_EQ(RoundReal6(1.0 + static_cast<double>(ulp) / 2), 1.0 + static_cast<double>(ulp));
    EXPECT_EQ(RoundReal6(1.0 + static_cast<double>(ulp) / 4), 1.0);
    // Rounding up across a power of two renormalises.
    EXPECT_EQ(RoundReal6(2.0L - ulp / 4), 2.0);
    EXPECT_EQ(RoundReal6(2.0 - static_cast<double>(ulp) / 4), 2.0);
    // 0.1 is not on the grid: its nearest 6-byte value.
    EXPECT_EQ(RoundReal6(0.1L), std::ldexp(std::nearbyint(std::ldexp(0.1L, 43)), -43));
}

TEST(Real6, UnderflowBecomesZeroAndOverflowIsRefused) {
    // The smallest exponent byte, 1, stands for 2^-128. Half of that already becomes zero and is
    // not rounded up.
    EXPECT_EQ(RoundReal6(std::ldexp(1.0L, -128)), kReal6Min);
    EXPECT_EQ(RoundReal6(std::ldexp(1.0L, -129)), 0.0);
    EXPECT_EQ(RoundReal6(1e-300), 0.0);
    EXPECT_EQ(RoundReal6(static_cast<long double>(kReal6Max)), kReal6Max);
    // 2^127 would need exponent byte 127 + 129 = 256, one more than a byte holds.
    EXPECT_FALSE(TryRoundReal6(std::ldexp(1.0L, 127)).has_value());
    EXPECT_FALSE(TryRoundReal6(-1e39L).has_value());
    EXPECT_FALSE(TryRoundReal6(NAN).has_value());
    EXPECT_FALSE(EncodeReal6(1e300L).has_value());
    // Just above the largest value rounds up out of range.
    EXPECT_FALSE(FitsReal6(static_cast<long double>(kReal6Max) * (1 + 0x1p-41L)));
    const auto max = EncodeReal6(kReal6Max);
    ASSERT_TRUE(max.has_value());
    EXPECT_EQ(*max, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
    const auto min = EncodeReal6(-kReal6Min);
    ASSERT_TRUE(min.has_value());
    EXPECT_EQ(*min, bytes({0x01, 0, 0, 0, 0, 0x80}));
}

TEST(Real6, RoundTripPropertyOverRandomValues) {
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mant(1.0, 2.0);
    // Keeps clear of the limits at 2^-128 and 2^127, so no value underflows or is refused.
    std::uniform_int_distribution<int> expo(-120, 120);
    for (int i = 0; i < 100000; ++i) {
        const long double v =
            std::ldexp(static_cast<long double>(mant(rng)), expo(rng)) * ((i & 1) ? -1 : 1);
        const double r = RoundReal6(v);
        // Nearest: the error is at most half a unit of the 40-bit mantissa.
        int e;
        // frexp puts |r| between 2^(e-1) and 2^e, where the spacing is 2^(e-40); half of it is the
        // bound below.
        std::frexp(r, &e);
        EXPECT_LE(std::fabs(static_cast<long double>(r) - v), std::ldexp(1.0L, e - 41));
        const auto b = EncodeReal6(r);
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(DecodeReal6(*b), r);
        EXPECT_EQ(RoundReal6(r), r); // idempotent
        EXPECT_EQ(RoundReal6(static_cast<double>(v)),
                  RoundReal6(static_cast<long double>(static_cast<double>(v))));
    }
}

TEST(Real6, DecodeEncodeRoundTripOverRandomBytes) {
    std::mt19937 rng(7);
    for (int i = 0; i < 100000; ++i) {
        Real6Bytes b{};
        for (auto& x : b)
            x = static_cast<std::uint8_t>(rng());
        // Every pattern with a zero exponent decodes to 0.0, so its other bytes cannot come back.
        if (b[0] == 0)
            continue;
        const double v = DecodeReal6(b);
        const auto again = EncodeReal6(v);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, b);
    }
}
