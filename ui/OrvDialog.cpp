/*
 * Fills and places a dialog at each showing, and gives the forms their handling of Enter and their
 * field colours.
 */
#include "OrvDialog.h"

#include "help/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPalette>
#include <QShowEvent>

namespace orv::ui {

void OrvDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as after minimising; filling the fields
    // again would lose what was typed.
    if (event->spontaneous())
        return;
    FormActivate();
    // Placed once its contents are set, so with its final size.
    if (layout())
        layout()->activate();
    // The active window may be missing, hidden or already this dialog; the parent then serves as
    // opener, and it can be null.
    QWidget* opener = QApplication::activeWindow();
    if (!opener || opener == this || !opener->isVisible())
        opener = parentWidget();
    help::PlaceOnOpener(this, opener);
}

bool OrvDialog::EnterKey(QObject* watched, QEvent* event, QAbstractButton* ok) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (watched == ok)
        ok->click();
    else
        focusNextChild();
    return true;
}

void SetFieldColour(QWidget* field, const QColor& colour) {
    QPalette p = field->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);
    field->setPalette(p);
    field->setAutoFillBackground(true);
}

} // namespace orv::ui
