// The yardstick for the desktop program's start-up: a minimal Qt Widgets program, built with
// the project's flags, that shows one window of the main window's size. With
// ORV_EXIT_WHEN_SHOWN set, both end once their window is on the screen (ui/ExitWhenShown.h);
// bench/README.md says how the two are timed side by side.
#include "ui/ExitWhenShown.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Orvalis"));
    window.resize(640, 442);
    window.show();
    orv::ui::ExitWhenFirstShown(window);
    return QApplication::exec();
}
