/*
 * Checks the text given for a run whose totals overflow the stored real. Each case fills a store
 * with totals, asks for the text and looks for phrases that must and must not appear, so that
 * running fewer iterations is advised only where it helps.
 */
#include "simulation/RunOverflow.h"

#include "core/Real6.h"

#include <gtest/gtest.h>

#include <memory>

namespace orv {
namespace {

// The limit is about 1.7e38: divided by 1e36 it gives the 170 iterations of the second case, by
// 5e33 the 34028 of the last. At 1e37 only 17 would fit, below the fewest a run makes, so no count
// is offered.
TEST(RunOverflow, TheMessageNamesTheCauseAndHelpsOnlyWhereFewerIterationsCan) {
    const struct {
        const char* name;
        int n;
        double total;    // every total
        double highest;  // the last one (sorted: the highest)
        std::vector<std::string> says, never;
    } cases[] = {
        {"one total out of range", 1000, 1e30, kReal6Max * 4,
         {"the costs of one iteration add up to more than", "Reduce the costs of the estimate."},
         {"iterations"}},
        {"the sum, and fewer iterations help", 1000, 1e36, 1e36,
         {"the sum of the 1000 totals exceeds it", "or run at most 170 iterations."},
         {"Even"}},
        {"the sum, even of the fewest iterations", 100, 1e37, 1e37,
         {"the sum of the 100 totals exceeds it",
          "Even 100 iterations, the fewest a run makes, would exceed it"},
         {"run at most"}},
        {"the sum of the most iterations, all of which would fit fewer", 40000, 5e33, 5e33,
         {"the sum of the 40000 totals exceeds it", "run at most 34028 iterations."},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = std::make_unique<ResultStore>();
        // Only the last position gets the highest total, which keeps the store ascending.
        for (int k = 0; k < c.n; ++k)
            store->SetTotal(k, k + 1 == c.n ? c.highest : c.total);
        const std::string text = RunOverflowText(*store, static_cast<std::uint16_t>(c.n));
        for (const std::string& s : c.says)
            EXPECT_NE(text.find(s), std::string::npos) << text;
        for (const std::string& s : c.never)
            EXPECT_EQ(text.find(s), std::string::npos) << text;
        EXPECT_NE(text.find("No results can be shown."), std::string::npos);
    }
}

} // namespace
} // namespace orv
