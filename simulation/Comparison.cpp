/*
 * Turns several finished runs into rows of figures set side by side, then into tables and display
 * texts. CompareRuns first gets each run's targets through TargetsOfRun, then gathers one figure
 * at a time across the runs, and row() adds the differences to the first run. ComparisonTable lays
 * those rows out unformatted, while ComparedFigureText, ComparedValueText and
 * ComparedDifferenceText put the same rows into words with the caller's separators.
 * ComparedCumulativeTable needs no rows and reads the runs' results directly. Position i means the
 * same run in the runs, the targets and a row's Values, so the order of the runs must not change
 * between calls.
 */
#include "Comparison.h"

#include "ResultCaptions.h"
#include "StatisticsText.h"
#include "TargetsText.h"

#include <algorithm>
#include <charconv>

namespace orv {
namespace c = captions;
namespace {

// Two equal finite values give exactly 0, which ComparedDifferenceText relies on to leave out the
// sign.
double difference(double value, double first) {
    return static_cast<double>(static_cast<long double>(value) - static_cast<long double>(first));
}

ComparisonRow row(std::string figure, ComparedKind kind, std::vector<double> values,
                  std::string caption = {}, std::optional<double> percent = std::nullopt,
                  std::optional<double> budget = std::nullopt) {
    ComparisonRow r{std::move(figure), kind,  std::move(values), {}, std::move(caption),
                    percent,           budget};
    // Reads r.Values because `values` has been moved from by now. Values of 10, 12 and 9 give the
    // differences 2 and -1; a single run, or none, leaves Differences empty.
    for (std::size_t i = 1; i < r.Values.size(); ++i)
        r.Differences.push_back(difference(r.Values[i], r.Values[0]));
    return r;
}

// A budget in a figure's name: its shortest exact form without an exponent.
std::string budgetText(double budget) {
    // Fixed notation writes out every digit before the point, 309 of them for the largest double,
    // hence the long buffer. to_chars adds no terminating null, so the string is built from the
    // end pointer it returns.
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, budget, std::chars_format::fixed);
    return written.ec == std::errc() ? std::string(buffer, written.ptr) : PlainRealText(budget);
}

} // namespace

// Result and Totals must both be set, since they are dereferenced unchecked. Both kinds of target
// use the same totals and the same iteration count, so a run's percentiles and budgets rest on the
// same samples.
RunTargets TargetsOfRun(const ComparedRun& run, const std::vector<double>& percents,
                        const std::vector<double>& budgets) {
    const std::uint16_t n = run.Result->IterationsRun;
    return {ComputePercentileTargets(*run.Totals, n, percents, run.SumOfLikelyCosts),
            ComputeBudgetTargets(*run.Totals, n, budgets)};
}

std::vector<ComparisonRow> CompareRuns(const std::vector<ComparedRun>& runs,
                                       const std::vector<double>& percents,
                                       const std::vector<double>& budgets) {
    std::vector<RunTargets> targets;
    for (const ComparedRun& r : runs)
        targets.push_back(TargetsOfRun(r, percents, budgets));
    // Calls value(i) for the runs in their order, which puts the first run at index 0, where row()
    // expects the base of the differences.
    const auto each = [&](auto value) {
        std::vector<double> values;
        for (std::size_t i = 0; i < runs.size(); ++i)
            values.push_back(value(i));
        return values;
    };
    std::vector<ComparisonRow> rows;
    rows.push_back(row(c::kMeanCost, ComparedKind::Cost,
                       each([&](std::size_t i) { return runs[i].Result->Mean; })));
    rows.push_back(row(c::kStdDeviation, ComparedKind::Cost,
                       each([&](std::size_t i) { return runs[i].Result->StandardDeviation; })));
    rows.push_back(row(c::kSumOfLikelyCosts, ComparedKind::Cost,
                       each([&](std::size_t i) { return runs[i].SumOfLikelyCosts; })));
    // Percents and budgets keep the caller's order, and a repeated one gives repeated rows. Two
    // percents and one budget make 3 + 2 * 2 + 2 = 9 rows.
    for (std::size_t p = 0; p < percents.size(); ++p) {
        // The level is part of the name here, but the bare caption and the percent are passed on
        // as well, so that ComparedFigureText can write the level again with other separators.
        const std::string level = "P" + PlainRealText(percents[p]) + " ";
        rows.push_back(row(level + c::kCost, ComparedKind::Cost,
                           each([&](std::size_t i) { return targets[i].Percentiles[p].Cost; }),
                           c::kCost, percents[p]));
        rows.push_back(row(level + c::kContingency, ComparedKind::Cost, each([&](std::size_t i) {
                               return targets[i].Percentiles[p].Contingency;
                           }),
                           c::kContingency, percents[p]));
    }
    for (std::size_t b = 0; b < budgets.size(); ++b) {
        const std::string budget = std::string(c::kBudget) + " " + budgetText(budgets[b]) + ": ";
        rows.push_back(
            row(budget + c::kProbabilityNotExceeded, ComparedKind::Probability,
                each([&](std::size_t i) { return targets[i].Budgets[b].ProbabilityNotExceeded; }),
                c::kProbabilityNotExceeded, std::nullopt, budgets[b]));
        rows.push_back(
            row(budget + c::kProbabilityOverrun, ComparedKind::Probability,
                each([&](std::size_t i) { return targets[i].Budgets[b].ProbabilityOverrun; }),
                c::kProbabilityOverrun, std::nullopt, budgets[b]));
    }
    return rows;
}

// The rows CompareRuns makes carry a percent or a budget, never both. Its first three rows have
// neither, and no Caption, so their Figure already is the whole name.
std::string ComparedFigureText(const ComparisonRow& row, Separators separators) {
    if (row.Percent)
        return LevelNameText(*row.Percent, separators) + " " + row.Caption;
    if (row.Budget)
        return std::string(c::kBudget) + " " + TargetCostText(*row.Budget, separators) + ": " +
               row.Caption;
    return row.Figure;
}

namespace {

std::string shareText(double probability, Separators separators, ComparedShares shares) {
    return shares == ComparedShares::Text ? TextShareText(probability, separators.Decimal)
                                          : ShareText(probability, separators);
}

// A share's size without the window's "< 0.1 %" bounds: a difference is no share.
std::string shareSizeText(double size, Separators separators, ComparedShares shares) {
    // The window's form scales the fraction itself: 0.025 becomes 2.5 before it is formatted.
    return shares == ComparedShares::Text
               ? TextShareText(size, separators.Decimal)
               : GroupThousands(FormatNumber(size * 100, 10, 1, 0, true), separators) + " %";
}

} // namespace

std::string ComparedValueText(ComparedKind kind, double value, Separators separators,
                              ComparedShares shares) {
    return kind == ComparedKind::Cost ? TargetCostText(value, separators)
                                      : shareText(value, separators, shares);
}

std::string ComparedDifferenceText(ComparedKind kind, double difference, Separators separators,
                                   ComparedShares shares) {
    // The size is formatted without its sign, which is put in front afterwards: -0.025 gives the
    // size 0.025, then "2.5 %", then "-2.5 %". The test for zero looks at the number, not the
    // text, so a tiny difference keeps its sign even if its digits round away.
    const double size = difference < 0 ? -difference : difference;
    std::string text = kind == ComparedKind::Cost ? TargetCostText(size, separators)
                                                  : shareSizeText(size, separators, shares);
    if (difference == 0)
        return text;
    std::string sign(1, difference < 0 ? '-' : '+');
    return sign + text;
}

// The header is built from `runs` and the cells from `rows`, so the rows must come from
// CompareRuns on these same runs or the columns would not line up. Three runs give 1 + 3 + 2 = 6
// columns.
ResultTable ComparisonTable(const std::vector<ComparedRun>& runs,
                            const std::vector<ComparisonRow>& rows) {
    ResultTable t;
    t.Header.push_back(c::kFigure);
    for (const ComparedRun& r : runs)
        t.Header.push_back(r.Label);
    for (std::size_t i = 1; i < runs.size(); ++i)
        t.Header.push_back(runs[i].Label + " - " + runs[0].Label);
    for (const ComparisonRow& r : rows) {
        std::vector<TableCell> cells(1 + r.Values.size() + r.Differences.size());
        cells[0] = r.Figure;
        std::copy(r.Values.begin(), r.Values.end(), cells.begin() + 1);
        // The differences start after the figure's cell and one cell per run: at index 4 for three
        // runs.
        std::copy(r.Differences.begin(), r.Differences.end(),
                  cells.begin() + 1 + static_cast<std::ptrdiff_t>(r.Values.size()));
        t.Rows.push_back(std::move(cells));
    }
    return t;
}

ResultTable ComparedCumulativeTable(const std::vector<ComparedRun>& runs) {
    ResultTable t;
    t.Header.push_back(c::kPercent);
    for (const ComparedRun& r : runs)
        t.Header.push_back(r.Label);
    // The index k is itself the percent, so every run's CumulativeCosts must hold
    // kCumulativePoints entries.
    for (int k = 0; k < kCumulativePoints; ++k) {
        std::vector<TableCell> cells(runs.size() + 1);
        cells[0] = static_cast<std::int64_t>(k);
        for (std::size_t i = 0; i < runs.size(); ++i)
            cells[i + 1] = runs[i].Result->CumulativeCosts[static_cast<std::size_t>(k)];
        t.Rows.push_back(std::move(cells));
    }
    return t;
}

} // namespace orv
