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
    std::string Figure; // "Mean Cost", "P80 Cost", "Budget 2000000: Probability Not Exceeded"
    ComparedKind Kind = ComparedKind::Cost;
    std::vector<double> Values;
    std::vector<double> Differences;
};

// In this order: the mean, the standard deviation, the sum of likely costs,
// then per percent its cost and contingency, then per budget the
// probabilities of not exceeding it and of overrun.  Budgets and percents
// appear in figures as plain numbers ('.', shortest exact form).
std::vector<ComparisonRow> CompareRuns(const std::vector<ComparedRun>& runs,
                                       const std::vector<double>& percents,
                                       const std::vector<double>& budgets);

// A figure as the comparison shows it: a cost in the cost format, trimmed;
// a probability as the Targets page shows a share ("83.2 %").
std::string ComparedValueText(ComparedKind kind, double value, Separators separators = {});
// A difference with its sign: "+12,345", "-2.5 %", "0".
std::string ComparedDifferenceText(ComparedKind kind, double difference,
                                   Separators separators = {});

// The rows as a table: Figure, one column per run (its label), then
// "LABEL - FIRST" per further run.
ResultTable ComparisonTable(const std::vector<ComparedRun>& runs,
                            const std::vector<ComparisonRow>& rows);

// Percent (0 .. 100) and each run's cumulative cost at it: the S curves.
ResultTable ComparedCumulativeTable(const std::vector<ComparedRun>& runs);

} // namespace orv
