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

} // namespace orv::detail
