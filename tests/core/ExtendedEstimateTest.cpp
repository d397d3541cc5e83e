/*
 * Checks the bookkeeping around correlation groups and risk events. Groups refer to items by line
 * numbers counted from 1, so removing or inserting a line has to renumber them, and
 * CorrelationGroupsFault returns a text naming what is wrong, or an empty one. Risk events carry
 * stream numbers, and NewEventStream picks the next from a kept counter and the events in the
 * list.
 */
#include "core/ExtendedEstimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orv {
namespace {

TEST(CorrelationGroups, ItemNumbersFollowRemovedAndInsertedLines) {
    std::vector<CorrelationGroup> groups = {{{1, 3, 5}, 0.5}, {{2, 3}, 0.2}, {{4, 6}, -0.3}};
    // Numbers above 3 drop by one: 5 becomes 4, and {4, 6} becomes {3, 5}.
    ItemRemovedFromGroups(groups, 3);
    // 3 leaves both groups; the second, left with one item, goes.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Items, (std::vector<int>{1, 4}));
    EXPECT_EQ(groups[1].Items, (std::vector<int>{3, 5}));
    EXPECT_EQ(groups[1].Coefficient, -0.3);
    // The new line takes number 3, so 3 and above move up by one. It joins no group, not even the
    // one that item 3 was in before.
    ItemInsertedIntoGroups(groups, 3);
    EXPECT_EQ(groups[0].Items, (std::vector<int>{1, 5}));
    EXPECT_EQ(groups[1].Items, (std::vector<int>{4, 6}));
    EXPECT_EQ(CorrelationGroupsFault(groups, 6), "");
    EXPECT_EQ(CorrelationGroupsFault(groups, 5), "Correlation group 2 names item 6, which the "
                                                 "estimate lacks.");
}

TEST(CorrelationGroups, NaNCoefficientIsRefused) {
    // NaN is neither below -1 nor above 1, so a test for values outside the range would miss it.
    const std::vector<CorrelationGroup> groups = {{{1, 2}, std::nan("")}};
    EXPECT_EQ(CorrelationGroupsFault(groups, 2),
              "Correlation group 1: the coefficient must lie between -1 and 1.");
}

// A pair of items in two groups is named, with as many items as an estimate
// can hold and with more; pairs that differ are never taken for one another.
TEST(CorrelationGroups, APairInTwoGroupsIsNamedWhateverTheItemCount) {
    std::vector<int> all;
    for (int i = 1; i <= 100; ++i)
        all.push_back(i);
    struct Case {
        std::vector<CorrelationGroup> groups;
        std::string fault;
    };
    // Groups may share one item but not a pair. The message gives the smaller number first, even
    // where the group lists {3, 1}.
    const Case cases[] = {
        {{{{1, 2, 3}, 0.5}, {{3, 1}, 0.2}},
         "Correlation group 2: items 1 and 3 are already correlated in another group."},
        {{{{2, 1}, 0.5}, {{4, 3}, 0.2}, {{5, 2, 1}, 0.1}},
         "Correlation group 3: items 1 and 2 are already correlated in another group."},
        {{{{1, 2}, 0.5}, {{1, 3}, 0.2}, {{2, 3}, 0.1}, {{3, 4, 1}, 0.3}},
         "Correlation group 4: items 1 and 3 are already correlated in another group."},
        {{{{1, 2, 1}, 0.5}}, "Correlation group 1 names item 1 twice."},
        {{{all, 0.5}}, ""},
        {{{all, 0.5}, {{99, 100}, 0.1}},
         "Correlation group 2: items 99 and 100 are already correlated in another group."},
    };
    for (const Case& c : cases)
        for (const int items : {100, 101, 250}) {
            SCOPED_TRACE(items);
            EXPECT_EQ(CorrelationGroupsFault(c.groups, items), c.fault);
        }
}

TEST(RiskEventStreams, ANewEventTakesOneMoreThanTheLargestEverUsed) {
    const auto events = [](std::vector<std::int32_t> streams) {
        std::vector<RiskEvent> list;
        for (std::int32_t s : streams)
            list.push_back({0.5, {}, s});
        return list;
    };
    struct Case {
        const char* name;
        std::int32_t next;
        std::vector<std::int32_t> streams;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"no events yet", 1, {}, 1},
        {"the largest was removed", 6, {1, 2}, 6},
        {"events above the kept next", 2, {3, 9, 4}, 10},
        {"unnumbered events count by position", 1, {0, 0, 0}, 4},
        {"past the largest number: the smallest free", kMaxEventStream + 1, {1, 3, 2, 5}, 4},
    };
    // The larger of the kept next and the largest number plus one wins: 2 with {3, 9, 4} gives 10,
    // while 6 with {1, 2} stays 6, so a removed event's number is not reused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewEventStream(c.next, events(c.streams)), c.expected);
    }
}

} // namespace
} // namespace orv
