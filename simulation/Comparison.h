// Runs compared side by side: for each run its mean, standard deviation,
// sum of likely costs, the cost at each level and the chance of staying
// within each budget, and each run's differences to the first.  orv-cli
// compare and the statistics window's Targets page (one column per chosen
// run) take their figures from here.
#pragma once

#include "ResultStore.h"
#include "ResultTables.h"
#include "SimulationResult.h"
#include "Targets.h"

#include "core/Numbers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct ComparedRun {
    std::string Label; // UTF-8: a file name, or the session's name of the run
    const SimulationResult* Result = nullptr;
    const ResultStore* Totals = nullptr; // the run's sorted totals
    double SumOfLikelyCosts = 0;
};

// Each run's targets, by the one rule for a cost at a level and for a budget.
struct RunTargets {
    std::vector<PercentileTarget> Percentiles;
    std::vector<BudgetTarget> Budgets;
};
RunTargets TargetsOfRun(const ComparedRun& run, const std::vector<double>& percents,
                        const std::vector<double>& budgets);

enum class ComparedKind : std::uint8_t { Cost, Probability };

// One figure of every run; Differences[i] is run i + 1's value less the
// first run's (one fewer than the runs).  Probabilities are fractions 0 .. 1.
struct ComparisonRow {
    // For files (comparison.csv): "Mean Cost", "P80 Cost",
    // "Budget 2000000: Probability Not Exceeded".
    std::string Figure;
    ComparedKind Kind = ComparedKind::Cost;
    std::vector<double> Values;
    std::vector<double> Differences;
    // What the figure is of, for ComparedFigureText: its caption ("Cost",
    // "Probability Not Exceeded") with the level or the budget it names.
    std::string Caption;
    std::optional<double> Percent;
    std::optional<double> Budget;
};

// In this order: the mean, the standard deviation, the sum of likely costs,
// then per percent its cost and contingency, then per budget the
// probabilities of not exceeding it and of overrun.  Budgets and percents
// appear in figures as plain numbers ('.', shortest exact form).
std::vector<ComparisonRow> CompareRuns(const std::vector<ComparedRun>& runs,
                                       const std::vector<double>& percents,
                                       const std::vector<double>& budgets);

// The figure's name as people read it, with the level and the budget in the
// texts of the Targets page and of simulate's report: "P97.5 Cost",
// "Budget 2,000,000: Probability Not Exceeded".
std::string ComparedFigureText(const ComparisonRow& row, Separators separators = {});

// How a comparison shows its probabilities: as the windows show a share
// (one decimal, ShareText) or as orv-cli's text reports do (two decimals,
// TextShareText).
enum class ComparedShares : std::uint8_t { Window, Text };

// A figure as the comparison shows it: a cost in the cost format, trimmed;
// a probability as a share ("83.2 %", or "83.20 %" in text).
std::string ComparedValueText(ComparedKind kind, double value, Separators separators = {},
                              ComparedShares shares = ComparedShares::Window);
// A difference with its sign: "+12,345", "-2.5 %" ("-2.50 %" in text), "0".
std::string ComparedDifferenceText(ComparedKind kind, double difference, Separators separators = {},
                                   ComparedShares shares = ComparedShares::Window);

// The rows as a table: Figure, one column per run (its label), then
// "LABEL - FIRST" per further run.
ResultTable ComparisonTable(const std::vector<ComparedRun>& runs,
                            const std::vector<ComparisonRow>& rows);

// Percent (0 .. 100) and each run's cumulative cost at it: the S curves.
ResultTable ComparedCumulativeTable(const std::vector<ComparedRun>& runs);

} // namespace orv
