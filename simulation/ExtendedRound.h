// Rounding an extended-precision value to a stored real without leaving
// long double: the same value as RoundReal6(long double) (core/Real6.h),
// done on the bits, for the analysis loops that round at every step.
#pragma once

#include "LaneMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace orv::detail {

inline long double StoredReal(long double value) {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::memcpy(&significand, &value, 8);
    std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
    const bool negative = (signExponent & 0x8000) != 0;
    int biased = signExponent & 0x7FFF;
    if (biased == 0x7FFF) // infinity or NaN
        return value;
    const long double zero = negative ? -0.0L : 0.0L;
    if (significand == 0 || biased == 0)
        return zero;
    const std::uint64_t rounded = significand + (1ULL << 23);
    if (rounded < significand) { // 1.111... rounded up to 2
        significand = 1ULL << 63;
        ++biased;
    } else {
        significand = rounded & ~((1ULL << 24) - 1);
    }
    const int exponent = biased - 16383;
    if (exponent < -128)
        return zero;
    if (exponent > 126)
        return negative ? -std::numeric_limits<long double>::infinity()
                        : std::numeric_limits<long double>::infinity();
    signExponent = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased);
    long double out = 0;
    std::memcpy(&out, &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&out) + 8, &signExponent, 2);
    return out;
}

// The same value as StoredReal, computed without reading the bits of a long
// double from memory (which stalls the processor: a 10-byte store cannot be
// forwarded to an 8-byte load).  Adding and subtracting 1.5 * 2^(e + 24),
// where 2^e is the value's magnitude, rounds it in 64-bit arithmetic to a
// multiple of 2^(e - 39), that is to 40 significant bits, halves to even; an
// exact half is then moved away from zero.  Values near the ends of the
// 6-byte range, zero, infinities and NaN take the bitwise path.
inline long double StoredRealFast(long double value) {
    const double nearest = static_cast<double>(value);
    const double magnitude = nearest < 0 ? -nearest : nearest;
    if (!(magnitude >= 0x1p-120 && magnitude < 0x1p120))
        return StoredReal(value);
    std::uint64_t bits;
    std::memcpy(&bits, &nearest, 8);
    const int e = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    const std::uint64_t magicBits =
        (static_cast<std::uint64_t>(e + 24 + 1023) << 52) | (1ULL << 51);
    const std::uint64_t halfBits = static_cast<std::uint64_t>(e - 40 + 1023) << 52;
    double magic, half;
    std::memcpy(&magic, &magicBits, 8);
    std::memcpy(&half, &halfBits, 8);
    const long double m = magic;
    long double rounded = (value + m) - m;
    const long double dropped = value - rounded;
    if ((dropped == half && value > 0) || (dropped == -static_cast<long double>(half) && value < 0))
        rounded += 2 * dropped;
    return rounded;
}

// StoredRealFast for a running sum, whose magnitude mostly stays within one
// binade [2^e, 2^(e+1)) from step to step: the magic number of that binade is
// kept in the Grid between calls, so that a step is the sum's addition and
// two more, without StoredRealFast's way through a double and its bits (which
// made the analysis' running sums three times as slow).  A value outside the
// kept binade (or zero, infinite, NaN, near the ends of the 6-byte range) is
// rounded by StoredRealFast and moves the grid to its own binade.  The same
// value as StoredRealFast: inside the binade both round to the multiples of
// 2^(e - 39) (StoredRealFast may take e + 1 for a value within 2^(e - 53) of
// 2^(e + 1), where both give 2^(e + 1)), ties away from zero.
struct StoredGrid {
    long double Low = 1, High = 0; // the binade's magnitudes; none at first
    long double Magic = 0, Half = 0;
};

[[gnu::noinline]] inline long double StoredRealMovingGrid(long double value, StoredGrid& grid) {
    grid = StoredGrid();
    const double nearest = static_cast<double>(value);
    const double magnitude = nearest < 0 ? -nearest : nearest;
    if (!(magnitude >= 0x1p-120 && magnitude < 0x1p119))
        return StoredRealFast(value);
    int e = 0;
    std::frexp(magnitude, &e); // magnitude in [2^(e - 1), 2^e)
    --e;
    const long double low = std::ldexp(1.0L, e);
    const long double size = value < 0 ? -value : value;
    if (!(size >= low && size < 2 * low)) // the double rounded up to 2^(e + 1)
        return StoredRealFast(value);
    grid.Low = low;
    grid.High = 2 * low;
    grid.Magic = std::ldexp(1.5L, e + 24);
    grid.Half = std::ldexp(1.0L, e - 40);
    return StoredRealFast(value);
}

inline long double StoredRealOnGrid(long double value, StoredGrid& grid) {
    const long double size = __builtin_fabsl(value);
    if (__builtin_expect(!(size >= grid.Low && size < grid.High), 0))
        return StoredRealMovingGrid(value, grid);
    long double rounded = (value + grid.Magic) - grid.Magic;
    const long double dropped = value - rounded;
    if (__builtin_expect(dropped == grid.Half || dropped == -grid.Half, 0)) {
        if ((dropped == grid.Half && value > 0) || (dropped == -grid.Half && value < 0))
            rounded += 2 * dropped;
    }
    return rounded;
}

// StoredRealFast(a - b) for stored reals a and b (finite): their difference
// is mostly exact in a double (exponents within 12 of each other), and then
// its rounding is the double's, without leaving the vector registers;
// otherwise it is rounded from long double (where the difference is first
// rounded to 64 bits, which a double cannot follow).
inline long double StoredDifference(double a, double b) {
    const double d = a - b;
    const double back = d - a; // d's error, exactly (Knuth's two-sum)
    if ((a - (d - back)) + (-b - back) == 0)
        return lanes::RoundReal6<1>(lanes::Splat<1>(d))[0];
    return StoredRealFast(static_cast<long double>(a) - b);
}

} // namespace orv::detail
