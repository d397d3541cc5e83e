/*
 * Shows the chosen runs side by side: a column for each run, then one for each later run's
 * difference from the first. Refresh reads the choice and the targets from the shared state and
 * rebuilds the cells; it must be called again after these change, as nothing here watches them.
 * Rows works out the same comparison afresh as a result table, whether or not the widget is
 * visible.
 */
#include "ComparedTargets.h"

#include "MainState.h"
#include "SystemSeparators.h"

#include "simulation/Comparison.h"

#include <QHeaderView>

namespace orv::ui {

TComparedTargets::TComparedTargets(MainState& state, QWidget* parent)
    : QTableWidget(parent), state_(state) {
    setObjectName(QStringLiteral("sgCompared"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setFixedHeight(20);
    setWordWrap(false);
    hide();
}

ResultTable TComparedTargets::Rows() const {
    const std::vector<ComparedRun> runs = state_.Run.Session.ChosenCompared();
    return ComparisonTable(runs,
                           CompareRuns(runs, state_.Run.TargetPercents, state_.Run.TargetBudgets));
}

bool TComparedTargets::Refresh() {
    const std::vector<ComparedRun> runs = state_.Run.Session.ChosenCompared();
    // A comparison needs two runs; with fewer the table hides and false tells the caller so.
    if (runs.size() < 2) {
        hide();
        return false;
    }
    const std::vector<ComparisonRow> rows =
        CompareRuns(runs, state_.Run.TargetPercents, state_.Run.TargetBudgets);
    const Separators sep = SystemSeparators();
    // One label column, n runs and n - 1 differences: 3 runs give 1 + 3 + 2 = 6 columns.
    const int columns = 1 + 2 * static_cast<int>(runs.size()) - 1;
    setColumnCount(columns);
    QStringList headers{QString()};
    for (std::size_t i = 0; i < runs.size(); ++i)
        headers << QStringLiteral("Run %1").arg(i + 1);
    for (std::size_t i = 1; i < runs.size(); ++i)
        headers << QStringLiteral("Run %1 - 1").arg(i + 1);
    setHorizontalHeaderLabels(headers);
    // The header items exist only once the labels are set, so the tool tips must come after them.
    for (std::size_t i = 0; i < runs.size(); ++i)
        horizontalHeaderItem(static_cast<int>(i) + 1)
            ->setToolTip(QString::fromStdString(runs[i].Label));
    setRowCount(static_cast<int>(rows.size()));
    const auto cell = [this](int r, int c, const std::string& text, bool right) {
        auto* item = new QTableWidgetItem(QString::fromStdString(text));
        if (right)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(r, c, item);
    };
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ComparisonRow& row = rows[static_cast<std::size_t>(r)];
        cell(r, 0, ComparedFigureText(row, sep), false);
        // The column runs on from the values into the differences, so a row must hold one value
        // for each run for the differences to fall under their headers.
        int c = 1;
        for (double v : row.Values)
            cell(r, c++, ComparedValueText(row.Kind, v, sep), true);
        for (double d : row.Differences)
            cell(r, c++, ComparedDifferenceText(row.Kind, d, sep), true);
    }
    resizeColumnToContents(0);
    for (int c = 1; c < columns; ++c)
        setColumnWidth(c, 88);
    show();
    raise();
    return true;
}

} // namespace orv::ui
