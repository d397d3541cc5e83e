// The cost data printout: the estimate's items as a ruled table of up to 31
// rows per page on the common page frame.
#pragma once

#include "printing/PageFrame.h"

#include "core/Estimate.h"

#include <QString>

class QPainter;

namespace orv {

inline constexpr int kCostRowsPerPage = 31;

// Item count divided by 31, rounded up (0 for an empty estimate).
int CostDataPageCount(int itemCount);

// FormatNumber(cost, 15, 0, 0, trimmed), grouped.
QString PrintedCostText(double cost, Separators separators);

// Where a page's table lies, in device pixels.
struct CostTableGeometry {
    int TitleTop = 0;    // top of "PROJECT COST DATA"
    int TableTop = 0;    // top of the table box
    int HeaderRule = 0;  // rule under the column captions
    int TableBottom = 0; // 10.5 in
    int RowPitch = 0;    // Round(0.225 * scale Y)
};
CostTableGeometry CostTableGeometryFor(const PageScale& scale);

// Page `page` (1-based) of the printout, drawn with its furniture.
void DrawCostDataPage(QPainter& painter, const Estimate& estimate, int page,
                      const PrintContext& context);

// Every page of the printout on the painter's device, calling `newPage`
// between pages.  Returns false when a new page could not be started (the
// pages before it are drawn); an empty estimate draws nothing.
bool PrintCostData(QPainter& painter, const Estimate& estimate, const PrintContext& context,
                   const NewPageFunction& newPage);

} // namespace orv
