// Base of the program's dialogs: FormActivate runs once each time the dialog
// is shown, never again when it becomes active after one of its own message
// boxes.
#pragma once

#include <QDialog>

namespace orv::ui {

class OrvDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    virtual void FormActivate() {}
    void showEvent(QShowEvent* event) override;
};

// Background colours of fields: yellow while focused, white after.
void SetFieldColour(QWidget* field, const QColor& colour);

} // namespace orv::ui
