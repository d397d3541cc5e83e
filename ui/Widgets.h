// Small widget helpers shared by the windows.
#pragma once

#include <QValidator>

class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace orv::ui {

// Limits what the user types or pastes to `maxLength` characters, while a
// text set by the program may be longer (it is shown whole).
class MaxLengthValidator : public QValidator {
public:
    MaxLengthValidator(int maxLength, QObject* parent) : QValidator(parent), max_(maxLength) {}
    State validate(QString& input, int& pos) const override;

private:
    int max_;
};

// Also reports refused input as ReportRefusedInput does.
void SetMaxTypedLength(QLineEdit* edit, int maxLength);

// Shown beside a field that refused a keystroke or a paste because the text
// would be longer than the field takes.
inline constexpr const char* kFieldFull = "This field takes at most %1 characters.";

// Input a field refuses (its length limit reached) is never dropped
// silently: the default beep sounds and a tip beside the field says how many
// characters it takes.
void ReportRefusedInput(QLineEdit* edit, int maxLength);

// Keeps every column of `table` at least as wide as its header and cells,
// and shares the room left in the view out evenly between the columns, as
// the table is resized (and refilled, through FitColumns), so that no number
// is ever cut.  Where the contents need more room than the view has, it
// scrolls sideways.
void KeepColumnsFitted(QTableWidget* table);
// Fits the columns again after the cells changed.
void FitColumns(QTableWidget* table);

// Makes the columns of `table` as wide as its header and cells need, at
// least the widths they have, and gives `extraWidth` more to `column`.
void WidenColumnsToContents(QTableWidget* table, int column, int extraWidth);

// A label in the given colour, bold when asked.
void StyleLabel(QLabel* label, const QColor& colour, bool bold);

} // namespace orv::ui

namespace orv::ui {
// The application's name, and no display name: the platform would append it
// to every window title; the desktop file name. Before the first window is made.
void SetApplicationNames();
// The windows' icon, the built-in one. A window made after this is given it twice as its
// native window is made (Qt's window and the widget each set it), each time converted and
// sent to the display whole at every size, a third of a megabyte: the program makes its main
// window's native window first (QWidget::winId()) and then sets the icon, once for it.
void UseBuiltInProgramIcon();
// The icon theme's program icon for the windows in place of the built-in one, where the
// theme has one.
void UseThemeProgramIcon();

// Makes the classic screen faces "MS Sans Serif" and "System" available
// (from Debian's fonts-wine) where fontconfig does not know them.  Those are
// bitmaps of a few pixel sizes, which come out small and letter-spaced where
// the screen scales the windows: unless one logical pixel is one device
// pixel (`devicePixelRatio` 1), the scalable Liberation Sans stands in for
// both, as it does where fonts-wine is missing.
void LoadScreenFonts(double devicePixelRatio);

// The delay before a tool tip appears, for the whole application.
void SetHintDelay(int milliseconds);
} // namespace orv::ui
