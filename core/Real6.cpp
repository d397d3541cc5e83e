#include "Real6.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace orv {
namespace {

constexpr int kMinExponent = -128; // unbiased binary exponent of kReal6Min
constexpr int kMaxExponent = 126;  // unbiased binary exponent of kReal6Max

// The x87 80-bit extended format: 64-bit significand with explicit integer
// bit, then 15-bit exponent and sign.
struct Extended {
    std::uint64_t significand;
    std::uint16_t signExponent;
};

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended format");

Extended unpack(long double v) {
    Extended e{};
    std::memcpy(&e.significand, &v, 8);
    std::memcpy(&e.signExponent, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
    return e;
}

double signedInfinity(bool negative) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
}

} // namespace

double RoundReal6(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    const std::uint64_t sign = bits & 0x8000'0000'0000'0000ULL;
    std::uint64_t mag = bits & 0x7FFF'FFFF'FFFF'FFFFULL;
    if (mag >= 0x7FF0'0000'0000'0000ULL) // infinity or NaN
        return value;
    // Keep 39 of the 52 fraction bits: adding half of the dropped part rounds
    // the magnitude half up (ties away from zero); a carry moves into the
    // exponent field, which is exactly the renormalisation needed.
    mag = (mag + (1ULL << 12)) & ~((1ULL << 13) - 1);
    const int exponent = static_cast<int>(mag >> 52) - 1023;
    if (exponent < kMinExponent)
        return sign ? -0.0 : 0.0;
    if (exponent > kMaxExponent)
        return signedInfinity(sign != 0);
    bits = sign | mag;
    double out;
    std::memcpy(&out, &bits, 8);
    return out;
}

double RoundReal6(long double value) {
    const Extended e = unpack(value);
    const bool negative = (e.signExponent & 0x8000) != 0;
    const int biased = e.signExponent & 0x7FFF;
    if (biased == 0x7FFF) // infinity or NaN
        return static_cast<double>(value);
    if (e.significand == 0 || biased == 0) // zero or extended denormal: far below the range
        return negative ? -0.0 : 0.0;
    int exponent = biased - 16383;
    // Keep the top 40 of the 64 significand bits.
    std::uint64_t m = e.significand;
    const std::uint64_t rounded = m + (1ULL << 23);
    if (rounded < m) { // carry out of the significand: 1.111.. rounded up to 2
        m = 1ULL << 63;
        ++exponent;
    } else {
        m = rounded & ~((1ULL << 24) - 1);
    }
    if (exponent < kMinExponent)
        return negative ? -0.0 : 0.0;
    if (exponent > kMaxExponent)
        return signedInfinity(negative);
    // m has at most 40 significant bits, so the conversion below is exact.
    const double mantissa = static_cast<double>(m >> 24); // in [2^39, 2^40)
    const double out = std::ldexp(mantissa, exponent - 39);
    return negative ? -out : out;
}

std::optional<double> TryRoundReal6(long double value) {
    const double r = RoundReal6(value);
    if (!std::isfinite(r))
        return std::nullopt;
    return r;
}

bool FitsReal6(long double value) {
    return TryRoundReal6(value).has_value();
}

std::optional<Real6Bytes> EncodeReal6(long double value) {
    const std::optional<double> r = TryRoundReal6(value);
    if (!r)
        return std::nullopt;
    Real6Bytes out{};
    if (*r == 0.0)
        return out;
    std::uint64_t bits;
    std::memcpy(&bits, &*r, 8);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    const std::uint64_t fraction = (bits & 0x000F'FFFF'FFFF'FFFFULL) >> 13; // 39 bits
    out[0] = static_cast<std::uint8_t>(exponent + 129);
    for (int i = 0; i < 5; ++i)
        out[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
    if (negative)
        out[5] |= 0x80;
    return out;
}

double DecodeReal6(const std::uint8_t* bytes) {
    if (bytes[0] == 0)
        return 0.0;
    std::uint64_t fraction = 0;
    for (int i = 0; i < 5; ++i)
        fraction |= static_cast<std::uint64_t>(bytes[1 + i]) << (8 * i);
    const bool negative = (fraction >> 39) & 1;
    fraction &= (1ULL << 39) - 1;
    const double mantissa = static_cast<double>((1ULL << 39) | fraction); // exact
    const double out = std::ldexp(mantissa, static_cast<int>(bytes[0]) - 129 - 39);
    return negative ? -out : out;
}

} // namespace orv
