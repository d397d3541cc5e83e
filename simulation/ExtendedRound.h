// Rounding an extended-precision value to a stored real without leaving
// long double: the same value as RoundReal6(long double) (core/Real6.h),
// done on the bits, for the analysis loops that round at every step.
#pragma once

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

} // namespace orv::detail
