// A list a dialog edits, with undo of the last change: each change keeps the
// list it replaced until the next change or an undo.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace orv::ui {

template <typename T> class UndoableList {
public:
    const std::vector<T>& Items() const { return items_; }
    bool CanUndo() const { return previous_.has_value(); }

    // A fresh start from `items`; nothing to undo.
    void Reset(std::vector<T> items) {
        items_ = std::move(items);
        previous_.reset();
    }
    void Change(std::vector<T> next) {
        previous_ = std::move(items_);
        items_ = std::move(next);
    }
    void Undo() {
        if (!previous_)
            return;
        items_ = std::move(*previous_);
        previous_.reset();
    }

private:
    std::vector<T> items_;
    std::optional<std::vector<T>> previous_;
};

} // namespace orv::ui
