// Ctrl+C (the platform's Copy keys) on a table or a window: the rows as
// tab-separated text on the clipboard, for pasting into a spreadsheet.
#pragma once

#include "simulation/ResultTables.h"

#include <QString>

#include <functional>
#include <vector>

class QAbstractItemView;
class QWidget;

namespace orv::ui {

// The rows of `view` that hold a selected cell, in order; empty when
// nothing is selected.
std::vector<int> SelectedRows(const QAbstractItemView& view);

// `table`, or only its rows selected in `view` when any are, as TsvText with
// the system's decimal separator.
QString CopiedRows(const ResultTable& table, const QAbstractItemView* view);

// Puts `text` on the clipboard.
void SetClipboardText(const QString& text);

// From now on the Copy keys on `target` (or on a child that leaves them to
// it) put copyText() on the clipboard instead of what `target` would copy.
// The filter belongs to `target`.
void InstallCopyKeys(QWidget* target, std::function<QString()> copyText);

} // namespace orv::ui
