// orv: the Orvalis desktop program.
#include "OrvSplsh.h"
#include "RiskMain.h"
#include "Widgets.h"

#include "help/HelpViewer.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv) {
    // A write beyond a file-size limit must fail with an error, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);

    auto* splash = new orv::ui::TfrmOrvSplash;
    splash->ShowNow();
    orv::ui::SetApplicationNames();

    orv::ui::TMainForm mainForm;
    mainForm.Help().SetHelpFile(orv::help::HelpFilePath(QStringLiteral("ORVHELP.HLP")));
    mainForm.CreateForms();
    mainForm.SetSplash(splash);
    mainForm.show();
    return QApplication::exec();
}
