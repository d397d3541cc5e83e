// The statistics window's Targets page: budgets the user types, each with
// its probability of not being exceeded and of overrun, and the cost at the
// percent levels the user chooses with its contingency over the sum of
// likely costs.  The lists are kept in MainState for the session.
#pragma once

#include "simulation/ResultTables.h"
#include "simulation/Targets.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orv::ui {

class MessageService;
class TComparedTargets;
struct MainState;

// Shown for a budget or a percent list the page cannot read.
inline constexpr const char* kBadBudget = "The budget must be a number.";
inline constexpr const char* kBadPercentList =
    "The levels must be percentages from 0 to 100, separated by \"%1\".";

class TTargetsPage : public QWidget {
    Q_OBJECT
public:
    TTargetsPage(MainState& state, MessageService& messages, QWidget* parent = nullptr);

    // The Export button's command.
    void SetExportHandler(std::function<void()> handler) { export_ = std::move(handler); }

    // Fills both tables from the last run and the lists in MainState.
    void Refresh();

    // The rows of the last run, as shown and printed.
    std::vector<BudgetTarget> Budgets() const;
    std::vector<PercentileTarget> Levels() const;
    // The tables as shown, for copying and export.
    ResultTable BudgetRows() const;
    ResultTable PercentileRows() const;
    // What Ctrl+C copies: the selected rows of the table with the focus
    // (all of it when none is selected), else both tables.
    QString CopyText() const;

    QLineEdit* edBudget;
    QPushButton* btnAddBudget;
    QPushButton* btnRemoveBudget;
    QTableWidget* sgBudgets;
    QLineEdit* edLevels;
    QPushButton* btnApplyLevels;
    QTableWidget* sgPercentiles;
    QLabel* lblSLCValue;
    QPushButton* btnExport;
    // Over the two tables while runs are compared.
    TComparedTargets* sgCompared;

    void btnAddBudgetClick();
    void btnRemoveBudgetClick();
    void btnApplyLevelsClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString levelsText() const;

    MainState& state_;
    MessageService& messages_;
    std::function<void()> export_;
};

} // namespace orv::ui
