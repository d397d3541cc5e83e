/*
 * Checks the 1-based item table of an estimate, the names of the distribution types and the
 * accepted ranges of the simulation settings. withItems fills a table and names flattens it to one
 * string, so that a single comparison covers both the order of the lines and ItemCount.
 */
#include "core/Estimate.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
Estimate withItems(int n) {
    Estimate e;
    for (int i = 1; i <= n; ++i)
        e.Item(i).Description = "item" + std::to_string(i);
    e.ItemCount = static_cast<std::int16_t>(n);
    return e;
}
std::string names(const Estimate& e) {
    std::string s;
    for (int i = 1; i <= e.ItemCount; ++i)
        s += e.Item(i).Description + " ";
    return s;
}
} // namespace

TEST(Estimate, OpenAndRemoveSlots) {
    Estimate e = withItems(3);
    e.OpenSlotAt(1);
    e.Item(1).Description = "new";
    // OpenSlotAt shifts the lines but leaves ItemCount to the caller, whereas RemoveSlotAt lowers
    // the count itself.
    ++e.ItemCount;
    EXPECT_EQ(names(e), "new item1 item2 item3 ");
    e.RemoveSlotAt(4);
    EXPECT_EQ(names(e), "new item1 item2 ");
    // Slot 4 is now past the count, but its old text must be gone too.
    EXPECT_TRUE(e.Item(4).Description.empty());
    e.RemoveSlotAt(1);
    EXPECT_EQ(names(e), "item1 item2 ");
}

TEST(Estimate, FullTableAndNames) {
    Estimate e = withItems(100);
    EXPECT_TRUE(e.IsFull());
    EXPECT_THROW(e.Item(101), std::out_of_range);
    EXPECT_EQ(DistributionName(DistributionType::LogNormal), "LogNormal");
    EXPECT_EQ(DistributionName(DistributionType::Normal), "Normal");
    EXPECT_EQ(DistributionName(DistributionType::Triangular), "Triangular");
    SimulationSettings s;
    EXPECT_TRUE(s.RunnableRanges());
    s.Iterations = 99;
    EXPECT_FALSE(s.RunnableRanges());
    s.Iterations = 40000;
    s.Classes = 101;
    EXPECT_FALSE(s.RunnableRanges());
    // Open puts such values to the nearest accepted ones.
    EXPECT_EQ(s.ClampToRunnableRanges(), "classes 101 (set to 100)");
    EXPECT_TRUE(s.RunnableRanges());
    s.Iterations = 50;
    // Clamping goes to the nearer bound: 101 classes become 100, -3 become 10.
    s.Classes = -3;
    EXPECT_EQ(s.ClampToRunnableRanges(), "iterations 50 (set to 100), classes -3 (set to 10)");
    EXPECT_EQ(s.Iterations, 100);
    EXPECT_EQ(s.Classes, 10);
    EXPECT_EQ(s.ClampToRunnableRanges(), "");
}
