// For timing the start-up from outside: with ORV_EXIT_WHEN_SHOWN set in the environment, a
// program ends as soon as its main window is on the screen with its first picture drawn. The
// desktop program and the bare Qt program beside its benchmarks (bench/BareWindow.cpp) end the
// same way, so their whole-process times compare the way to the first picture and nothing else.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace orv::ui {

namespace exit_when_shown_detail {

class FirstExpose : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose || !static_cast<QWindow*>(watched)->isExposed())
            return false;
        // The window paints this exposure and sends its picture to the display (the
        // application's own filters have seen the event already); then the process ends at
        // once, without taking its windows down or running what the exposure set going.
        watched->removeEventFilter(this);
        watched->event(event);
        std::fflush(nullptr);
        std::_Exit(0);
    }
};

} // namespace exit_when_shown_detail

// Call once the window has been shown.
inline void ExitWhenFirstShown(QWidget& window) {
    if (qEnvironmentVariableIsEmpty("ORV_EXIT_WHEN_SHOWN"))
        return;
    if (QWindow* handle = window.windowHandle())
        handle->installEventFilter(new exit_when_shown_detail::FirstExpose(handle));
}

} // namespace orv::ui
