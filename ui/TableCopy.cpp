/*
 * Copies result tables to the clipboard as tab-separated text. InstallCopyKeys puts a filter on a
 * widget; at a Copy key press the filter calls the given function and stores its text. CopiedRows
 * can build that text: the view supplies only row numbers and the values come from the table, so
 * both must have the same row order.
 */
#include "TableCopy.h"

#include "SystemSeparators.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace orv::ui {

namespace {

class CopyKeyFilter : public QObject {
public:
    // The target is the QObject parent, so the filter is deleted with it.
    CopyKeyFilter(QWidget* target, std::function<QString()> copyText)
        : QObject(target), copyText_(std::move(copyText)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Copy))
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::ShortcutOverride) {
            // Keeps the keys from any shortcut so they arrive as a key press.
            event->accept();
            return true;
        }
        // The text is made at the key press, so it reflects the current data and selection.
        SetClipboardText(copyText_());
        return true;
    }

private:
    std::function<QString()> copyText_;
};

} // namespace

std::vector<int> SelectedRows(const QAbstractItemView& view) {
    std::vector<int> rows;
    const QItemSelectionModel* selection = view.selectionModel();
    if (!selection)
        return rows;
    for (const QModelIndex& index : selection->selectedIndexes())
        rows.push_back(index.row());
    // There is one index per selected cell, in no fixed order: three cells of row 2 give 2, 2, 2,
    // which becomes a single 2.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QString CopiedRows(const ResultTable& table, const QAbstractItemView* view) {
    const std::vector<int> rows = view ? SelectedRows(*view) : std::vector<int>{};
    const char decimal = SystemSeparators().Decimal;
    return QString::fromStdString(TsvText(rows.empty() ? table : SelectRows(table, rows), decimal));
}

void SetClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

void InstallCopyKeys(QWidget* target, std::function<QString()> copyText) {
    target->installEventFilter(new CopyKeyFilter(target, std::move(copyText)));
}

} // namespace orv::ui
