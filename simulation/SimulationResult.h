// What a completed run leaves for the result windows, the printouts and
// orv-cli.  The totals themselves stay in the ResultStore.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orv {

struct SensitivityEntry {
    std::int16_t ItemNumber = 0; // 1-based line of the item at the time of the run
    double ExpectedOverrun = 0;  // ExpectedCost - LikelyCost

    bool operator==(const SensitivityEntry&) const = default;
};

inline constexpr int kCumulativePoints = 101; // 0 % to 100 %
inline constexpr int kMaxClasses = 100;

// Every real is a stored real (6-byte precision).
struct SimulationResult {
    std::uint16_t IterationsRun = 0; // n
    std::int16_t ClassCount = 0;     // C
    double LowestTotal = 0;
    double HighestTotal = 0;
    double TotalRange = 0;
    double ClassWidth = 0;
    double Mean = 0;
    double StandardDeviation = 0;
    // Undefined (empty) when every total is the same, which makes the
    // variance 0; shown as "undefined" (see StatisticsText.h).
    std::optional<double> Skewness;
    std::optional<double> Kurtosis;
    // CumulativeCosts[k]: the total at k % cumulative probability.
    std::array<double, kCumulativePoints> CumulativeCosts{};
    // Class j (1 .. ClassCount) is element j - 1; elements at and above
    // ClassCount are 0 in ClassCounts and not used in ClassPercents.
    std::array<std::int32_t, kMaxClasses> ClassCounts{};
    std::array<double, kMaxClasses> ClassPercents{};
    // The items ranked by expected over-run, largest first; rank r (1-based)
    // is element r - 1; one entry per item of the estimate that was run.
    std::vector<SensitivityEntry> Sensitivity;

    // Class j, 1-based as the windows number them.
    std::int32_t CountInClass(int j) const {
        return ClassCounts.at(static_cast<std::size_t>(j - 1));
    }
    double PercentInClass(int j) const { return ClassPercents.at(static_cast<std::size_t>(j - 1)); }
};

} // namespace orv
