// A GUI application for the drawing tests, on the offscreen platform unless
// the environment names another (the German-locale run names none).
#pragma once

#include <QGuiApplication>

namespace orv::test {

inline void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "charts_tests";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

} // namespace orv::test
