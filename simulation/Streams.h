// Generator streams of their own for the parts of an extended run that must
// not touch the program's generator: each risk event, and the scores of the
// correlation step.  A stream is SplitMix64 (Steele, Lea and Flood, OOPSLA
// 2014) started from a hash of the run's start state, a purpose and a
// position, so streams never share the program generator's 32-bit cycle.
#pragma once

#include <cstdint>

namespace orv {

// What a stream is for; part of its seed.
enum class StreamPurpose : std::uint64_t { RiskEvent = 1, CorrelationScores = 2 };

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    // What each step adds to the state.
    static constexpr std::uint64_t kIncrement = 0x9E3779B97F4A7C15ull;

    // The output of a state: for std::uint64_t and for vectors of them.
    template <typename U> static U Mix(U z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t Next() { return Mix(state_ += kIncrement); }
    // A uniform strictly between 0 and 1, on the grid of 2^-32 (as the
    // program generator's, but never 0).
    double Uniform() { return (static_cast<double>(Next() >> 32) + 0.5) * 0x1p-32; }
    // 0 .. bound - 1 (bound >= 1), by Lemire's multiply-shift; the bias is
    // below 2^-32 for bounds up to 40000.
    std::uint32_t Below(std::uint32_t bound) {
        return static_cast<std::uint32_t>(((Next() >> 32) * bound) >> 32);
    }

private:
    std::uint64_t state_;
};

// The seed of stream `position` (0-based) for `purpose` in a run that
// starts from the generator state `runState`.
inline std::uint64_t StreamSeed(std::uint32_t runState, StreamPurpose purpose,
                                std::uint64_t position) {
    SplitMix64 mix((static_cast<std::uint64_t>(runState) << 32) ^
                   (static_cast<std::uint64_t>(purpose) << 24) ^ position);
    mix.Next();
    return mix.Next();
}

} // namespace orv
