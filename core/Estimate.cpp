/*
 * Gives the estimate's plain data types their behaviour: names for the distributions, limits for
 * the run settings and shifts of slots in the fixed item table. The slot methods work on slots 1
 * to ItemCount and tell no listener. Opening a slot leaves the count to the caller.
 */
#include "Estimate.h"

#include <algorithm>
#include <cassert>

namespace orv {

std::string_view DistributionName(DistributionType type) {
    switch (type) {
    case DistributionType::Triangular:
        return "Triangular";
    case DistributionType::Normal:
        return "Normal";
    case DistributionType::LogNormal:
        return "LogNormal";
    case DistributionType::PERT:
        return "PERT";
    case DistributionType::Uniform:
        return "Uniform";
    case DistributionType::Fixed:
        return "Fixed";
    }
    // Reached only by a value outside the enumeration, which then reads as the default kind.
    return "Triangular";
}

std::string_view DistributionShortName(DistributionType type) {
    // PERT is singled out because its first three letters would give "PER".
    return type == DistributionType::PERT ? "PERT" : DistributionName(type).substr(0, 3);
}

bool SimulationSettings::RunnableRanges() const {
    return Iterations >= kMinIterations && Iterations <= kMaxIterations && Classes >= kMinClasses &&
           Classes <= kMaxClasses;
}

std::string SimulationSettings::ClampToRunnableRanges() {
    std::string changed;
    auto note = [&changed](const char* what, long from, long to) {
        if (!changed.empty())
            changed += ", ";
        changed +=
            std::string(what) + " " + std::to_string(from) + " (set to " + std::to_string(to) + ")";
    };
    // Both notes are made before the fields are overwritten, as they quote the old values: 5
    // classes give "classes 5 (set to 10)".
    const auto iterations = std::clamp(Iterations, kMinIterations, kMaxIterations);
    if (iterations != Iterations)
        note("iterations", Iterations, iterations);
    const auto classes = std::clamp(Classes, kMinClasses, kMaxClasses);
    if (classes != Classes)
        note("classes", Classes, classes);
    Iterations = iterations;
    Classes = classes;
    return changed;
}

void Estimate::OpenSlotAt(int line) {
    assert(!IsFull() && line >= 1 && line <= ItemCount);
    for (int i = ItemCount; i >= line; --i)
        Item(i + 1) = Item(i);
}

void Estimate::RemoveSlotAt(int line) {
    assert(line >= 1 && line <= ItemCount);
    for (int i = line; i < ItemCount; ++i)
        Item(i) = Item(i + 1);
    // The vacated slot is reset, so no second copy of the last item stays beyond the count.
    Item(ItemCount) = CostItem{};
    --ItemCount;
}

void Estimate::ClearItems() {
    for (auto& item : ItemTable)
        item = CostItem{};
    ItemCount = 0;
    CurrentLine = 0;
    ModifiedFlag = false;
}

CostItem ItemFromBuffer(const EditBuffer& b) {
    CostItem item;
    item.Description = b.Description;
    item.LikelyCost = b.LikelyCost;
    item.LowCost = b.LowCost;
    item.HighCost = b.HighCost;
    item.Sigma = b.Sigma;
    item.Mu = b.Mu;
    item.Shift = b.Shift;
    item.ExpectedCost = b.ExpectedCost;
    item.Distribution = b.Distribution;
    return item;
}

} // namespace orv
