// The program's random number generator and the standard normal deviate.
//
// The generator is a linear congruential one on 32 bits:
//   state := state * 134775813 + 1 (mod 2^32),
// and a uniform is the new state read as a signed integer s, as
// (s + 2^31) / 2^32, in [0, 1) with a resolution of 2^-32.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr std::uint32_t kLcgMultiplier = 134775813u; // hexadecimal 08088405
inline constexpr std::uint32_t kLcgIncrement = 1u;

// The whole state of the generator.  The main window owns one; nothing but
// the seeding functions and the draws below changes it.
struct RandomSeed {
    std::uint32_t State = 0;

    bool operator==(const RandomSeed&) const = default;
};

// The seed dialog's OK: the entered value becomes the state.
void SetSeed(RandomSeed& seed, std::int32_t seedValue);

// (second * 256 + hundredths) * 65536 + (hour * 256 + minute).
std::uint32_t SeedFromTimeOfDay(int hour, int minute, int second, int hundredths);

// Seeds from the local time of day (done once at start-up).
void SeedFromClock(RandomSeed& seed);

// Advances the state, then returns the uniform of the new state.
double UniformRandom(RandomSeed& seed);

// One standard normal deviate by the sine form of the Box-Muller transform:
// sqrt(-2 ln u1) * sin(2 pi u2), u1 drawn first.  A u1 of exactly 0 (the
// state 80000000 hexadecimal, once in 2^32 draws) has no logarithm: u1 is
// then drawn again, so that call consumes three uniforms instead of two.
double NormalDeviate(RandomSeed& seed);

// k steps of the generator folded into one: state * Multiplier + Increment.
struct LcgJump {
    std::uint32_t Multiplier = 1;
    std::uint32_t Increment = 0;

    std::uint32_t Apply(std::uint32_t state) const { return state * Multiplier + Increment; }
    // The jump that does `this`, then `next`.
    LcgJump Then(const LcgJump& next) const;
    // The jump of `steps` single steps (any count, by repeated squaring).
    static LcgJump Steps(std::uint64_t steps);
};

// The steps from state `from` to state `to` (0 .. 2^32 - 1): the generator
// passes through every state once in 2^32 steps.
std::uint32_t LcgDistance(std::uint32_t from, std::uint32_t to);

} // namespace orv
