#include "printing/CostDataPrintout.h"

#include <QPainter>

#include <algorithm>

namespace orv {

int CostDataPageCount(int itemCount) {
    if (itemCount <= 0)
        return 0;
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
    g.RowPitch = scale.Row(0.75L * 0.3L);
    return g;
}

namespace {

struct Column {
    long double Rule;   // left rule (the first column's is the box edge)
    long double Centre; // caption centre
    const char* Caption;
};

constexpr Column kColumns[7] = {
    {0.75L, 0.975L, "Item"},    {1.2L, 2.25L, "Description"}, {3.3L, 3.75L, "Likely Cost"},
    {4.2L, 4.65L, "Low Cost"},  {5.1L, 5.55L, "High Cost"},   {6.0L, 6.45L, "Distribution"},
    {6.9L, 7.35L, "Exp. Cost"},
};

} // namespace

void DrawCostDataPage(QPainter& painter, const Estimate& estimate, int page,
                      const PrintContext& context) {
    const int count = std::clamp<int>(estimate.ItemCount, 0, kMaxItems);
    const int pageCount = CostDataPageCount(count);
    const PageScale scale = PageScaleOf(*painter.device());
    PrintCanvas canvas(painter, context.FontFamily);
    PrintPageTop(canvas, scale, page, pageCount, context);

    const CostTableGeometry g = CostTableGeometryFor(scale);
    PrintPageTitle(canvas, scale, g.TitleTop, 16, QStringLiteral("PROJECT COST DATA"));

    const int left = scale.Col(0.75L);
    const int right = scale.Col(7.8L);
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

    canvas.SetRegular();
    const Separators sep = context.NumberSeparators;
    int y = g.HeaderRule;
    const int first = (page - 1) * kCostRowsPerPage + 1;
    const int last = std::min(count, page * kCostRowsPerPage);
    for (int i = first; i <= last; ++i) {
        const CostItem& item = estimate.Item(i);
        y += g.RowPitch;
        canvas.TextRight(scale, 1.05L, y, QString::number(i));
        canvas.TextLeft(scale, 1.35L, y, PrintedText(item.Description));
        canvas.TextRight(scale, 4.1L, y, PrintedCostText(item.LikelyCost, sep));
        canvas.TextRight(scale, 5.0L, y, PrintedCostText(item.LowCost, sep));
        canvas.TextRight(scale, 5.9L, y, PrintedCostText(item.HighCost, sep));
        canvas.TextCentred(scale, 6.45L, y,
                           QString::fromLatin1(
                               DistributionName(item.Distribution).data(),
                               static_cast<qsizetype>(DistributionName(item.Distribution).size())));
        canvas.TextRight(scale, 7.7L, y, PrintedCostText(item.ExpectedCost, sep));
    }

    PrintPageFooter(canvas, scale);
}

bool PrintCostData(QPainter& painter, const Estimate& estimate, const PrintContext& context,
                   const NewPageFunction& newPage) {
    const int pages = CostDataPageCount(std::clamp<int>(estimate.ItemCount, 0, kMaxItems));
    for (int n = 1; n <= pages; ++n) {
        DrawCostDataPage(painter, estimate, n, context);
        if (n < pages && !(newPage && newPage()))
            return false;
    }
    return true;
}

} // namespace orv
