// A list a dialog edits, with undo of the last change: each change keeps the
// list it replaced until the next change or an undo.  The changes that stand
// are kept in order, each named, so that the estimate's history can take
// them over one by one when the dialog is confirmed.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv::ui {

template <typename T> class UndoableList {
public:
    // One change since the last Reset: its name and the list it made.
    struct Step {
        std::string Name;
        std::vector<T> Items;
    };

    const std::vector<T>& Items() const { return items_; }
    bool CanUndo() const { return previous_.has_value(); }
    const std::vector<Step>& Steps() const { return steps_; }

    // A fresh start from `items`; nothing to undo.
    void Reset(std::vector<T> items) {
        items_ = std::move(items);
        previous_.reset();
        steps_.clear();
    }
    void Change(std::vector<T> next, std::string name = {}) {
        previous_ = std::move(items_);
        items_ = std::move(next);
        steps_.push_back({std::move(name), items_});
    }
    void Undo() {
        if (!previous_)
            return;
        items_ = std::move(*previous_);
        previous_.reset();
        steps_.pop_back();
    }

private:
    std::vector<T> items_;
    std::optional<std::vector<T>> previous_;
    std::vector<Step> steps_;
};

} // namespace orv::ui
