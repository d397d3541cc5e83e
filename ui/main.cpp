// orv: the Orvalis desktop program.
#include "CommandLine.h"
#include "OrvSplsh.h"
#include "RiskMain.h"
#include "Widgets.h"

#include "core/Version.h"
#include "help/HelpViewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ArgumentsAfterProgram(const QStringList& arguments) {
    std::vector<std::string> args;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        args.push_back(arguments[i].toLocal8Bit().toStdString());
    return args;
}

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
    // Help and version are answered before Qt looks for a display.
    {
        orv::ui::OrvCommandLine early;
        early.What = orv::ui::HelpOrVersionAsked(std::vector<std::string>(argv + 1, argv + argc));
        if (early.What != orv::ui::OrvCommandLine::Action::Run) {
            const QCoreApplication noDisplay(argc, argv); // for the program's folder only
            return Answer(early);
        }
    }
    QApplication app(argc, argv);
    const orv::ui::OrvCommandLine commandLine =
        orv::ui::ParseOrvCommandLine(ArgumentsAfterProgram(QCoreApplication::arguments()));
    if (commandLine.What != orv::ui::OrvCommandLine::Action::Run)
        return Answer(commandLine);

    auto* splash = new orv::ui::TfrmOrvSplash;
    splash->ShowNow();
    orv::ui::SetApplicationNames();

    orv::ui::TMainForm mainForm;
    mainForm.Help().UseHelpFile(orv::help::HelpFilePath(QStringLiteral("ORVHELP.HLP")));
    mainForm.CreateForms();
    mainForm.SetSplash(splash);
    mainForm.SetRecentFilesStore(orv::ui::RecentFiles::DefaultStorePath());
    mainForm.show();
    if (!commandLine.File.empty()) {
        // Opened once the window is up, so that its messages have the window as their owner.
        const QString file =
            QFileInfo(QString::fromLocal8Bit(commandLine.File.c_str())).absoluteFilePath();
        QTimer::singleShot(0, &mainForm, [&mainForm, file] { mainForm.OpenFile(file); });
    }
    return QApplication::exec();
}
