// The whole report in one job: the cost data pages, the three statistics
// pages, both graphs and, for an extended estimate, the contingency
// breakdown, in that order, each drawn by its own printout.  The
// statistics and graph pages of the report also name the seed and the
// iterations of the run.
#pragma once

#include "printing/PageFrame.h"
#include "printing/StatisticsPrintout.h"

#include "core/Estimate.h"
#include "simulation/Breakdown.h"
#include "simulation/ResultStore.h"
#include "simulation/SimulationResult.h"
#include "simulation/Statistics.h"

#include <QString>

#include <cstdint>
#include <optional>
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
};

// The cost data pages plus three statistics pages and two graph pages, and
// the breakdown's page when there is one.
int ReportPageCount(int itemCount, bool withBreakdown = false);

// Every page of the report on the painter's device, calling `newPage`
// between pages.  False when a new page could not be started (the pages
// before it are drawn).
bool PrintReport(QPainter& painter, const ReportContent& content, const PrintContext& context,
                 const NewPageFunction& newPage);

} // namespace orv
