/*
 * Removes Qt's own options from a command line and turns a fatal Qt message during start-up into a
 * readable error and a chosen exit status. WithoutQtOptions works on its own and needs no
 * application object. ExpectApplicationStart must come before the application object is made and
 * ApplicationStarted after it; in between, StartMessages reads the program name, status and
 * previous handler from file-level variables, as Qt's handler signature has no room for them.
 */
#include "ProgramStart.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace orv::help {

namespace {

// QGuiApplication's and QApplication's options (those of the xcb platform included), and
// whether each takes the next argument as its value.
struct QtOption {
    // Without hyphens; the argument's one or two are removed before comparing.
    std::string_view Name;
    bool TakesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},          {"qwindowgeometry", true},    {"geometry", true},
    {"qwindowicon", true},     {"icon", true},               {"qwindowtitle", true},
    {"title", true},           {"session", true},            {"display", true},
    {"name", true},            {"visual", true},             {"style", true},
    {"stylesheet", true},      {"reverse", false},           {"widgetcount", false},
    {"sync", false},           {"nograb", false},            {"dograb", false},
    {"testability", false},
};
// Options written as -name=value.
constexpr std::string_view kQtValueOptions[] = {"style=", "stylesheet=", "qmljsdebugger="};

const char* gProgram = nullptr;
int gStatus = 1;
QtMessageHandler gPrevious = nullptr;

// Messages that are not fatal go on to the handler that was installed before.
void StartMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (gPrevious)
            gPrevious(type, context, text);
        else
            std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, text)));
        return;
    }
    std::fprintf(stderr, "%s\n%s: cannot start without a display (is DISPLAY or WAYLAND_DISPLAY set?)\n",
                 qUtf8Printable(text), gProgram ? gProgram : "program");
    // _Exit runs no exit handlers or destructors and need not flush streams, so this is done
    // first.
    std::fflush(stderr);
    std::_Exit(gStatus);
}

} // namespace

std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& args) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            kept.insert(kept.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        std::string_view name(a);
        // A lone "-" and plain words are the program's own.
        if (name.size() < 2 || name[0] != '-') {
            kept.push_back(a);
            continue;
        }
        name.remove_prefix(name.substr(0, 2) == "--" ? 2 : 1);
        bool taken = false;
        for (const QtOption& o : kQtOptions)
            if (name == o.Name) {
                taken = true;
                // {"-style", "fusion", "a.txt"} leaves {"a.txt"}. A value option in last place is
                // dropped without looking for a value.
                if (o.TakesValue && i + 1 < args.size())
                    ++i;
                break;
            }
        for (std::string_view prefix : kQtValueOptions)
            if (name.substr(0, prefix.size()) == prefix)
                taken = true;
        if (!taken)
            kept.push_back(a);
    }
    return kept;
}

void ExpectApplicationStart(const char* program, int status) {
    gProgram = program;
    gStatus = status;
    gPrevious = qInstallMessageHandler(StartMessages);
}

// Call it only after ExpectApplicationStart: with gPrevious null, Qt's default handler would be
// installed.
void ApplicationStarted() {
    qInstallMessageHandler(gPrevious);
    gPrevious = nullptr;
}

} // namespace orv::help
