#include "OrvDialog.h"

#include <QPalette>
#include <QShowEvent>

namespace orv::ui {

void OrvDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void SetFieldColour(QWidget* field, const QColor& colour) {
    QPalette p = field->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);
    field->setPalette(p);
    field->setAutoFillBackground(true);
}

} // namespace orv::ui
