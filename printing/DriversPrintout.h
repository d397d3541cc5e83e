// The printout of the statistics window's Drivers page: the tornado chart
// of the last run on one sheet with the common page frame.
#pragma once

#include "charts/DrawTornado.h"
#include "printing/PageFrame.h"

#include <vector>

class QPainter;

namespace orv {

inline constexpr const char* kDriversTitle = "DRIVERS";

void DrawDriversPage(QPainter& painter, const std::vector<TornadoBar>& bars,
                     const PrintContext& context);

} // namespace orv
