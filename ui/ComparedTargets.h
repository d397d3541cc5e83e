// The Targets page while runs are compared (two or more chosen in the graph
// window's Compare Runs): one column per chosen run for every figure, level
// and budget, and one per run for its difference to the first.
#pragma once

#include "simulation/ResultTables.h"

#include <QTableWidget>

namespace orv::ui {

struct MainState;

class TComparedTargets : public QTableWidget {
    Q_OBJECT
public:
    TComparedTargets(MainState& state, QWidget* parent);

    // Shown, and filled from the chosen runs and the page's budgets and
    // levels, when two or more runs are chosen; hidden otherwise.  Returns
    // whether it is shown.
    bool Refresh();
    // The table as shown (comparison.csv's columns).
    ResultTable Rows() const;

private:
    MainState& state_;
};

} // namespace orv::ui
