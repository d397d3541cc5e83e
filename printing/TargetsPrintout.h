// The printout of the statistics window's Targets page: each budget with the
// share of iterations that do not exceed it and of overrun, and each
// confidence level with its cost, contingency and achieved share, on one
// sheet with the common page frame.
#pragma once

#include "printing/PageFrame.h"

#include "simulation/Targets.h"

#include <vector>

class QPainter;

namespace orv {

inline constexpr const char* kTargetsTitle = "TARGETS";

void DrawTargetsPage(QPainter& painter, const std::vector<BudgetTarget>& budgets,
                     const std::vector<PercentileTarget>& levels, double sumOfLikelyCosts,
                     const PrintContext& context);

} // namespace orv
