/*
 * Lays out an estimate's items as a ruled seven-column table and draws it page by page.
 * PrintCostData counts the pages, calls DrawCostDataPage for each and asks newPage for a fresh
 * sheet in between. On a page the common frame comes first, then the title, the box with its
 * rules, the captions, the rows and last the footer. Vertical places come from
 * CostTableGeometryFor and horizontal ones from kColumns, both given in inches and turned into
 * pixels by the page's PageScale.
 */
#include "printing/CostDataPrintout.h"

#include <QPainter>

#include <algorithm>
#include <string_view>
#include <utility>

namespace orv {

int CostDataPageCount(int itemCount) {
    if (itemCount <= 0)
        return 0;
    // Adding 30 before the division rounds up: 31 items give 61 / 31 = 1 page, 32 give 62 / 31 =
    // 2.
    return (itemCount + kCostRowsPerPage - 1) / kCostRowsPerPage;
}

QString PrintedCostText(double cost, Separators separators) {
    return PrintedText(GroupThousands(FormatNumber(cost, 15, 0, 0, true), separators));
}

CostTableGeometry CostTableGeometryFor(const PageScale& scale) {
    CostTableGeometry g;
    const int base = scale.Row(1.3L); // top of the heading box
    g.TitleTop = base + scale.Row(3 * 0.3L + 0.2L);
    g.TableTop = g.TitleTop + scale.Row(0.4L);
    g.HeaderRule = g.TableTop + scale.Row(0.3L);
    g.TableBottom = scale.Row(10.5L);
    // Rounded once and then added row by row, so the rows are equally spaced to the pixel. In
    // inches the header rule is at 3.1 and the 31st row at 3.1 + 31 * 0.225 = 10.075, which leaves
    // room above the bottom at 10.5.
    g.RowPitch = scale.Row(0.75L * 0.3L);
    return g;
}

namespace {

struct Column {
    long double Rule;   // left rule (the first column's is the box edge)
    long double Centre; // caption centre
    const char* Caption;
    TextAnchor CellAnchor; // how a cell's text is placed on CellX
    long double CellX;
};

constexpr long double kTableLeft = 0.75L;
constexpr long double kTableRight = 7.8L;

// The order must match `cells` in DrawCostDataPage, which is indexed by the same number.
constexpr Column kColumns[7] = {
    {kTableLeft, 0.975L, "Item", TextAnchor::Right, 1.05L},
    {1.2L, 2.25L, "Description", TextAnchor::Left, 1.35L},
    {3.3L, 3.75L, "Likely Cost", TextAnchor::Right, 4.1L},
    {4.2L, 4.65L, "Low Cost", TextAnchor::Right, 5.0L},
    {5.1L, 5.55L, "High Cost", TextAnchor::Right, 5.9L},
    {6.0L, 6.45L, "Distribution", TextAnchor::Centre, 6.45L},
    {6.9L, 7.35L, "Exp. Cost", TextAnchor::Right, 7.7L},
};

// The pixel columns between the rules on either side of column c that their
// pens leave free.  A rule of width w drawn on x covers x - w/2 .. x - w/2 +
// w - 1; the box's right edge is drawn on the last pixel it covers.
std::pair<int, int> FreeBetweenRules(const PageScale& scale, int c, int penWidth) {
    // With a pen of 4, rules at 100 and 200 cover 98..101 and 198..201, so the result is {102,
    // 198}; the second value is the first pixel that is no longer free.
    const int leftRule = scale.Col(kColumns[c].Rule);
    const int rightRule = c + 1 < 7 ? scale.Col(kColumns[c + 1].Rule) : scale.Col(kTableRight) - 1;
    return {leftRule - penWidth / 2 + penWidth, rightRule - penWidth / 2};
}

} // namespace

void DrawCostDataPage(QPainter& painter, const Estimate& estimate, int page,
                      const PrintContext& context) {
    // The same clamp as in PrintCostData, so the page total in the label agrees with the pages
    // printed.
    const int count = std::clamp<int>(estimate.ItemCount, 0, kMaxItems);
    const int pageCount = CostDataPageCount(count);
    const PageScale scale = PageScaleOf(*painter.device());
    PrintCanvas canvas(painter, context.FontFamily);
    PrintPageTop(canvas, scale, page, pageCount, context);

    const CostTableGeometry g = CostTableGeometryFor(scale);
    PrintPageTitle(canvas, scale, g.TitleTop, 16, QStringLiteral("PROJECT COST DATA"));

    const int left = scale.Col(kTableLeft);
    const int right = scale.Col(kTableRight);
    canvas.Rectangle(left, g.TableTop, right, g.TableBottom);
    canvas.Line(left, g.HeaderRule, right, g.HeaderRule);
    for (int c = 1; c < 7; ++c) {
        const int x = scale.Col(kColumns[c].Rule);
        canvas.Line(x, g.TableTop, x, g.TableBottom);
    }

    canvas.SetFontHeight(scale.Points(10));
    canvas.SetFontColour(Qt::black);
    canvas.SetUnderline(false);
    canvas.SetBold(true);
    const int captionTop = g.TableTop + scale.Row(0.1L);
    for (const Column& c : kColumns)
        canvas.TextCentred(scale, c.Centre, captionTop, QString::fromLatin1(c.Caption));

    // A cell's text that would cross a rule is printed smaller instead.
    canvas.SetRegular();
    const Separators sep = context.NumberSeparators;
    int y = g.HeaderRule;
    // With 40 items, page 2 runs from item 32 to min(40, 62) = 40.
    const int first = (page - 1) * kCostRowsPerPage + 1;
    const int last = std::min(count, page * kCostRowsPerPage);
    for (int i = first; i <= last; ++i) {
        const CostItem& item = estimate.Item(i);
        y += g.RowPitch;
        const std::string_view distribution = DistributionName(item.Distribution);
        const QString cells[7] = {
            QString::number(i),
            PrintedText(item.Description),
            PrintedCostText(item.LikelyCost, sep),
            PrintedCostText(item.LowCost, sep),
            PrintedCostText(item.HighCost, sep),
            QString::fromLatin1(distribution.data(), static_cast<qsizetype>(distribution.size())),
            PrintedCostText(item.ExpectedCost, sep)};
        for (int c = 0; c < 7; ++c) {
            // The canvas still has the pen that drew the rules, so its width tells how much room
            // they take.
            const auto [minX, maxX] = FreeBetweenRules(scale, c, canvas.PenWidth());
            canvas.TextWithin(scale, kColumns[c].CellAnchor, kColumns[c].CellX, y, minX, maxX,
                              cells[c]);
        }
    }

    PrintPageFooter(canvas, scale);
}

bool PrintCostData(QPainter& painter, const Estimate& estimate, const PrintContext& context,
                   const NewPageFunction& newPage) {
    const int pages = CostDataPageCount(std::clamp<int>(estimate.ItemCount, 0, kMaxItems));
    for (int n = 1; n <= pages; ++n) {
        DrawCostDataPage(painter, estimate, n, context);
        // Asked for between pages only: 70 items make 3 pages and 2 calls. An empty function
        // counts as a failure, so without one a printout of more than one page stops after the
        // first.
        if (n < pages && !(newPage && newPage()))
            return false;
    }
    return true;
}

} // namespace orv
