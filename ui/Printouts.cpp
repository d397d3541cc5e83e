/*
 * Carries out the print commands for costs, graph and statistics. Each command first checks that
 * there is something to print, then gives RunPrintJob a body that draws the pages. RunPrintJob
 * shows the dialog, corrects the resolution and either paints on the printer or hands over to
 * printToPdfFile, which builds the PDF in memory before writing it. The bodies capture locals by
 * reference, which holds because RunPrintJob calls them before it returns.
 */
#include "Printouts.h"

#include "Choosers.h"
#include "MainState.h"
#include "Messages.h"
#include "ShowGraf.h"
#include "Stats.h"
#include "SystemSeparators.h"
#include "TargetsPage.h"

#include "printing/CostDataPrintout.h"
#include "printing/GraphPrintout.h"
#include "printing/StatisticsPrintout.h"
#include "printing/TargetsPrintout.h"

#include "core/FileAccess.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>

namespace orv::ui {

namespace {
// Below this the printer's coordinates are too coarse for the page layout
// (a printer object made for the screen's resolution).
constexpr int kMinimumPrintResolution = 300;
// Set in place of a resolution below the minimum: 96 becomes 600, while 300 stays as it is.
constexpr int kPrintResolution = 600;

// A cell that was never given an item has a null pointer here and counts as empty text.
QString cellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}
} // namespace

namespace {

// Printing to a PDF file: the pages are made in memory on the printer's page
// layout and resolution, and the file is written whole (WriteWholeFile), so a
// full disk never leaves half a printout and every failure is reported.
bool printToPdfFile(QWidget* parent, QPrinter& printer, MessageService& messages,
                    const PrintJobBody& body) {
    const QString path = printer.outputFileName();
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Layout and resolution are set before the painter begins, so that the first page already has
    // them.
    writer.setPageLayout(printer.pageLayout());
    writer.setResolution(printer.resolution());
    writer.setCreator(printer.creator());
    writer.setTitle(printer.docName());
    QPainter painter;
    if (!painter.begin(&writer)) {
        messages.Error(parent, QString::fromLatin1(kPrintNotStarted));
        return false;
    }
    const bool drawn = body(painter, [&writer] { return writer.newPage(); });
    // end() stands first so that the painter is closed even when drawing failed; the PDF is
    // complete in the buffer only after it.
    if (!painter.end() || !drawn) {
        messages.Error(parent, QString::fromLatin1(kPrintFailed));
        return false;
    }
    buffer.close();
    const FileError e =
        WriteWholeFile(path.toStdString(),
                       std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    if (e != FileError::None) {
        messages.Error(parent, QStringLiteral("The file %1 could not be written: %2.")
                                   .arg(path, QString::fromStdString(FileErrorText(e))));
        return false;
    }
    return true;
}

} // namespace

bool RunPrintJob(QWidget* parent, DialogChooser& chooser, QPrinter& printer,
                 MessageService& messages, const PrintJobBody& body) {
    // Cancelling returns false without a message.
    if (!chooser.Print(parent, printer))
        return false;
    // Done after the dialog, which may have changed the printer, and before painting starts.
    if (printer.resolution() < kMinimumPrintResolution)
        printer.setResolution(kPrintResolution);
    // Only PDF output with a file name takes the in-memory way; other jobs paint directly on the
    // printer.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return printToPdfFile(parent, printer, messages, body);

    QPainter painter;
    if (!painter.begin(&printer)) {
        messages.Error(parent, QString::fromLatin1(kPrintNotStarted));
        return false;
    }
    const bool drawn = body(painter, [&printer] { return printer.newPage(); });
    // Kept apart from the test below so that the job is ended even when `drawn` is false.
    const bool ended = painter.end();
    if (!drawn || !ended || printer.printerState() == QPrinter::Error) {
        messages.Error(parent, QString::fromLatin1(kPrintFailed));
        return false;
    }
    return true;
}

void PrintCosts(QWidget* parent, MainState& state, DialogChooser& chooser, QPrinter& printer,
                MessageService& messages) {
    const Estimate& doc = state.Doc.Data();
    // Checked before the dialog opens, so an empty estimate gives only the message.
    if (doc.ItemCount < 1) {
        messages.Error(parent, QString::fromLatin1(kNothingToPrint));
        return;
    }
    RunPrintJob(parent, chooser, printer, messages,
                [&](QPainter& painter, const std::function<bool()>& newPage) {
                    // Built when the body runs, after the dialog was accepted.
                    const PrintContext context =
                        CurrentPrintContext(doc.Heading, SystemSeparators());
                    return PrintCostData(painter, doc, context, newPage);
                });
}

void PrintGraph(TGraph& window, MainState& state, DialogChooser& chooser, QPrinter& printer,
                MessageService& messages) {
    // Both are needed, since the body dereferences Totals; without them the command does nothing,
    // and gives no message.
    if (!state.Run.HasResult || !state.Run.Totals)
        return;
    // The graph takes a single page, so the function for a new page goes unused.
    RunPrintJob(&window, chooser, printer, messages,
                [&](QPainter& painter, const std::function<bool()>&) {
                    const PrintContext context =
                        CurrentPrintContext(state.Doc.Heading(), SystemSeparators());
                    DrawGraphPage(painter, window.Graph(), state.Run.Result, *state.Run.Totals,
                                  state.Doc.Data(), context, state.Run.Session.ChosenOverlay());
                    return true;
                });
}

void PrintStatistics(TStatsForm& window, MainState& state, DialogChooser& chooser,
                     QPrinter& printer, MessageService& messages) {
    // This also stops the Targets page from printing while there is no result.
    if (!state.Run.HasResult)
        return;
    const int tab = window.TabSet1->currentIndex();
    // Tested by the page shown and before the tab number is used, because the mapping below would
    // take an index other than 1 or 2 for the main page.
    if (window.Notebook1->currentWidget() == window.Targets) {
        // The Targets page prints its own budgets and levels.
        const TTargetsPage& targets = *window.Targets;
        RunPrintJob(&window, chooser, printer, messages,
                    [&](QPainter& painter, const std::function<bool()>&) {
                        DrawTargetsPage(
                            painter, targets.Budgets(), targets.Levels(),
                            SumOfLikelyCosts(state.Doc.Data()),
                            CurrentPrintContext(state.Doc.Heading(), SystemSeparators()));
                        return true;
                    });
        return;
    }
    // Tab 1 is Sensitivity and tab 2 Cumulative; any other index, including -1 for no tab, prints
    // the main page.
    const StatisticsPage page = tab == 1   ? StatisticsPage::Sensitivity
                                : tab == 2 ? StatisticsPage::Cumulative
                                           : StatisticsPage::Main;
    // The lines are copied from the grid's columns 1 and 2 as shown, before the dialog opens and
    // whichever page was chosen; column 0 is left out.
    std::vector<SensitivityLine> lines;
    const QTableWidget* grid = window.sgSensitivity;
    lines.reserve(static_cast<std::size_t>(std::max(0, grid->rowCount())));
    for (int row = 0; row < grid->rowCount(); ++row)
        lines.push_back({cellText(grid, row, 1), cellText(grid, row, 2)});
    RunPrintJob(&window, chooser, printer, messages,
                [&](QPainter& painter, const std::function<bool()>&) {
                    const PrintContext context =
                        CurrentPrintContext(state.Doc.Heading(), SystemSeparators());
                    DrawStatisticsPage(painter, page, state.Run.Result, state.Run.Figures, lines,
                                       state.Doc.ItemCount(), context);
                    return true;
                });
}

} // namespace orv::ui
