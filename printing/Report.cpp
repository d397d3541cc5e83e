#include "printing/Report.h"

#include "printing/BreakdownPrintout.h"
#include "printing/CostDataPrintout.h"
#include "printing/GraphPrintout.h"

#include "core/Numbers.h"

#include <QPainter>

namespace orv {

namespace {

// Below the graph page's summary box (9.1 + 1.26 in) and above the footer
// line (10.6 in).
constexpr long double kRunNoteTop = 10.4L;
constexpr int kRunNotePoints = 8;

void printRunNote(QPainter& painter, const ReportRunNote& note, const PrintContext& context) {
    const PageScale scale = PageScaleOf(*painter.device());
    PrintCanvas canvas(painter, context.FontFamily);
    canvas.SetFontHeight(scale.Points(kRunNotePoints));
    canvas.SetBold(false);
    canvas.TextCentred(scale, kPageCentre, scale.Row(kRunNoteTop),
                       ReportRunNoteText(note, context.NumberSeparators));
}

} // namespace

QString ReportRunNoteText(const ReportRunNote& note, Separators separators) {
    const QString iterations = QString::fromStdString(
        GroupThousands(FormatNumber(note.Iterations, 10, 0, 0, true), separators));
    if (!note.Seed)
        return QStringLiteral("%1 iterations").arg(iterations);
    return QStringLiteral("Seed %1, %2 iterations").arg(*note.Seed).arg(iterations);
}

int ReportPageCount(int itemCount, bool withBreakdown) {
    return CostDataPageCount(itemCount) + 5 + (withBreakdown ? 1 : 0);
}

bool PrintReport(QPainter& painter, const ReportContent& c, const PrintContext& context,
                 const NewPageFunction& newPage) {
    bool first = true;
    auto next = [&] {
        if (first) {
            first = false;
            return true;
        }
        return newPage();
    };
    if (c.Document.ItemCount > 0) {
        if (!PrintCostData(painter, c.Document, context, newPage))
            return false;
        first = false;
    }
    for (StatisticsPage page :
         {StatisticsPage::Main, StatisticsPage::Sensitivity, StatisticsPage::Cumulative}) {
        if (!next())
            return false;
        DrawStatisticsPage(painter, page, c.Result, c.Figures, c.Sensitivity, c.Document.ItemCount,
                           context);
        printRunNote(painter, c.Run, context);
    }
    for (bool histogram : {true, false}) {
        if (!next())
            return false;
        GraphState graph; // no window scale: each page computes the window's own
        graph.ShowingHistogram = histogram;
        DrawGraphPage(painter, graph, c.Result, c.Totals, c.Document, context);
        printRunNote(painter, c.Run, context);
    }
    if (c.Breakdown) {
        if (!next())
            return false;
        DrawBreakdownPage(painter, *c.Breakdown, context);
    }
    return true;
}

} // namespace orv
