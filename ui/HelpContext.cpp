/*
 * Stores a help number on any object as a dynamic property and turns F1 into a call for the
 * nearest number. A lookup starts at the focused control or highlighted menu item and climbs the
 * parents, so a window's number serves for the controls that have none. Windows use a shortcut and
 * menus an event filter, and both end in ShowHelpContext, which reports a failure.
 */
#include "HelpContext.h"

#include "Messages.h"
#include "help/HelpViewer.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QVariant>
#include <QWidget>

namespace orv::ui {
namespace {
constexpr const char* kProperty = "orvHelpContext";

class MenuHelpFilter : public QObject {
public:
    // The menu is the filter's parent and deletes it; the viewer and the message service must
    // outlive the menu.
    MenuHelpFilter(QMenu* menu, help::HelpViewer& viewer, MessageService& messages)
        : QObject(menu), menu_(menu), viewer_(viewer), messages_(messages) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            int context = 0;
            // The highlighted item is read before the menu closes, while it is still active.
            if (QAction* a = menu_->activeAction())
                context = HelpContextOf(a);
            if (context == 0)
                context = HelpContextOf(menu_->menuAction());
            menu_->close();
            if (context != 0)
                ShowHelpContext(viewer_, messages_, menu_->parentWidget(), context);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMenu* menu_;
    help::HelpViewer& viewer_;
    MessageService& messages_;
};

} // namespace

void SetHelpContext(QObject* object, int context) {
    object->setProperty(kProperty, context);
}

int HelpContextOf(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        const QVariant v = o->property(kProperty);
        // A stored 0 counts as unset: a field with 0 in a window with 390 gives 390.
        if (v.isValid() && v.toInt() != 0)
            return v.toInt();
    }
    return 0;
}

void ShowHelpContext(help::HelpViewer& viewer, MessageService& messages, QWidget* parent,
                     int context) {
    if (!viewer.ShowContext(context))
        messages.Error(parent, viewer.ErrorText());
}

void InstallHelpKey(QWidget* window, help::HelpViewer& viewer, MessageService& messages) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [window, &viewer, &messages] {
        QWidget* focus = QApplication::focusWidget();
        // isAncestorOf is false for the window itself, so focus on the window or outside it falls
        // to the window's own number.
        int context = focus && window->isAncestorOf(focus) ? HelpContextOf(focus) : 0;
        if (context == 0)
            context = HelpContextOf(window);
        if (context != 0)
            ShowHelpContext(viewer, messages, window, context);
    });
}

void InstallMenuHelpKey(QMenu* menu, help::HelpViewer& viewer, MessageService& messages) {
    menu->installEventFilter(new MenuHelpFilter(menu, viewer, messages));
}

} // namespace orv::ui
