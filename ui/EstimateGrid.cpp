/*
 * Paints cost items into the grid's rows and keeps those rows in step with the document. A change
 * notice decides which rows are touched, each of them is written from its item, and every cost
 * passes through one helper that pairs the cell text with its tooltip. No state is kept here
 * between calls: the rows are read from the document, so it must already hold the change when the
 * notice arrives.
 */
#include "EstimateGrid.h"

#include "Messages.h"
#include "QtText.h"
#include "SystemSeparators.h"

#include "core/Numbers.h"

namespace orv::ui {
namespace {

QString costCell(double value) {
    return GridCostCell(value);
}

// A cost too wide for the cell's ten characters is shown in scientific
// notation; its tooltip gives the whole number.
QString costToolTip(double value, const QString& cell) {
    if (!cell.contains(u'E'))
        return {};
    return QString::fromStdString(GroupThousands(FixedText(value, 0, 0), SystemSeparators()));
}

void setCostCell(CostGrid& grid, int column, int row, double value) {
    const QString text = costCell(value);
    grid.SetCell(column, row, text, costToolTip(value, text));
}

void showRows(CostGrid& grid, const EstimateDocument& document, int first) {
    // A first line past the last item paints nothing, as after the last item was removed; a line
    // below 1 starts at row 1.
    for (int row = std::max(first, 1); row <= document.ItemCount(); ++row)
        ShowItemRow(grid, row, document.Item(row));
}

} // namespace

void ShowItemRow(CostGrid& grid, int row, const CostItem& item) {
    grid.SetCell(1, row, ToQt(item.Description));
    setCostCell(grid, 2, row, item.LikelyCost);
    setCostCell(grid, 3, row, item.LowCost);
    setCostCell(grid, 4, row, item.HighCost);
    grid.SetCell(5, row,
                 QStringLiteral("  ") +
                     MessageText(DistributionShortName(item.Distribution)));
    setCostCell(grid, 6, row, item.ExpectedCost);
}

void ClearItemRow(CostGrid& grid, int row) {
    if (row < 1 || row >= kGridRows)
        return;
    // Column 0 is outside the loop and keeps its text.
    for (int c = 1; c < kGridColumns; ++c)
        grid.SetCell(c, row, QString());
}

void ShowDocumentChange(CostGrid& grid, const EstimateDocument& document,
                        const DocumentNotice& notice) {
    switch (notice.Change) {
    case DocumentChange::ItemReplaced:
        ShowItemRow(grid, notice.Line, document.Item(notice.Line));
        break;
    case DocumentChange::ItemInserted:
        showRows(grid, document, notice.Line);
        break;
    case DocumentChange::ItemRemoved:
        showRows(grid, document, notice.Line);
        ClearItemRow(grid, document.ItemCount() + 1);
        break;
    case DocumentChange::ItemsReplaced:
        showRows(grid, document, 1);
        for (int row = document.ItemCount() + 1; row < kGridRows; ++row)
            ClearItemRow(grid, row);
        break;
    default:
        break;
    }
}

} // namespace orv::ui
