// The whole report in one job, each page drawn by its own printout: the cost
// data pages, the estimate's extensions (when it has any), the three
// statistics pages, the targets (when there are budgets or levels), the
// drivers, both graphs and, for an extended estimate, the contingency
// breakdown.  The pages are numbered across the job ("Page 3 of 8"); the
// result pages also name the seed and the iterations of the run.
#pragma once

#include "printing/PageFrame.h"
#include "printing/StatisticsPrintout.h"

#include "charts/DrawTornado.h"
#include "core/Estimate.h"
#include "core/ExtendedEstimate.h"
#include "simulation/Breakdown.h"
#include "simulation/ResultStore.h"
#include "simulation/SimulationResult.h"
#include "simulation/Statistics.h"
#include "simulation/Targets.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace orv {

// The run the results came from.
struct ReportRunNote {
    std::optional<std::int32_t> Seed; // the generator's state at the start; empty when unknown
    std::uint16_t Iterations = 0;
};

// "Seed 1000, 5,000 iterations" (without the seed when it is unknown).
QString ReportRunNoteText(const ReportRunNote& note, Separators separators);

struct ReportContent {
    const Estimate& Document;
    const SimulationResult& Result;
    const ResultStore& Totals;
    const StatisticsFigures& Figures;
    std::vector<SensitivityLine> Sensitivity; // the sensitivity page's rows
    ReportRunNote Run;
    // The contingency breakdown, printed after the graphs; given for an
    // estimate with correlations or risk events.
    const ContingencyBreakdown* Breakdown = nullptr;
    // The Targets page, printed when either list is not empty.
    std::vector<BudgetTarget> Budgets;
    std::vector<PercentileTarget> Levels;
    // The Drivers page, always printed.
    std::vector<TornadoBar> Drivers;
    // The extensions page, printed when there are any; with the run's note on
    // the correlations it had to adjust (empty when none).
    EstimateExtensions Extensions;
    std::string CorrelationAdjustment;
};

// Every page the report prints: the cost data pages, one for the extensions
// when there are any, three statistics pages, one for the targets when there
// are any, one for the drivers, two graph pages and the breakdown's page
// when there is one.
int ReportPageCount(const ReportContent& content);

// Every page of the report on the painter's device, calling `newPage`
// between pages.  False when a new page could not be started (the pages
// before it are drawn).
bool PrintReport(QPainter& painter, const ReportContent& content, const PrintContext& context,
                 const NewPageFunction& newPage);

} // namespace orv
