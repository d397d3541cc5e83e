/*
 * Shows the last run's drivers as a tornado chart on a page of the statistics window, and prints
 * the same bars. Nothing is stored in the page: painting, sizing and printing each ask state_.Run
 * for the drivers anew, after checking that there is a result. Showing the page sets the note on
 * adjusted correlations and fits the canvas to the number of bars.
 */
#include "Drivers.h"

#include "ChartCanvas.h"
#include "MainState.h"
#include "Printouts.h"
#include "Stats.h"
#include "SystemSeparators.h"

#include "charts/DrawTornado.h"
#include "printing/DriversPrintout.h"

#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>

namespace orv::ui {
namespace {

// Used for drawing and by fitChart() for measuring, so that the canvas height agrees with the rows
// drawn on it.
TornadoStyle screenStyle() {
    TornadoStyle style;
    style.FontHeight = 16;
    style.DecimalSeparator = SystemSeparators().Decimal;
    return style;
}

} // namespace

TDriversPage::TDriversPage(MainState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("DriversPage"));
    StatisticsPageHeading(this, QString::fromLatin1(kDriversTitle), QRect(0, 5, 588, 41),
                          QRect(194, 35, 200, 5));
    auto* note = new QLabel(
        QStringLiteral("Rank correlation with the total cost (share of the variance)"), this);
    note->setGeometry(20, 44, 548, 18);
    note->setAlignment(Qt::AlignCenter);
    // Every bar at its smallest row: a run with more drivers than the page
    // holds scrolls through them.
    ChartArea = new QScrollArea(this);
    ChartArea->setObjectName(QStringLiteral("TornadoArea"));
    ChartArea->setGeometry(20, 64, 548, 256);
    ChartArea->setFrameShape(QFrame::NoFrame);
    ChartArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ChartArea->setWidgetResizable(false);
    // The chart of the state's last run, each time it is shown.
    Chart = new TChartCanvas(
        [this](QPainter& painter, const QRect& area) {
            if (!state_.Run.HasResult)
                return;
            // These 4 pixels on each side are the 8 that fitChart() adds to the height; change
            // both together.
            DrawTornado(painter, area.adjusted(4, 4, -4, -4),
                        TornadoBarsOf(state_.Run.Outcome.Drivers()), screenStyle());
        },
        ChartArea);
    Chart->setObjectName(QStringLiteral("TornadoChart"));
    Chart->resize(548, 256);
    ChartArea->setWidget(Chart);
    lblAdjusted = new QLabel(this);
    lblAdjusted->setObjectName(QStringLiteral("lblAdjusted"));
    lblAdjusted->setGeometry(20, 320, 548, 26);
    lblAdjusted->setWordWrap(true);
    QFont small = lblAdjusted->font();
    small.setPixelSize(10);
    lblAdjusted->setFont(small);
}

// Text and size are renewed at every showing, so a run made while the page was hidden is picked up
// here.
void TDriversPage::showEvent(QShowEvent* event) {
    // A run ranks its drivers when they are first looked at.
    lblAdjusted->setText(state_.Run.HasResult ? QString::fromStdString(CorrelationAdjustmentText(
                                                state_.Run.Outcome.Correlation()))
                                          : QString());
    fitChart();
    QWidget::showEvent(event);
}

void TDriversPage::fitChart() {
    const int bars =
        state_.Run.HasResult ? static_cast<int>(state_.Run.Outcome.Drivers().size()) : 0;
    const int room = ChartArea->height();
    // The canvas's margins are 4 pixels each side of the bars.
    const int needed = bars * screenStyle().MinRowHeight + 8;
    // The scroll bar stands beside the canvas and sideways scrolling is off, so its width is taken
    // from the chart when the bars do not fit. With rows of 20 pixels, say, 12 bars need 248 and
    // fit in 256, while 13 need 268 and scroll.
    const int width =
        ChartArea->width() - (needed > room ? ChartArea->verticalScrollBar()->sizeHint().width() : 0);
    // With few bars or none the canvas still fills the whole area.
    Chart->resize(width, std::max(room, needed));
    ChartArea->verticalScrollBar()->setValue(0);
}

int AddDriversPage(TStatsForm& window, MainState& state) {
    return window.AddPage(QStringLiteral("D&rivers"), new TDriversPage(state));
}

void PrintDrivers(QWidget* parent, MainState& state, DialogChooser& chooser, QPrinter& printer,
                  MessageService& messages) {
    if (!state.Run.HasResult)
        return;
    // The callback holds references to this function's arguments, so it has to run before the
    // function returns.
    RunPrintJob(
        parent, chooser, printer, messages, [&](QPainter& painter, const std::function<bool()>&) {
            DrawDriversPage(painter, TornadoBarsOf(state.Run.Outcome.Drivers()),
                            CurrentPrintContext(state.Doc.Heading(), SystemSeparators()));
            return true;
        });
}

} // namespace orv::ui
