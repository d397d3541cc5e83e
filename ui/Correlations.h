// Options | Correlations...: the estimate's correlation groups.  A group is
// made by choosing items from the estimate's list and a coefficient; every
// change is checked against the whole set of groups, and the last change can
// be undone.  OK hands the groups to the main window.
#pragma once

#include "OrvDialog.h"
#include "UndoableList.h"

#include "core/ExtendedEstimate.h"

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orv::ui {

class MessageService;
struct MainState;

// "Items 1, 3, 5   0.50" for the list of groups.
QString CorrelationGroupText(const CorrelationGroup& group, const Estimate& estimate);

class TCorrelationsForm : public OrvDialog {
    Q_OBJECT
public:
    TCorrelationsForm(MainState& state, MessageService& messages, QWidget* parent = nullptr);

    // The groups as edited (what OK hands over).
    const std::vector<CorrelationGroup>& Groups() const { return groups_.Items(); }
    // The changes that stand, in order, each named for the estimate's history.
    const std::vector<UndoableList<CorrelationGroup>::Step>& Steps() const {
        return groups_.Steps();
    }

    QListWidget* lbItems; // the estimate's items, several may be chosen
    QLineEdit* editCoefficient;
    QPushButton* btnAddGroup;
    QListWidget* lbGroups; // the groups so far
    QPushButton* btnDeleteGroup;
    QPushButton* btnUndo;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QLabel* lblMatrix; // what the check of the whole matrix says

    void btnAddGroupClick();
    void btnDeleteGroupClick();
    void btnUndoClick();
    void btnOKClick();

protected:
    void FormActivate() override;

private:
    // Takes `next` as the groups when they pass, keeping the old ones for Undo.
    bool change(std::vector<CorrelationGroup> next, const char* name);
    void showGroups();

    MainState& state_;
    MessageService& messages_;
    UndoableList<CorrelationGroup> groups_;
};

} // namespace orv::ui
