/*
 * Works out where the contingency of the last run comes from, then shows, copies and prints it.
 * Breakdown() is the one source: the chart's paint callback, the table, the copied text and the
 * printout all ask it, and it computes again only when the run's key changes. Showing the page
 * fills the table first, so the chart painted afterwards finds the result ready. Without a usable
 * breakdown the chart stays blank, the table has no rows, the copied text is empty and no print
 * job starts.
 */
#include "Breakdown.h"

#include "ChartCanvas.h"
#include "MainState.h"
#include "Printouts.h"
#include "Stats.h"
#include "SystemSeparators.h"
#include "TableCopy.h"

#include "charts/DrawWaterfall.h"
#include "printing/BreakdownPrintout.h"
#include "simulation/ResultTables.h"
#include "simulation/StatisticsText.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::ui {
namespace {

WaterfallStyle screenStyle() {
    WaterfallStyle style;
    style.FontHeight = 13;
    const Separators separators = SystemSeparators();
    // The separators are captured by value because the style calls this function after screenStyle
    // has returned, when a reference to the local would dangle.
    style.CostText = [separators](double v) {
        return QString::fromStdString(TrimmedBlanks(CostText(v, separators)));
    };
    return style;
}

} // namespace

TBreakdownPage::TBreakdownPage(MainState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("BreakdownPage"));
    StatisticsPageHeading(this, QString::fromLatin1(kBreakdownTitle), QRect(0, 0, 588, 38),
                          QRect(144, 39, 300, 5));
    // One frameless box holds the chart, the table and the note, so that a
    // larger window gives it (a box with a table takes the room) all the extra
    // room, shared by the chart and the table.
    auto* body = new QGroupBox(this);
    // The style sheet below picks the box by this name, so the two must change together.
    body->setObjectName(QStringLiteral("BreakdownBody"));
    body->setFlat(true);
    body->setStyleSheet(QStringLiteral("QGroupBox#BreakdownBody { border: 0; margin: 0; }"));
    body->setGeometry(10, 46, 568, 299);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The waterfall of the page's breakdown.
    Chart = new TChartCanvas(
        [this](QPainter& painter, const QRect& area) {
            // This runs at each paint, so it relies on Breakdown() doing no more than compare keys
            // once the run's breakdown is stored.
            const ContingencyBreakdown* b = Breakdown();
            if (!b)
                return;
            const WaterfallStyle style = screenStyle();
            DrawWaterfall(painter, area.adjusted(6, 6, -6, -4),
                          WaterfallBarsOf(*b, kBreakdownP80, style), style);
        },
        body);
    Chart->setObjectName(QStringLiteral("WaterfallChart"));
    // The least heights and the gaps just fit the box: 146 + 2 + 112 + 2 + 36 = 298 of its 299
    // pixels.
    Chart->setMinimumHeight(146);
    sgBreakdown = new QTableWidget(0, 5, body);
    sgBreakdown->setObjectName(QStringLiteral("sgBreakdown"));
    sgBreakdown->setMinimumHeight(112);
    QStringList headers{QString()};
    for (const char* c : kBreakdownColumns)
        headers << QString::fromLatin1(c);
    sgBreakdown->setHorizontalHeaderLabels(headers);
    sgBreakdown->verticalHeader()->hide();
    sgBreakdown->verticalHeader()->setDefaultSectionSize(18);
    sgBreakdown->horizontalHeader()->setFixedHeight(20);
    // The label column takes what the four figure columns leave: 568 - 4 * 84 = 232 pixels at the
    // starting width, less any frame and scroll bar.
    sgBreakdown->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 5; ++c)
        sgBreakdown->setColumnWidth(c, 84);
    sgBreakdown->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgBreakdown->setSelectionMode(QAbstractItemView::ContiguousSelection);
    sgBreakdown->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sgBreakdown->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgBreakdown->setWordWrap(false);
    lblNote = new QLabel(QString::fromLatin1(kBreakdownNote), body);
    lblNote->setObjectName(QStringLiteral("lblBreakdownNote"));
    lblNote->setFixedHeight(36);
    lblNote->setWordWrap(true);
    QFont small = lblNote->font();
    small.setPixelSize(10);
    lblNote->setFont(small);
    layout->addWidget(Chart, 4);
    layout->addWidget(sgBreakdown, 3);
    layout->addWidget(lblNote);
}

const ContingencyBreakdown* TBreakdownPage::Breakdown() {
    if (!state_.Run.HasResult || !state_.Run.RunSeed)
        return nullptr;
    const RunKey key{*state_.Run.RunSeed, state_.Run.Result.IterationsRun, state_.Run.Result.Mean,
                     state_.Run.Result.StandardDeviation};
    if (!key_ || !(*key_ == key)) {
        // The key is stored before computing, so a breakdown that did not complete is remembered
        // too and not tried again at every paint.
        key_ = key;
        SimulationSettings settings = state_.Doc.Settings();
        // These two counts come from the run's result and override the document's settings, so the
        // breakdown uses what the run really used.
        settings.Iterations = state_.Run.Result.IterationsRun;
        settings.Classes = state_.Run.Result.ClassCount;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        breakdown_ =
            ComputeContingencyBreakdown(state_.Doc.Data(), state_.Doc.Extensions(), settings,
                                        static_cast<std::uint32_t>(*state_.Run.RunSeed));
        QGuiApplication::restoreOverrideCursor();
    }
    // The pointer leads into breakdown_ and holds only until a later call computes for another
    // run, so fetch it anew rather than keep it.
    return breakdown_ && breakdown_->Status == RunStatus::Completed ? &*breakdown_ : nullptr;
}

void TBreakdownPage::fill() {
    const ContingencyBreakdown* b = Breakdown();
    const std::vector<BreakdownTextRow> rows =
        b ? BreakdownTextRows(*b, SystemSeparators()) : std::vector<BreakdownTextRow>{};
    // Without a breakdown this sets zero rows, which also clears what an earlier run left. The
    // table owns the items set below and deletes those they replace.
    sgBreakdown->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const BreakdownTextRow& row = rows[static_cast<std::size_t>(r)];
        auto* label = new QTableWidgetItem(QString::fromStdString(row.Label));
        sgBreakdown->setItem(r, 0, label);
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(
                QString::fromStdString(row.Values[static_cast<std::size_t>(c)]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sgBreakdown->setItem(r, c + 1, item);
        }
    }
    Chart->update();
}

QString TBreakdownPage::CopyText() {
    const ContingencyBreakdown* b = Breakdown();
    if (!b)
        return {};
    return CopiedRows(BreakdownTable(*b), sgBreakdown);
}

void TBreakdownPage::showEvent(QShowEvent* event) {
    // Filling here rather than in the constructor puts off the computing until the page is seen,
    // and brings the table up to date whenever it is shown again.
    fill();
    QWidget::showEvent(event);
}

AddedBreakdownPage AddBreakdownPage(TStatsForm& window, MainState& state) {
    auto* page = new TBreakdownPage(state);
    // The copy callback holds the page by plain pointer, so it must not be called once the page is
    // gone.
    return {window.AddPage(QStringLiteral("&Breakdown"), page, [page] { return page->CopyText(); }),
            page};
}

void PrintBreakdown(QWidget* parent, TBreakdownPage& page, MainState& state, DialogChooser& chooser,
                    QPrinter& printer, MessageService& messages) {
    const ContingencyBreakdown* b = page.Breakdown();
    if (!b)
        return;
    RunPrintJob(parent, chooser, printer, messages,
                [&](QPainter& painter, const std::function<bool()>&) {
                    DrawBreakdownPage(painter, *b,
                                      CurrentPrintContext(state.Doc.Heading(), SystemSeparators()));
                    return true;
                });
}

} // namespace orv::ui
