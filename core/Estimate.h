// The estimate: the document the whole program works on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// The first three are the .rsk file's; the others are kept in the .orv file
// only: PERT (Beta-PERT of shape 4 over low .. high with its mode at the
// likely cost), Uniform (low .. high, the likely cost its midpoint) and Fixed
// (exactly the likely cost; low and high equal it).
enum class DistributionType : std::uint8_t {
    Triangular = 0,
    Normal = 1,
    LogNormal = 2,
    PERT = 3,
    Uniform = 4,
    Fixed = 5,
};

// "Triangular", "Normal", "LogNormal", "PERT", "Uniform" or "Fixed".
std::string_view DistributionName(DistributionType type);
// The grid's "Dist" column: "Tri", "Nor", "Log", "PERT", "Uni", "Fix".
std::string_view DistributionShortName(DistributionType type);
// True for the kinds an .rsk file holds (Triangular, Normal, LogNormal).
constexpr bool IsRskDistribution(DistributionType type) {
    return type == DistributionType::Triangular || type == DistributionType::Normal ||
           type == DistributionType::LogNormal;
}

inline constexpr std::size_t kDescriptionCapacity = 30;
inline constexpr int kMaxItems = 100;

// One line item; every real lies on the 6-byte real's grid (Real6.h).
struct CostItem {
    std::string Description; // 0..30 bytes, Windows-1252
    double LikelyCost = 0;
    double LowCost = 0;
    double HighCost = 0;
    double Sigma = 0;
    double Mu = 0;
    double Shift = 0;
    double ExpectedCost = 0;
    DistributionType Distribution = DistributionType::Triangular;

    bool operator==(const CostItem&) const = default;
};

struct ProjectHeading {
    static constexpr std::size_t kProjectNameCapacity = 40;
    static constexpr std::size_t kClientNameCapacity = 40;
    static constexpr std::size_t kProjectNumberCapacity = 10;
    static constexpr std::size_t kEstimateReferenceCapacity = 15;
    static constexpr std::size_t kEstimatorCapacity = 15;

    std::string ProjectName;
    std::string ClientName;
    std::string ProjectNumber;
    std::string EstimateReference;
    std::string Estimator;

    bool operator==(const ProjectHeading&) const = default;
};

struct SimulationSettings {
    static constexpr std::uint16_t kMinIterations = 100;
    static constexpr std::uint16_t kMaxIterations = 40000;
    static constexpr std::int16_t kMinClasses = 10;
    static constexpr std::int16_t kMaxClasses = 100;

    std::uint16_t Iterations = 1000;
    std::int16_t Classes = 50;
    std::int32_t SeedValue = 1000;

    // True when iterations and classes lie in the ranges a run accepts.
    bool RunnableRanges() const;
    // Moves iterations and classes to the nearest value a run accepts; the
    // text names what was changed ("iterations 50 (set to 100)", ...), empty
    // when nothing was.
    std::string ClampToRunnableRanges();
};

// What the line-item editor is opened for.
enum class EditMode : std::uint8_t { Edit = 0, Add = 1, Insert = 2 };

// The values the line-item editor hands back to the main window.
struct EditBuffer {
    std::string Description;
    double LikelyCost = 0;
    double LowCost = 0;
    double HighCost = 0;
    double Sigma = 0;
    double Mu = 0;
    double Shift = 0;
    double ExpectedCost = 0;
    DistributionType Distribution = DistributionType::Triangular;
};

struct Estimate {
    std::array<CostItem, kMaxItems> ItemTable{}; // slot i (1..100) is ItemTable[i - 1]
    std::int16_t ItemCount = 0;
    bool ModifiedFlag = false;
    std::int16_t CurrentLine = 0;
    std::string EstimateFileName; // at most kFileNameCapacity bytes
    ProjectHeading Heading;

    static constexpr std::size_t kFileNameCapacity = 79;

    CostItem& Item(int slot) { return ItemTable.at(static_cast<std::size_t>(slot - 1)); }
    const CostItem& Item(int slot) const {
        return ItemTable.at(static_cast<std::size_t>(slot - 1));
    }
    bool IsFull() const { return ItemCount >= kMaxItems; }

    // Slots `line`..ItemCount move down by one, last first; the caller then
    // stores the new item into `line` and counts it.  Precondition: not full,
    // 1 <= line <= ItemCount.
    void OpenSlotAt(int line);
    // Slots line+1..ItemCount move up by one and the count drops by one.
    void RemoveSlotAt(int line);
    // Empties the item table, the count and the current line; clears the flag.
    void ClearItems();
};

// Copies an editor buffer into an item slot (the distribution and expected
// cost included; the caller computes the expected cost first).
CostItem ItemFromBuffer(const EditBuffer& buffer);

} // namespace orv
