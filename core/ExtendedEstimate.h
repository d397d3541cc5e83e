// The extended estimate: an estimate file's content plus what only the .orv
// file holds: the seed, correlation groups of line items and risk events.
// An estimate whose extensions are empty is simulated exactly as the plain
// estimate is.
#pragma once

#include "EstimateFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

inline constexpr int kMaxRiskEvents = 100;

// Items (1-based line numbers) that move together: every pair of the group
// gets the same rank correlation coefficient, -1 .. 1.
struct CorrelationGroup {
    std::vector<int> Items; // at least two, each 1 .. item count, no repeats
    double Coefficient = 0;

    bool operator==(const CorrelationGroup&) const = default;
};

// A cost that may or may not happen: with the probability (0 < p <= 1) the
// impact, drawn like a line item, adds to an iteration's total.  The impact's
// description is the event's.
struct RiskEvent {
    double Probability = 1;
    CostItem Impact;

    bool operator==(const RiskEvent&) const = default;
};

struct EstimateExtensions {
    std::vector<CorrelationGroup> Correlations;
    std::vector<RiskEvent> RiskEvents;

    bool Empty() const { return Correlations.empty() && RiskEvents.empty(); }
    bool operator==(const EstimateExtensions&) const = default;
};

struct ExtendedEstimateContent {
    EstimateFileContent Base;
    std::int32_t SeedValue = 1000;
    EstimateExtensions Extensions;
};

// Why a set of correlation groups cannot be used with `itemCount` items, or
// "" when it can: a group of fewer than two items, an item number outside
// 1 .. itemCount or repeated in its group, a coefficient outside -1 .. 1
// (or not a number), a pair of items in two groups.  Groups are numbered
// from 1 in the text.
std::string CorrelationGroupsFault(const std::vector<CorrelationGroup>& groups, int itemCount);

// The groups after line `line` of the estimate was removed: later numbers
// move up by one, the removed item leaves its group, and a group left with
// fewer than two items goes.
void ItemRemovedFromGroups(std::vector<CorrelationGroup>& groups, int line);
// The groups after a new item was put at `line` (the item there and later
// ones move down by one).
void ItemInsertedIntoGroups(std::vector<CorrelationGroup>& groups, int line);

} // namespace orv
