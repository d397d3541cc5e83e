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
    void SetCell(int column, int row, const QString& text);
    void ApplyLayout(const GridLayout& layout);
    int ColumnWidth(int column) const;
    int RowHeight() const;

    // The current row in grid numbering (1..100).
    int CurrentGridRow() const;
    void SetCurrentCell(int column, int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCorner();
    QLabel* corner_;
};

} // namespace orv::ui
