// The statistics printout: the page selected in the statistics window
// (main statistics, sensitivity ranking or cumulative probabilities) on one
// sheet with the common page frame.
#pragma once

#include "printing/PageFrame.h"

#include "simulation/SimulationResult.h"
#include "simulation/Statistics.h"

#include <QString>

#include <vector>

class QPainter;

namespace orv {

// The statistics window's pages, in the order of its tabs.
enum class StatisticsPage { Main = 0, Sensitivity = 1, Cumulative = 2 };

// One row of the window's sensitivity grid as shown: the item's description
// and the expected over-run in the grid's cost format.
struct SensitivityLine {
    QString Description;
    QString ExpectedOverrun;
};

// The grid's rows built from a run the way the window builds them (for
// callers without the window).
std::vector<SensitivityLine> SensitivityLines(const SimulationResult& result,
                                              const Estimate& estimate, Separators separators);

inline constexpr int kMaxSensitivityRowsPrinted = 39;

// Rows printed on the sensitivity page: the smaller of 39 and the item count.
int SensitivityRowsPrinted(int itemCount);
// The row spacing factor 6.73 / (0.3 * (n + 1)), at most 0.75.
long double SensitivityRowFactor(int rows);

// The texts of the main page's values, in the printout's formats.
QString TableCostText(long double value, Separators separators);   // 10, 0, 0, left, grouped
QString TrimmedCostText(long double value, Separators separators); // 10, 0, 0, trimmed, grouped
QString TrimmedMomentText(std::optional<double> value, Separators separators); // 10, 3, 5, trimmed
QString TablePercentText(std::optional<double> value,
                         Separators separators); // 10, 2, 4, left, grouped, " %"
QString ProbabilityPercentText(double value, char decimalSeparator = '.');    // 10, 2, 4, trimmed, " %"

// The page's title ("MAIN  STATISTICS", "SENSITIVITY  ANALYSIS",
// "CUMULATIVE  PROBABILITIES").
QString StatisticsPageTitle(StatisticsPage page);

// The whole one-page printout of `page` on the painter's device.
// The figures are those the window last showed; `sensitivity` holds its
// grid's rows and `itemCount` the estimate's item count.
void DrawStatisticsPage(QPainter& painter, StatisticsPage page, const SimulationResult& result,
                        const StatisticsFigures& figures,
                        const std::vector<SensitivityLine>& sensitivity, int itemCount,
                        const PrintContext& context);

} // namespace orv
