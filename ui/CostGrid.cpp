#include "CostGrid.h"

#include "SystemSeparators.h"

#include "core/Numbers.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace orv::ui {
namespace {
const char* const kHeaders[kGridColumns] = {
    "Item", "  Description", "Likely Cost", "  Low Cost", " High Cost", " Dist", "  Exp Cost"};

// The grid's header row and header column have the size its layout gives them (ApplyLayout).
// Where that size is fixed, it is the header's size hint too: the table asks for the hint at
// every change of its geometry and only keeps it within the fixed size, so measuring the
// text of each of the hundred sections for it would be work thrown away.
class FixedSizeHeader : public QHeaderView {
public:
    FixedSizeHeader(Qt::Orientation orientation, QWidget* parent)
        : QHeaderView(orientation, parent) {
        // As the table's own headers are.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override {
        if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
            return {minimumWidth(), minimumWidth()};
        if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
            return {minimumHeight(), minimumHeight()};
        return QHeaderView::sizeHint();
    }
};
} // namespace

QString GridCostCell(double value) {
    return QString::fromStdString(
        GroupThousands(FormatNumber(value, 10, 0, 0, false), SystemSeparators()));
}

// The first width belongs to the row numbers, the other six to the table's own columns.
GridLayout GridLayoutFor(int logicalDpi) {
    if (logicalDpi == 96)
        return {{31, 219, 81, 78, 78, 51, 78}, 18};
    return {{40, 275, 101, 98, 98, 64, 98}, 22};
}

CostGrid::CostGrid(QWidget* parent) : QTableWidget(parent) {
    // The headers have their sizes before there are rows and columns to measure.
    setVerticalHeader(new FixedSizeHeader(Qt::Vertical, this));
    setHorizontalHeader(new FixedSizeHeader(Qt::Horizontal, this));
    layout_ = GridLayoutFor(96);
    fixHeaderSizes();
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(12);
    font.setBold(true);
    setFont(font);
    horizontalHeader()->setFont(font);
    verticalHeader()->setFont(font);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setHighlightSections(false);
    setCornerButtonEnabled(false);
    setRowCount(kGridRows - 1);
    setColumnCount(kGridColumns - 1);

    // The cost cells are right-aligned by their own padding and aligned right
    // as well.  A cost is never elided: its column widens to hold it.
    setTextElideMode(Qt::ElideNone);
    for (int c = 1; c < kGridColumns; ++c)
        setHorizontalHeaderItem(c - 1, new QTableWidgetItem(QString::fromLatin1(kHeaders[c])));
    for (int r = 1; r < kGridRows; ++r)
        setVerticalHeaderItem(r - 1, new QTableWidgetItem(QString::number(r)));
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment((IsCostColumn(c + 1) ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
            setItem(r, c, item);
        }

    corner_ = new QLabel(QString::fromLatin1(kHeaders[0]), this);
    corner_->setFont(font);
    corner_->setAutoFillBackground(true);
    corner_->setBackgroundRole(QPalette::Button);
    corner_->setFrameShape(QFrame::StyledPanel);
    corner_->setContentsMargins(0, 0, 0, 0);
    corner_->setIndent(1);
    ApplyLayout(layout_);
    setCurrentCell(0, 0);
}

// Needs a column from 0 to 6 and a row from 0 to 100; unlike CellToolTip and SetCell it does no
// range check.
QString CostGrid::Cell(int column, int row) const {
    if (row == 0)
        return column == 0 ? corner_->text() : horizontalHeaderItem(column - 1)->text();
    if (column == 0)
        return verticalHeaderItem(row - 1)->text();
    return item(row - 1, column - 1)->text();
}

QString CostGrid::CellToolTip(int column, int row) const {
    if (row < 1 || row >= kGridRows || column < 1 || column >= kGridColumns)
        return {};
    return item(row - 1, column - 1)->toolTip();
}

void CostGrid::SetCell(int column, int row, const QString& text, const QString& toolTip) {
    if (row < 1 || row >= kGridRows || column < 1 || column >= kGridColumns)
        return;
    item(row - 1, column - 1)->setText(text);
    item(row - 1, column - 1)->setToolTip(toolTip);
    if (!IsCostColumn(column))
        return;
    needed_[column - 1][row - 1] = text.isEmpty() ? 0 : widthNeededFor(text);
    fitColumn(column);
    fitDescription();
}

// The advance is rounded up so that no fraction of a digit is cut off. An advance of 70.2 with a
// margin of 3 and the grid shown gives 71 + 6 + 1 = 78 pixels.
int CostGrid::widthNeededFor(const QString& text) {
    // A right-aligned text may lose its leading blanks at the cell's left
    // edge, so only the rest counts.  The delegate draws the text inside
    // margins of the style's focus frame plus one pixel on either side, and
    // the grid line takes one more pixel of the column.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    qsizetype blanks = 0;
    while (blanks < text.size() && text[blanks] == u' ')
        ++blanks;
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1;
    const qreal advance = QFontMetricsF(option.font).horizontalAdvance(text.mid(blanks));
    return static_cast<int>(std::ceil(advance)) + 2 * margin + (showGrid() ? 1 : 0);
}

// With a layout width of 78 and a widest need of 85 the column becomes 85; when that text is
// replaced by a short one it returns to 78. Columns without costs keep needs of 0 and so always
// take the layout's width.
void CostGrid::fitColumn(int column) {
    const auto& needed = needed_[column - 1];
    const int width = std::max(layout_.ColumnWidths[static_cast<std::size_t>(column)],
                               *std::max_element(needed.begin(), needed.end()));
    if (columnWidth(column - 1) != width)
        setColumnWidth(column - 1, width);
}

void CostGrid::ApplyLayout(const GridLayout& layout) {
    layout_ = layout;
    fixHeaderSizes();
    for (int c = 2; c < kGridColumns; ++c)
        fitColumn(c);
    fitDescription();
    verticalHeader()->setDefaultSectionSize(layout.RowHeight);
    placeCorner();
}

void CostGrid::fixHeaderSizes() {
    verticalHeader()->setFixedWidth(layout_.ColumnWidths[0]);
    horizontalHeader()->setFixedHeight(layout_.RowHeight);
    // The columns are as wide as the layout and their texts say, and the rows as high as the
    // layout says, with no least size of Qt's own, which it would take from the font: every
    // width the layout gives is above it, and measuring it would load the grid's font before
    // the window is shown, where nothing else needs it.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
}

void CostGrid::SetDesignedWidth(int width) {
    designedWidth_ = width;
    fitDescription();
}

void CostGrid::fitDescription() {
    int widened = 0;
    for (int c = 2; c < kGridColumns; ++c)
        if (IsCostColumn(c))
            widened += columnWidth(c - 1) - layout_.ColumnWidths[static_cast<std::size_t>(c)];
    const int extra = designedWidth_ > 0 ? width() - designedWidth_ - widened : 0;
    const int width = layout_.ColumnWidths[1] + std::max(0, extra);
    if (columnWidth(0) != width)
        setColumnWidth(0, width);
}

int CostGrid::ColumnWidth(int column) const {
    return column == 0 ? verticalHeader()->width() : columnWidth(column - 1);
}

int CostGrid::RowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

// Without a current cell Qt reports row -1, and the first grid row is given instead.
int CostGrid::CurrentGridRow() const {
    return currentRow() < 0 ? 1 : currentRow() + 1;
}

void CostGrid::SetCurrentCell(int column, int row) {
    if (row >= 1 && column >= 1)
        setCurrentCell(row - 1, column - 1);
}

void CostGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    fitDescription();
    placeCorner();
}

// The label is a child of the table itself, not of a header, so it starts inside the frame and is
// raised above the headers. Its size follows theirs, which is why both ApplyLayout and resizeEvent
// call this.
void CostGrid::placeCorner() {
    const int f = frameWidth();
    corner_->setGeometry(f, f, verticalHeader()->width(), horizontalHeader()->height());
    corner_->raise();
}

} // namespace orv::ui
