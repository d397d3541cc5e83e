#include "Random.h"

#include "SampleMath.h"

#include <chrono>
#include <ctime>

namespace orv {

void SetSeed(RandomSeed& seed, std::int32_t seedValue) {
    seed.State = static_cast<std::uint32_t>(seedValue);
}

std::uint32_t SeedFromTimeOfDay(int hour, int minute, int second, int hundredths) {
    // For clock values both halves stay below 65536 and cannot overlap: 3.04 seconds gives 3 * 256
    // + 4 = 772 above.
    const auto high = static_cast<std::uint32_t>(second * 256 + hundredths);
    const auto low = static_cast<std::uint32_t>(hour * 256 + minute);
    return high * 65536u + low;
}

void SeedFromClock(RandomSeed& seed) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto sinceSecond =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    seed.State = SeedFromTimeOfDay(local.tm_hour, local.tm_min, local.tm_sec,
                                   static_cast<int>(sinceSecond / 10));
}

double UniformRandom(RandomSeed& seed) {
    seed.State = seed.State * kLcgMultiplier + kLcgIncrement;
    // The signed reading puts state 0 at 0.5 and 80000000 hexadecimal at 0.
    const auto s = static_cast<std::int32_t>(seed.State);
    return (static_cast<double>(s) + 2147483648.0) * 0x1p-32;
}

double NormalDeviate(RandomSeed& seed) {
    double u1 = UniformRandom(seed);
    while (u1 == 0.0)
        u1 = UniformRandom(seed);
    const double u2 = UniformRandom(seed);
    return lanes::NormalFromUniforms<1>(lanes::Splat<1>(u1), lanes::Splat<1>(u2))[0];
}

LcgJump LcgJump::Then(const LcgJump& next) const {
    // next(this(s)) = nA * (A s + C) + nC
    return {next.Multiplier * Multiplier, next.Multiplier * Increment + next.Increment};
}

LcgJump LcgJump::Steps(std::uint64_t steps) {
    LcgJump result;                               // identity
    LcgJump power{kLcgMultiplier, kLcgIncrement}; // one step
    // Each set bit adds its power of two: 5 steps combine the 1-step and 4-step jumps; 0 leaves
    // the identity.
    while (steps != 0) {
        if (steps & 1)
            result = result.Then(power);
        power = power.Then(power);
        steps >>= 1;
    }
    return result;
}

std::uint32_t LcgDistance(std::uint32_t from, std::uint32_t to) {
    // 2^i steps leave the state's low i bits as they are and flip bit i (the
    // low i + 1 bits repeat every 2^(i + 1) steps and no sooner), so the
    // distance is found bit by bit from the lowest.
    std::uint32_t distance = 0;
    LcgJump power{kLcgMultiplier, kLcgIncrement};
    for (int bit = 0; bit < 32; ++bit) {
        const std::uint32_t mask = std::uint32_t{1} << bit;
        if (((from ^ to) & mask) != 0) {
            from = power.Apply(from);
            distance |= mask;
        }
        power = power.Then(power);
    }
    return distance;
}

} // namespace orv
