// Options | Risk Events...: the estimate's risk events, a list with Add,
// Edit, Delete and Undo of the last change, and the event editor: the
// line-item editor's checks on the impact's costs plus a probability.
#pragma once

#include "OrvDialog.h"
#include "UndoableList.h"

#include "core/ExtendedEstimate.h"

#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orv::ui {

class MessageService;
struct MainState;

// "Flood   10 %   Tri   50 / 20 / 90" for the list of events: the grid's
// short distribution name and its cost cells (trimmed) in the editor's
// order, likely, low, high.
QString RiskEventText(const RiskEvent& event);

class TRiskEventEditor : public OrvDialog {
    Q_OBJECT
public:
    TRiskEventEditor(MessageService& messages, QWidget* parent = nullptr);

    // Fills the fields (empty ones for a new event).
    void Load(const std::optional<RiskEvent>& event);
    // The checked event after OK.
    const RiskEvent& Event() const { return event_; }

    QLineEdit* editDescription;
    QComboBox* cbDistribution;
    QLineEdit* editLikelyCost;
    QLineEdit* editLowCost;
    QLineEdit* editHighCost;
    QLineEdit* editProbability; // in percent
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void btnOKClick();

private:
    void enableCostFields();

    MessageService& messages_;
    RiskEvent event_;
};

class TRiskEventsForm : public OrvDialog {
    Q_OBJECT
public:
    TRiskEventsForm(MainState& state, MessageService& messages, QWidget* parent = nullptr);

    const std::vector<RiskEvent>& Events() const { return events_.Items(); }
    // The stream number the next new event would take (RiskEvent::Stream).
    std::int32_t NextStream() const { return nextStream_; }
    // The changes that stand, in order, each named for the estimate's history.
    const std::vector<UndoableList<RiskEvent>::Step>& Steps() const { return events_.Steps(); }

    QListWidget* lbEvents;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnUndo;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    TRiskEventEditor* editor;

    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnUndoClick();

protected:
    void FormActivate() override;

private:
    void change(std::vector<RiskEvent> next, const char* name);
    void showEvents();

    MainState& state_;
    MessageService& messages_;
    UndoableList<RiskEvent> events_;
    std::int32_t nextStream_ = 1;
};

} // namespace orv::ui
