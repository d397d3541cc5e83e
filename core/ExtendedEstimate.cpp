/*
 * Looks after what an estimate holds beyond an .rsk file: stream numbers for risk events, item
 * kinds that format lacks, and correlation groups. Groups refer to items by 1-based line, so an
 * item inserted or removed must be followed by the matching shift here, or the groups would point
 * at other items. CorrelationGroupsFault checks a whole list against the item count and returns
 * the first fault it meets as text.
 */
#include "ExtendedEstimate.h"

#include "Estimate.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace orv {

// Takes a number above every stream in use and not below `nextStream`: with 3 given and streams 1
// and 5 taken, the result is 6. The sums are 64-bit so that stream + 1 cannot overflow.
std::int32_t NewEventStream(std::int32_t nextStream, const std::vector<RiskEvent>& events) {
    std::int64_t next = std::max<std::int32_t>(nextStream, 1);
    std::set<std::int64_t> taken;
    for (std::size_t e = 0; e < events.size(); ++e) {
        const auto stream = static_cast<std::int64_t>(EventStreamPosition(events, e)) + 1;
        taken.insert(stream);
        next = std::max(next, stream + 1);
    }
    if (next <= kMaxEventStream)
        return static_cast<std::int32_t>(next);
    // The numbers above are used up, so the lowest gap serves: with 1, 2 and 4 taken, 3.
    std::int32_t free = 1;
    while (taken.contains(free))
        ++free;
    return free;
}

std::vector<int> OrvOnlyItems(const std::vector<CostItem>& items) {
    std::vector<int> lines;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!IsRskDistribution(items[i].Distribution))
            lines.push_back(static_cast<int>(i + 1));
    return lines;
}

std::string OrvOnlyItemsText(const std::vector<CostItem>& items) {
    const std::vector<int> lines = OrvOnlyItems(items);
    if (lines.empty())
        return {};
    std::string text = lines.size() == 1 ? "Item " : "Items ";
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // Gives "2 (A), 5 (B) and 7 (C)": the last entry is joined by "and", those between by
        // commas.
        if (k > 0)
            text += k + 1 == lines.size() ? " and " : ", ";
        text += std::to_string(lines[k]) + " (" +
                items[static_cast<std::size_t>(lines[k] - 1)].Description + ")";
    }
    return text + (lines.size() == 1 ? " is" : " are") +
           " of a kind an .rsk file cannot hold (PERT, Uniform, Fixed).";
}

std::string GroupLacksItemText(std::size_t group, std::string_view itemNumber) {
    return "Correlation group " + std::to_string(group + 1) + " names item " +
           std::string(itemNumber) + ", which the estimate lacks.";
}

std::string CorrelationGroupsFault(const std::vector<CorrelationGroup>& groups, int itemCount) {
    // The pairs seen so far: a bit for each pair of items where there are
    // few enough (every estimate has at most kMaxItems: 100 items in one
    // group are 4950 pairs), else a set.
    const bool table = itemCount >= 0 && itemCount <= kMaxItems;
    std::vector<bool> seen(table ? static_cast<std::size_t>(itemCount + 1) * (itemCount + 1) : 0);
    std::set<std::pair<int, int>> pairs;
    const auto firstTime = [&](int low, int high) {
        if (!table)
            return pairs.insert({low, high}).second;
        // Row `low`, column `high` of a square table: with 3 items, pair 1 and 3 sits at 1 * 4 + 3
        // = 7. Both lines must lie within 1 to itemCount.
        const auto at = static_cast<std::size_t>(low) * static_cast<std::size_t>(itemCount + 1) +
                        static_cast<std::size_t>(high);
        const bool first = !seen[at];
        seen[at] = true;
        return first;
    };
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const CorrelationGroup& group = groups[g];
        const std::string name = "Correlation group " + std::to_string(g + 1);
        if (group.Items.size() < 2)
            return name + " must name at least two items.";
        // Written as a negated range so that a NaN coefficient is refused too.
        if (!(group.Coefficient >= -1 && group.Coefficient <= 1))
            return name + ": the coefficient must lie between -1 and 1.";
        for (std::size_t a = 0; a < group.Items.size(); ++a) {
            const int i = group.Items[a];
            // Must come before firstTime, which uses the line as a table index.
            if (i < 1 || i > itemCount)
                return GroupLacksItemText(g, std::to_string(i));
            for (std::size_t b = 0; b < a; ++b) {
                const int j = group.Items[b];
                if (j == i)
                    return name + " names item " + std::to_string(i) + " twice.";
                if (!firstTime(std::min(i, j), std::max(i, j)))
                    return name + ": items " + std::to_string(std::min(i, j)) + " and " +
                           std::to_string(std::max(i, j)) +
                           " are already correlated in another group.";
            }
        }
    }
    return {};
}

void ItemRemovedFromGroups(std::vector<CorrelationGroup>& groups, int line) {
    for (CorrelationGroup& group : groups) {
        std::erase(group.Items, line);
        for (int& i : group.Items)
            if (i > line)
                --i;
    }
    std::erase_if(groups, [](const CorrelationGroup& g) { return g.Items.size() < 2; });
}

void ItemInsertedIntoGroups(std::vector<CorrelationGroup>& groups, int line) {
    for (CorrelationGroup& group : groups)
        for (int& i : group.Items)
            if (i >= line)
                ++i;
}

} // namespace orv
