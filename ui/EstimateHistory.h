// The estimate's history for Undo and Redo: every change the user makes to
// the estimate is one step on a QUndoStack, named for the Edit menu ("Delete
// Item 3"), and made, undone and redone through the document's operations,
// so that the views follow each of them as they follow any change.
//
// The modified flag follows the history: the estimate is unmodified exactly
// at the step last saved, and at a step where deleting the last item left a
// new, empty estimate.  Open, Import and New start the history again.  The
// settings are the session's, not the estimate's, and make no step.
#pragma once

#include "core/EstimateDocument.h"

#include <QString>
#include <QUndoStack>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace orv::ui {

class EstimateHistory {
public:
    explicit EstimateHistory(EstimateDocument& document);
    EstimateHistory(const EstimateHistory&) = delete;
    EstimateHistory& operator=(const EstimateHistory&) = delete;

    QUndoStack& Stack() { return stack_; }

    // The document's operations as steps; a change the document refuses
    // (false, or its fault) makes no step.
    bool AddItem(const CostItem& item);
    bool InsertItem(int line, const CostItem& item);
    bool ReplaceItem(int line, const CostItem& item);
    bool RemoveItem(int line);
    void SetHeading(const ProjectHeading& heading);
    std::string SetCorrelations(std::vector<CorrelationGroup> groups, const QString& name);
    std::string SetRiskEvents(std::vector<RiskEvent> events, const QString& name);

    // A new history from the estimate as it now is (after Open, Import or
    // New), counted as saved unless the estimate is modified.
    void Restart();
    // The estimate was written to its file: this step is the saved one.
    void MarkSaved();

private:
    bool insertStep(int line, const CostItem& item, const QString& name);
    // A step that sets one of the extensions' lists.
    template <typename T>
    std::string listStep(std::vector<T> EstimateExtensions::*list,
                         std::string (EstimateDocument::*set)(std::vector<T>), std::vector<T> next,
                         const QString& name);
    // Pushes a change already made: `redo` makes it again, `undo` takes it back.
    void push(const QString& name, std::function<void()> redo, std::function<void()> undo,
              bool leavesNewEstimate = false);
    void follow();

    EstimateDocument& doc_;
    QUndoStack stack_;
    // The steps (stack indexes) at which deleting the last item left a new estimate.
    std::set<int> newEstimateAt_;
};

} // namespace orv::ui
