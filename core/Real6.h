// The 6-byte real: the number format of every stored value.
//
// Layout (6 bytes, little-endian): byte 0 is the exponent e with bias 129
// (e == 0 means zero), bytes 1..5 hold a 39-bit fraction f (byte 1 least
// significant) and the sign in bit 7 of byte 5.  The value is
// (-1)^s * (1 + f / 2^39) * 2^(e - 129).
//
// In memory a stored real is a double that already lies on the 6-byte grid
// (40-bit mantissa, binary exponent -128..126); every such value is exactly
// representable as a double.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace orv {

using Real6Bytes = std::array<std::uint8_t, 6>;

// Largest magnitude a 6-byte real holds: (2 - 2^-39) * 2^126.
inline constexpr double kReal6Max = 0x1.fffffffffep126;
// Smallest non-zero magnitude: 2^-128.
inline constexpr double kReal6Min = 0x1p-128;

// Round to the 6-byte real's precision: nearest, ties away from zero; results
// below the smallest magnitude become 0.  Returns +-infinity when the rounded
// magnitude is above kReal6Max and NaN for NaN, so that such values can be
// recognised and refused (see TryRoundReal6); they are never wrapped.
double RoundReal6(long double value);
// The same for a double argument (the fast path of the sampling loop).
double RoundReal6(double value);

// Round, or nothing when the value does not fit the 6-byte real (overflow,
// infinity, NaN).
std::optional<double> TryRoundReal6(long double value);

// True when |value| rounds to a finite 6-byte real.
bool FitsReal6(long double value);

// Encode after rounding; nothing when the value does not fit.
std::optional<Real6Bytes> EncodeReal6(long double value);

// Decode six bytes (any content is a valid real).
double DecodeReal6(const std::uint8_t* bytes);
inline double DecodeReal6(const Real6Bytes& bytes) {
    return DecodeReal6(bytes.data());
}

} // namespace orv
