/*
 * Runs the report's printouts in a fixed order on one painter and numbers their pages across the
 * job. PrintReport works on its own copy of the context: JobPages gets the total from
 * ReportPageCount, and PagesBefore moves on as pages are started. ReportPageCount repeats the
 * conditions of PrintReport, so a page added to one must be added to the other, or the labels show
 * a wrong total.
 */
#include "printing/Report.h"

#include "printing/BreakdownPrintout.h"
#include "printing/CostDataPrintout.h"
#include "printing/DriversPrintout.h"
#include "printing/ExtensionsPrintout.h"
#include "printing/GraphPrintout.h"
#include "printing/TargetsPrintout.h"

#include "core/Numbers.h"

#include <QPainter>

namespace orv {

namespace {

// Below the graph page's summary box (9.1 + 1.26 in) and above the footer
// line (10.6 in).
constexpr long double kRunNoteTop = 10.4L;
constexpr int kRunNotePoints = 8;

// Uses a second canvas on the finished page, which starts with a 1-pixel cell, so the height is
// set first. At 100 pixels per inch the note covers rows 1040 to 1050, clear of the footer at
// 1060.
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
    // Tests whether a seed is present, not its value, so seed 0 is still printed.
    if (!note.Seed)
        return QStringLiteral("%1 iterations").arg(iterations);
    return QStringLiteral("Seed %1, %2 iterations").arg(*note.Seed).arg(iterations);
}

// Six pages are fixed: three of statistics, the drivers and two graphs. One cost data page,
// extensions, targets and a breakdown make it 10.
int ReportPageCount(const ReportContent& c) {
    const bool targets = !c.Budgets.empty() || !c.Levels.empty();
    return (c.Document.ItemCount > 0 ? CostDataPageCount(c.Document.ItemCount) : 0) +
           (c.Extensions.Empty() ? 0 : 1) + 3 + (targets ? 1 : 0) + 1 + 2 +
           (c.Breakdown ? 1 : 0);
}

bool PrintReport(QPainter& painter, const ReportContent& c, const PrintContext& jobContext,
                 const NewPageFunction& newPage) {
    // Each printout numbers its pages from the pages printed before it.
    PrintContext context = jobContext;
    context.JobPages = ReportPageCount(c);
    context.PagesBefore = 0;
    bool first = true;
    // The painter already stands on the first page, so newPage is called only from the second one
    // on. The printouts read the same `context`, so counting here changes their labels.
    auto next = [&] {
        if (first) {
            first = false;
            return true;
        }
        ++context.PagesBefore;
        return newPage();
    };
    if (c.Document.ItemCount > 0) {
        if (!PrintCostData(painter, c.Document, context, newPage))
            return false;
        // PrintCostData starts its further pages itself. After three of them PagesBefore is 2;
        // next() makes it 3, and the following page is labelled 4.
        context.PagesBefore += CostDataPageCount(c.Document.ItemCount) - 1;
        first = false;
    }
    if (!c.Extensions.Empty()) {
        if (!next())
            return false;
        DrawExtensionsPage(painter, c.Document, c.Extensions, c.CorrelationAdjustment, context);
    }
    for (StatisticsPage page :
         {StatisticsPage::Main, StatisticsPage::Sensitivity, StatisticsPage::Cumulative}) {
        if (!next())
            return false;
        DrawStatisticsPage(painter, page, c.Result, c.Figures, c.Sensitivity, c.Document.ItemCount,
                           context);
        printRunNote(painter, c.Run, context);
    }
    if (!c.Budgets.empty() || !c.Levels.empty()) {
        if (!next())
            return false;
        DrawTargetsPage(painter, c.Budgets, c.Levels, c.Figures.SumOfLikelyCosts, context);
        printRunNote(painter, c.Run, context);
    }
    if (!next())
        return false;
    DrawDriversPage(painter, c.Drivers, context);
    printRunNote(painter, c.Run, context);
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
