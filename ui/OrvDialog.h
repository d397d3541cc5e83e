// Base of the program's dialogs: FormActivate runs once each time the dialog
// is shown, never again when it becomes active after one of its own message
// boxes.
#pragma once

#include <QDialog>

class QAbstractButton;

namespace orv::ui {

// The frame of the program's fixed-size dialogs: a title and a close button,
// and no minimise or maximise button from the window manager.
inline constexpr Qt::WindowFlags kFixedDialogFrame =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint;

class OrvDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    virtual void FormActivate() {}
    void showEvent(QShowEvent* event) override;
    // Enter as the forms take it, for a key that reached `watched`: on the
    // OK button it presses OK, anywhere else it moves the focus on as Tab
    // does.  True when the key was Enter (and is consumed).
    bool EnterKey(QObject* watched, QEvent* event, QAbstractButton* ok);
};

// Background colours of fields: yellow while focused, white after.
void SetFieldColour(QWidget* field, const QColor& colour);

} // namespace orv::ui
