/*
 * Makes changes to the estimate document undoable. Each operation first copies the old state,
 * applies the change to the document, and only if that succeeds pushes a step holding one function
 * to redo it and one to undo it. Those functions call the document directly, because going through
 * the methods here would push new steps during an undo. The document is held by reference, also
 * inside the steps, so it must outlive the history. Whenever the stack's index or clean state
 * moves, the document's modified flag is worked out again.
 */
#include "EstimateHistory.h"

#include <QUndoCommand>

#include <utility>

namespace orv::ui {
namespace {

// One step: the change was made before it was pushed, so the first redo,
// which QUndoStack::push calls, does nothing.
class Step : public QUndoCommand {
public:
    Step(const QString& name, std::function<void()> redo, std::function<void()> undo)
        : QUndoCommand(name), redo_(std::move(redo)), undo_(std::move(undo)) {}

    void redo() override {
        if (made_) {
            made_ = false;
            return;
        }
        redo_();
    }
    void undo() override { undo_(); }

private:
    std::function<void()> redo_;
    std::function<void()> undo_;
    // True until the first redo() has been swallowed; from then on each redo() runs the function.
    bool made_ = true;
};

} // namespace

EstimateHistory::EstimateHistory(EstimateDocument& document) : doc_(document) {
    QObject::connect(&stack_, &QUndoStack::indexChanged, &stack_, [this] { follow(); });
    QObject::connect(&stack_, &QUndoStack::cleanChanged, &stack_, [this] { follow(); });
}

void EstimateHistory::follow() {
    // Qt signals a new index after the step's function has run, so this has the last word over
    // anything the document's operation did to the flag.
    doc_.SetModified(!stack_.isClean() && !newEstimateAt_.contains(stack_.index()));
}

void EstimateHistory::push(const QString& name, std::function<void()> redo,
                           std::function<void()> undo, bool leavesNewEstimate) {
    // The steps after the current one go when a new one is pushed.
    std::erase_if(newEstimateAt_, [this](int index) { return index > stack_.index(); });
    // Recorded before the push, because the push moves the index and so runs follow() at once: a
    // deletion made at index 2 becomes index 3, and 3 must already be in the set by then.
    if (leavesNewEstimate)
        newEstimateAt_.insert(stack_.index() + 1);
    // The stack takes ownership of the step and deletes it.
    stack_.push(new Step(name, std::move(redo), std::move(undo)));
    follow();
}

bool EstimateHistory::insertStep(int line, const CostItem& item, const QString& name) {
    // A refused insertion returns before anything is pushed, so the stack and its redo steps stay
    // as they were.
    if (!doc_.InsertItem(line, item))
        return false;
    EstimateDocument& d = doc_;
    push(
        name, [&d, line, item] { d.InsertItem(line, item); },
        [&d, line] {
            // Taking back the only item would leave a new, nameless estimate;
            // the estimate keeps the name it has.
            const std::string name = d.FileName();
            d.RemoveItem(line);
            d.SetFileName(name);
        });
    return true;
}

bool EstimateHistory::AddItem(const CostItem& item) {
    // Adding is inserting one past the end: with 4 items the line is 5 and the step is named "Add
    // Item 5".
    const int line = doc_.ItemCount() + 1;
    return insertStep(line, item, QStringLiteral("Add Item %1").arg(line));
}

bool EstimateHistory::InsertItem(int line, const CostItem& item) {
    return insertStep(line, item, QStringLiteral("Insert Item %1").arg(line));
}

bool EstimateHistory::ReplaceItem(int line, const CostItem& item) {
    if (!doc_.HoldsLine(line))
        return false;
    // Copied before the replacement overwrites it, since undo needs the old item.
    const CostItem before = doc_.Item(line);
    doc_.ReplaceItem(line, item);
    EstimateDocument& d = doc_;
    push(
        QStringLiteral("Edit Item %1").arg(line), [&d, line, item] { d.ReplaceItem(line, item); },
        [&d, line, before] { d.ReplaceItem(line, before); });
    return true;
}

bool EstimateHistory::RemoveItem(int line) {
    if (!doc_.HoldsLine(line))
        return false;
    const CostItem item = doc_.Item(line);
    // The removal may take the item out of its group and the group with it,
    // and the last item takes the file name.
    const std::vector<CorrelationGroup> groups = doc_.Extensions().Correlations;
    const std::string name = doc_.FileName();
    // Comes after the copies above and before the push, whose last argument asks whether the
    // document is now empty.
    doc_.RemoveItem(line);
    EstimateDocument& d = doc_;
    push(
        QStringLiteral("Delete Item %1").arg(line), [&d, line] { d.RemoveItem(line); },
        [&d, line, item, groups, name] {
            // The item goes back first, so that the groups are set on a list that holds it again.
            d.InsertItem(line, item);
            if (d.Extensions().Correlations != groups)
                d.SetCorrelations(groups);
            // Only a missing name is put back; one the document has at the time of the undo is
            // kept.
            if (d.FileName().empty())
                d.SetFileName(name);
        },
        doc_.Empty());
    return true;
}

void EstimateHistory::SetHeading(const ProjectHeading& heading) {
    const ProjectHeading before = doc_.Heading();
    doc_.SetHeading(heading);
    // Read back from the document, so that redo sets the heading as it was stored, not as it was
    // passed in. A step is pushed even when the heading is unchanged.
    const ProjectHeading after = doc_.Heading();
    EstimateDocument& d = doc_;
    push(
        QStringLiteral("Edit Project Heading"), [&d, after] { d.SetHeading(after); },
        [&d, before] { d.SetHeading(before); });
}

template <typename T>
std::string EstimateHistory::listStep(std::vector<T> EstimateExtensions::*list,
                                      std::string (EstimateDocument::*set)(std::vector<T>),
                                      std::vector<T> next, const QString& name) {
    // The member pointers choose the list to read and the setter to call, so old and new contents
    // are handled alike for any list whose setter returns a fault text, empty on success.
    std::vector<T> before = doc_.Extensions().*list;
    std::string fault = (doc_.*set)(std::move(next));
    if (!fault.empty())
        return fault;
    EstimateDocument& d = doc_;
    push(
        name, [&d, set, after = d.Extensions().*list] { (d.*set)(after); },
        [&d, set, before = std::move(before)] { (d.*set)(before); });
    return {};
}

std::string EstimateHistory::SetCorrelations(std::vector<CorrelationGroup> groups,
                                             const QString& name) {
    return listStep(&EstimateExtensions::Correlations, &EstimateDocument::SetCorrelations,
                    std::move(groups), name);
}

std::string EstimateHistory::SetRiskEvents(std::vector<RiskEvent> events, const QString& name) {
    // The next stream number goes back with the events, so that an undone
    // step leaves the estimate as it was before it.
    std::vector<RiskEvent> before = doc_.Extensions().RiskEvents;
    const std::int32_t nextBefore = doc_.Extensions().NextStream;
    std::string fault = doc_.SetRiskEvents(std::move(events));
    if (!fault.empty())
        return fault;
    EstimateDocument& d = doc_;
    push(
        name,
        [&d, after = d.Extensions().RiskEvents, nextAfter = d.Extensions().NextStream] {
            // Events first, number second, here and in the undo, so that the recorded number
            // stands whatever setting the events does to it.
            d.SetRiskEvents(after);
            d.SetNextEventStream(nextAfter);
        },
        [&d, before = std::move(before), nextBefore] {
            d.SetRiskEvents(before);
            d.SetNextEventStream(nextBefore);
        });
    return {};
}

void EstimateHistory::Restart() {
    // Read before clear(), which returns the stack to its clean state and can run follow(),
    // resetting the flag.
    const bool modified = doc_.Modified();
    stack_.clear();
    newEstimateAt_.clear();
    if (modified)
        stack_.resetClean();
    else
        stack_.setClean();
    follow();
}

void EstimateHistory::MarkSaved() {
    stack_.setClean();
    // Called directly because setClean() sends no signal when the stack was clean already.
    follow();
}

} // namespace orv::ui
