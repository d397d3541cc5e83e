/*
 * Shows the last completed run as a histogram or an S curve, with a panel of summary figures and a
 * row of commands. One flag, graph_.ShowingHistogram, decides the kind: the swap button flips it
 * and asks for a repaint, and painting reads it for the title, the button's hint and the plot.
 * Painting and resizing both measure the window against the designed size, so the plot grows by
 * the same amount as the controls move. The window ends with result 1 when the user goes back to
 * data entry.
 */
#include "ShowGraf.h"

#include "charts/DrawOverlay.h"

#include "HelpContext.h"
#include "MainState.h"
#include "Messages.h"
#include "Stats.h"
#include "SystemSeparators.h"

#include "charts/GraphLayout.h"
#include "simulation/StatisticsText.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace orv::ui {
namespace {
// The positions in the constructor are laid out for this size; change it together with them. It is
// the window's minimum size as well as the zero point for ExtraRoom.
const QSize kDesignedSize(632, 453);
// The hints name what a click will bring up, not what is on show.
const QString kShowSCurve = QStringLiteral("Show \"S\" Curve");
const QString kShowHistogram = QStringLiteral("Show Histogram");
} // namespace

TGraph::TGraph(MainState& state, MessageService& messages, help::HelpViewer& help, QWidget* parent)
    : OrvDialog(parent), state_(state), messages_(messages), help_(help) {
    setWindowTitle(QStringLiteral("Simulation Results"));
    // The designed size is the smallest; a larger window gives the plot the extra room.
    setWindowFlags(kFixedDialogFrame | Qt::WindowMaximizeButtonHint);
    setMinimumSize(kDesignedSize);
    resize(kDesignedSize);
    SetHelpContext(this, HelpContexts::GraphWindow);
    // Fonts are sized in pixels because the controls have fixed pixel positions; sizes in points
    // would grow with the screen's resolution and might not fit.
    QFont system(QStringLiteral("System"));
    system.setPixelSize(13);
    system.setBold(true);
    setFont(system);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFaceColour);
    setPalette(pal);
    setAutoFillBackground(true);

    lblGraphTitle = new QLabel(this);
    lblGraphTitle->setGeometry(16, 8, 601, 33);
    lblGraphTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(27);
    titleFont.setBold(true);
    lblGraphTitle->setFont(titleFont);
    QPalette tp = lblGraphTitle->palette();
    tp.setColor(QPalette::WindowText, Qt::blue);
    lblGraphTitle->setPalette(tp);

    auto* Panel1 = new QFrame(this);
    Panel1->setGeometry(16, 367, 241, 82);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    QPalette pp = Panel1->palette();
    pp.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(pp);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(8, 3, 8, 3);
    grid->setVerticalSpacing(0);
    struct Row {
        const char* caption;
        QLabel** value;
    };
    // Each row holds the address of a label member, through which the loop below stores the label
    // it makes. The order here is the order on the panel.
    const Row rows[] = {{"Lowest Cost", &lblLowestValue},
                        {"Highest Cost", &lblHighestValue},
                        {"Mean Cost", &lblMeanValue},
                        {"Std Deviation", &lblStdDevValue},
                        {"Iterations", &lblItersValue}};
    int r = 0;
    QFont small = system;
    small.setPixelSize(12);
    for (const Row& row : rows) {
        auto* c = new QLabel(QString::fromLatin1(row.caption), Panel1);
        c->setFont(small);
        auto* v = new QLabel(Panel1);
        v->setFont(small);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(c, r, 0);
        grid->addWidget(v, r, 1);
        *row.value = v;
        ++r;
    }

    struct Button {
        QPushButton** button;
        const char* caption;
        QString hint;
        QRect geometry;
        int context;
    };
    // Built the same way as the rows above: the button members have no value until the loop has
    // run. The rectangles are for the designed size, and resizeEvent moves them from there.
    const Button buttons[] = {
        {&btnPrint, "&Print", QStringLiteral("Send Current Graph to Printer"),
         QRect(387, 370, 110, 33), HelpContexts::GraphWindow},
        {&btnStatistics, "&Statistics", QStringLiteral("Show Tabular Data"),
         QRect(504, 370, 113, 33), HelpContexts::Statistics},
        {&btnDataEntry, "&Data Entry", QStringLiteral("Return to Edit Screen"),
         QRect(270, 410, 113, 33), HelpContexts::LineItems},
        {&btnSwap, "Swap &Graphs", kShowSCurve, QRect(387, 410, 113, 33),
         HelpContexts::GraphWindow},
        {&btnHelp, "&Help", QString(), QRect(504, 410, 113, 33), HelpContexts::GraphWindow},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setGeometry(b.geometry);
        button->setToolTip(b.hint);
        button->setAutoDefault(false);
        SetHelpContext(button, b.context);
        *b.button = button;
    }
    // Has to come after the loop, which makes btnPrint.
    QFont printFont = btnPrint->font();
    printFont.setBold(true);
    btnPrint->setFont(printFont);

    connect(btnSwap, &QPushButton::clicked, this, [this] { btnSwapClick(); });
    connect(btnStatistics, &QPushButton::clicked, this, [this] { btnStatisticsClick(); });
    connect(btnDataEntry, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        // Without a print function set, the button does nothing.
        if (print_)
            print_();
    });
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { ShowHelpContext(help_, messages_, this, HelpContexts::GraphWindow); });
    InstallHelpKey(this, help_, messages_);
}

// A resolution other than 0 set by the program wins; 0 means the screen's own, rounded to a whole
// number, or 96 when there is no screen.
int TGraph::dpi() const {
    if (logicalDpi_)
        return logicalDpi_;
    const QScreen* s = screen();
    return s ? qRound(s->logicalDotsPerInchY()) : 96;
}

// Every activation goes back to the histogram, whatever was shown before. The resolution is taken
// here and kept, since FormPaint lays out the plot with the stored value and does not ask the
// screen again.
void TGraph::FormActivate() {
    screenResolution_ = dpi();
    graph_.ShowingHistogram = true;
    showKind();
    showSummary();
    update();
}

void TGraph::paintEvent(QPaintEvent* event) {
    OrvDialog::paintEvent(event);
    FormPaint();
}

void TGraph::showKind() {
    btnSwap->setToolTip(graph_.ShowingHistogram ? kShowSCurve : kShowHistogram);
    lblGraphTitle->setText(
        QString::fromLatin1(graph_.ShowingHistogram ? kHistogramTitle : kSCurveTitle));
}

// Must run inside paintEvent, as Qt allows a painter on a widget only there. Before the first
// completed run it sets the title and leaves the plot area empty.
void TGraph::FormPaint() {
    showKind();
    if (!state_.Run.HasResult)
        return;
    QPainter painter(this);
    // The layout is for the designed size and the surplus goes to the plot alone: a window of 832
    // by 553 makes the plot 200 wider and 100 higher.
    GraphLayout layout = ScreenGraphLayout(graph_.ShowingHistogram, screenResolution_);
    const QSize extra = ExtraRoom();
    layout.Plot.Width += extra.width();
    layout.Plot.Height += extra.height();
    // Runs chosen for comparing are drawn over each other.
    if (const std::vector<OverlayRun> runs = state_.Run.Session.ChosenOverlay(); runs.size() >= 2)
        DisplayOverlay(painter, graph_, runs, layout, SystemSeparators().Decimal);
    else
        DisplayGraph(painter, graph_, state_.Run.Result, layout, SystemSeparators().Decimal);
    // The panel's figures are those of the last completed run, also when the plot shows an overlay
    // of several.
    showSummary();
}

// Each direction is held at 0 or more on its own: a size of 600 by 500 gives 0 and 47, not -32 and
// 47.
QSize TGraph::ExtraRoom() const {
    return (size() - kDesignedSize).expandedTo(QSize(0, 0));
}

void TGraph::resizeEvent(QResizeEvent* event) {
    OrvDialog::resizeEvent(event);
    // The designed places are recorded once, before anything has been moved. Every later place is
    // worked out from them and not from the current one, so repeated resizing adds up no drift.
    // The labels inside the summary panel are not direct children and stay with its grid.
    if (designedGeometry_.empty())
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            designedGeometry_.push_back({w, w->geometry()});
    // The title spans the width; the summary panel keeps the bottom-left corner and the
    // buttons the bottom-right one, so they stay beside and under the larger plot.
    const QSize extra = ExtraRoom();
    // With 200 by 100 to spare, Print goes from (387, 370) to (587, 470), and the panel's top from
    // 367 to 467. The panel is recognised by lying below half the designed height, 226; other
    // widgets above that line stay where they are.
    for (const auto& [widget, designed] : designedGeometry_) {
        if (widget == lblGraphTitle)
            widget->setGeometry(designed.adjusted(0, 0, extra.width(), 0));
        else if (qobject_cast<QPushButton*>(widget))
            widget->setGeometry(designed.translated(extra.width(), extra.height()));
        else if (designed.top() > kDesignedSize.height() / 2)
            widget->setGeometry(designed.translated(0, extra.height()));
    }
}

// The iteration count is converted to double and takes the same text format as the costs.
void TGraph::showSummary() {
    const SimulationResult& r = state_.Run.Result;
    const Separators sep = SystemSeparators();
    auto set = [&](QLabel* l, double v) { l->setText(QString::fromStdString(CostText(v, sep))); };
    set(lblLowestValue, r.LowestTotal);
    set(lblHighestValue, r.HighestTotal);
    set(lblMeanValue, r.Mean);
    set(lblStdDevValue, r.StandardDeviation);
    set(lblItersValue, r.IterationsRun);
}

// The title and hint change at once; the plot follows when Qt delivers the paint event that
// update() asks for.
void TGraph::btnSwapClick() {
    graph_.ShowingHistogram = !graph_.ShowingHistogram;
    showKind();
    update();
}

// Does nothing until a statistics window has been set. exec() holds this call until that window
// closes; its Data Entry result closes the graph window too, with the same result 1 as the button
// here, so both ways lead back to the edit screen.
void TGraph::btnStatisticsClick() {
    if (!stats_)
        return;
    const int result = stats_->exec();
    if (result == TStatsForm::kDataEntry) {
        done(1);
        return;
    }
    // Back in the graph window: it becomes active again and shows the histogram.
    show();
    raise();
    activateWindow();
    // Called directly so that the histogram returns even if the S curve was on show when
    // Statistics was clicked.
    FormActivate();
}

} // namespace orv::ui
