// The extended estimate: an estimate file's content plus what only the .orv
// file holds: the seed, correlation groups of line items and risk events.
// An estimate whose extensions are empty is simulated exactly as the plain
// estimate is.
#pragma once

#include "EstimateFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

inline constexpr int kMaxRiskEvents = 100;
// Stream numbers run from 1 to this; a stream number is the event's own, so
// it fits the 24 bits the stream seeds keep for a position.
inline constexpr std::int32_t kMaxEventStream = std::int32_t{1} << 24;

// Items (1-based line numbers) that move together: every pair of the group
// gets the same rank correlation coefficient, -1 .. 1.
struct CorrelationGroup {
    std::vector<int> Items; // at least two, each 1 .. item count, no repeats
    double Coefficient = 0;

    bool operator==(const CorrelationGroup&) const = default;
};

// A cost that may or may not happen: with the probability (0 < p <= 1) the
// impact, drawn like a line item, adds to an iteration's total.  The impact's
// description is the event's.  Its draws come from stream `Stream` of the
// run (1 .. kMaxEventStream, unique in the estimate), so that adding,
// changing, removing or moving another event never changes them; an event
// built in code without one (0) draws from the stream of its position (the
// first event from stream 1).
struct RiskEvent {
    double Probability = 1;
    CostItem Impact;
    std::int32_t Stream = 0;

    bool operator==(const RiskEvent&) const = default;
};

struct EstimateExtensions {
    std::vector<CorrelationGroup> Correlations;
    std::vector<RiskEvent> RiskEvents;
    // The stream number the next new event takes: one more than the largest
    // ever used in the estimate (the events' own included).
    std::int32_t NextStream = 1;

    bool Empty() const { return Correlations.empty() && RiskEvents.empty(); }
    bool operator==(const EstimateExtensions&) const = default;
};

struct ExtendedEstimateContent {
    EstimateFileContent Base;
    std::int32_t SeedValue = 1000;
    EstimateExtensions Extensions;
};

// The stream number of a new event: `nextStream`, or one more than the
// largest the events have should that be larger; past kMaxEventStream, the
// smallest number no event has (never reached by adding events one by one).
std::int32_t NewEventStream(std::int32_t nextStream, const std::vector<RiskEvent>& events);

// The stream event `position` (0-based) of `events` draws from, 0-based as
// the stream seeds count: its own number less one, or its position when it
// has none.
inline std::uint64_t EventStreamPosition(const std::vector<RiskEvent>& events,
                                         std::size_t position) {
    const std::int32_t s = events[position].Stream;
    return s > 0 ? static_cast<std::uint64_t>(s - 1) : position;
}

// "Correlation group 2 names item 101, which the estimate lacks.": the item
// number as it was written.
std::string GroupLacksItemText(std::size_t group, std::string_view itemNumber);

// The 1-based lines of the items an .rsk file cannot hold (PERT, Uniform,
// Fixed), and the text that names them: "Items 2 (Piers) and 5 (Roof) are
// of kinds an .rsk file cannot hold (PERT, Uniform, Fixed)." ("" for none).
std::vector<int> OrvOnlyItems(const std::vector<CostItem>& items);
std::string OrvOnlyItemsText(const std::vector<CostItem>& items);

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
