// orv: the Orvalis desktop program.
#include "CommandLine.h"
#include "ExitWhenShown.h"
#include "FontConfigurationAhead.h"
#include "LocalFileNames.h"
#include "OrvSplsh.h"
#include "RecentlyUsed.h"
#include "RiskMain.h"
#include "Widgets.h"

#include "core/Version.h"
#include "help/HelpViewer.h"
#include "help/ProgramStart.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Prints help or the version; the exit status.
int Answer(const orv::ui::OrvCommandLine& cl) {
    using Action = orv::ui::OrvCommandLine::Action;
    if (cl.What == Action::Help) {
        std::fputs(orv::ui::OrvUsageText().c_str(), stdout);
        const QString help = orv::help::HelpFilePath(QStringLiteral("ORVHELP.HLP"));
        std::printf("\nHelp file: %s%s\n", help.toLocal8Bit().constData(),
                    QFileInfo(help).isFile() ? "" : " (missing)");
    } else if (cl.What == Action::Version)
        std::printf("orv %s\n", orv::kVersion);
    else
        std::fprintf(stderr, "orv: %s\nTry 'orv --help' for more information.\n", cl.Error.c_str());
    if (cl.What == Action::Error)
        return 2;
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // A write beyond a file-size limit must fail with an error, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // The command line is judged before Qt looks for a display, so that help, the version and
    // a wrong command line are answered without one. The file name keeps the bytes it was
    // given: a name that is not valid in the locale's encoding still names its file.
    const std::vector<std::string> args =
        orv::help::WithoutQtOptions(std::vector<std::string>(argv + 1, argv + argc));
    orv::ui::OrvCommandLine commandLine;
    commandLine.What = orv::ui::HelpOrVersionAsked(args);
    if (commandLine.What == orv::ui::OrvCommandLine::Action::Run)
        commandLine = orv::ui::ParseOrvCommandLine(args);
    if (commandLine.What != orv::ui::OrvCommandLine::Action::Run) {
        const QCoreApplication noDisplay(argc, argv); // for the program's folder only
        return Answer(commandLine);
    }
    orv::help::ExpectApplicationStart("orv");
    // Read while Qt connects to the display, which needs no font.
    orv::ui::FontConfigurationAhead fontConfiguration;
    QApplication app(argc, argv);
    orv::help::ApplicationStarted();
    fontConfiguration.Wait();

    // The main window's style from the first window on, so that no window is styled twice.
    orv::ui::SetHintDelay(100);
    orv::ui::SetApplicationNames();

    orv::ui::TMainForm mainForm;
    mainForm.Help().UseHelpFile(orv::help::HelpFilePath(QStringLiteral("ORVHELP.HLP")));
    // The theme's icon, where it has one, replaces the built-in one once the window is up.
    mainForm.CompleteStartOnceShown(orv::ui::UseThemeProgramIcon);
    mainForm.SetRecentFilesStore(orv::ui::RecentFiles::DefaultStorePath(),
                                 orv::ui::RecentlyUsedListPath());
    // The icon once the main window's native window is made, so that it is given it once.
    mainForm.winId();
    orv::ui::UseBuiltInProgramIcon();
    mainForm.show();
    orv::ui::ExitWhenFirstShown(mainForm);
    // The splash is shown once the main window is on the screen (CompleteStartOnceShown):
    // shown before it, it would keep the main window waiting for its fonts and its picture.
    // It is made while the desktop maps the main window, which waits for nothing here.
    mainForm.SetSplash(new orv::ui::TfrmOrvSplash);
    if (!commandLine.File.empty()) {
        // Opened once the window is up, so that its messages have the window as their owner.
        const std::string file = orv::ui::AbsoluteLocalPath(commandLine.File);
        QTimer::singleShot(0, &mainForm, [&mainForm, file] { mainForm.OpenLocalFile(file); });
    }
    return QApplication::exec();
}
