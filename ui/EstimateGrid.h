// The cost grid as a view of the estimate document: how an item is shown in
// its row, and which rows a change the document announced repaints.
#pragma once

#include "CostGrid.h"

#include "core/EstimateDocument.h"

namespace orv::ui {

// Writes the six cells of one row: the description as stored, the likely,
// low, high and expected costs as grid numbers (whole numbers right-aligned
// in 10 characters with the system's thousands separator), and two blanks
// before the first three letters of the distribution's name.
void ShowItemRow(CostGrid& grid, int row, const CostItem& item);
// Empties columns 1 to 6 of a row (rows outside 1..100 are ignored).
void ClearItemRow(CostGrid& grid, int row);

// Brings the rows up to date with one announced change: the rows from the
// changed line to the last item are shown again, and a row an item has left
// is emptied.  Other changes leave the grid alone.
void ShowDocumentChange(CostGrid& grid, const EstimateDocument& document,
                        const DocumentNotice& notice);

} // namespace orv::ui
