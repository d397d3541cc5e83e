// Runs compared: the graph window's "Compare Runs..." command (its context
// menu, Ctrl+R) opens the list of the session's completed runs, each with a
// check box to choose it and a name to edit.  With two or more chosen, the
// graph window overlays their curves (the histograms outlined), its printout
// and copies include the overlay, and the Targets page gives each a column.
#pragma once

#include <QDialog>

#include "charts/DrawOverlay.h"

class QAction;
class QListWidget;
class QPushButton;

namespace orv::ui {

class TGraph;
struct MainState;

class TRunsForm : public QDialog {
    Q_OBJECT
public:
    TRunsForm(MainState& state, QWidget* parent = nullptr);

    // Fills the list from the session's runs (the newest last).
    void Refresh();

    QListWidget* lbRuns;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnClear;

    // OK: the names and the choices go into the session's runs.
    void btnOKClick();

private:
    MainState& state_;
};

// Adds the Compare Runs command to the graph window and makes its dialog
// (into `form`); after OK the window repaints with the runs chosen.
QAction* InstallRunsCompared(TGraph& window, MainState& state, TRunsForm*& form);

} // namespace orv::ui
