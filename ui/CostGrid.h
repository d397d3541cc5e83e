// The cost grid: 7 columns and 101 rows, the first row and column fixed.
// Cells are addressed as (column, row) with row 0 the header row and column
// 0 the row numbers, the way the rest of the program counts them.
#pragma once

#include <QTableWidget>

#include <array>

class QLabel;

namespace orv::ui {

inline constexpr int kGridColumns = 7;
inline constexpr int kGridRows = 101;

// Columns 2, 3, 4 and 6 hold costs: right-aligned, and widened where a cost
// is wider than the layout's width.
constexpr bool IsCostColumn(int column) {
    return column == 2 || column == 3 || column == 4 || column == 6;
}

// A cost as the grid's cells show it: ten characters (scientific notation
// when wider), grouped with the system's separators.
QString GridCostCell(double value);

struct GridLayout {
    std::array<int, kGridColumns> ColumnWidths;
    int RowHeight;
};

// 96 pixels per inch selects the small layout, any other value the large one.
GridLayout GridLayoutFor(int logicalDpi);

class CostGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit CostGrid(QWidget* parent = nullptr);

    QString Cell(int column, int row) const;
    QString CellToolTip(int column, int row) const;
    // `toolTip` (empty for none) is shown when the pointer rests on the cell.
    void SetCell(int column, int row, const QString& text, const QString& toolTip = {});
    // A column is as wide as the layout says; a cost column is as wide as
    // its widest text needs where that is more, so that no cost is shown
    // with digits missing, and goes back to the layout's width when the wide
    // texts are gone.
    void ApplyLayout(const GridLayout& layout);
    int ColumnWidth(int column) const;
    int RowHeight() const;
    // The grid's width in its window's designed layout. Wider than that, the Description
    // column takes the extra width (less what cost columns have widened by), so that no
    // empty band stands right of the last column; at that width or narrower, the columns
    // are the layout's. 0, the default: the columns never grow with the grid.
    void SetDesignedWidth(int width);
    int DesignedWidth() const { return designedWidth_; }

    // The current row in grid numbering (1..100).
    int CurrentGridRow() const;
    void SetCurrentCell(int column, int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCorner();
    // The header column as wide and the header row as high as the layout says.
    void fixHeaderSizes();
    int widthNeededFor(const QString& text);
    void fitColumn(int column);
    void fitDescription();

    QLabel* corner_;
    GridLayout layout_{};
    int designedWidth_ = 0;
    // The column width each cell's text needs, 0 for an empty cell.
    std::array<std::array<int, kGridRows - 1>, kGridColumns - 1> needed_{};
};

} // namespace orv::ui
