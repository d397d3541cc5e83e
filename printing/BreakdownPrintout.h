// The printout of the statistics window's Breakdown page: the waterfall of
// the contingency at 80 % and the breakdown's table on one sheet with the
// common page frame; the report prints it too for an estimate with
// correlations or risk events.
#pragma once

#include "printing/PageFrame.h"

#include "simulation/Breakdown.h"

class QPainter;

namespace orv {

inline constexpr const char* kBreakdownTitle = "CONTINGENCY  BREAKDOWN";

void DrawBreakdownPage(QPainter& painter, const ContingencyBreakdown& breakdown,
                       const PrintContext& context);

} // namespace orv
