// quillset: the script-driven installer.
#include "Helpers.h"
#include "InstallDlg.h"
#include "Installer.h"
#include "Messages.h"
#include "Script.h"
#include "help/HelpViewer.h"
#include "install/platform/Dde.h"
#include "install/platform/DosSystem.h"
#include "install/platform/XdgProgman.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdlib>
#include <new>
#include <unistd.h>

namespace {

// Room for the out-of-memory message: freed when an allocation fails.
char* reserve = nullptr;

void OutOfMemory() {
    delete[] reserve;
    reserve = nullptr;
    std::set_new_handler(nullptr);
    QApplication::beep();
    QMessageBox::warning(
        nullptr, " ERROR ",
        "Insufficient memory for the installation!\n I will now abort the process.");
    std::_Exit(1);
}

} // namespace

int main(int argc, char* argv[]) {
    using namespace orv::install;
    reserve = new char[256 * 1024];
    std::set_new_handler(OutOfMemory);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Install");

    DriveMap map = DriveMap::FromEnvironment();
    DosSystem dos(map);
    dos.MakePath(dos.WindowsDir());
    dos.MakePath(dos.SystemDir());
    std::vector<std::string> arguments;
    for (const QString& a : app.arguments().mid(1))
        arguments.push_back(DosPathFromUser(map, a));
    const std::string installerDir = map.DosPathOf(QCoreApplication::applicationDirPath());
    StartupValues values = ComputeStartupValues(dos, arguments, installerDir);

    MessageService messages;
    InstallScript script;
    const LoadResult loaded = LoadScript(dos, ScriptNames(arguments, installerDir), script);
    if (!loaded.Ok) {
        messages.Beep();
        messages.Show(nullptr, loaded.Caption, loaded.Message);
        return 0;
    }

    dde::Bus bus;
    XdgProgmanServer progman(bus, dos);
    Installer installer(dos, script, messages, bus, values);
    TInstallDialog dialog(installer);
    orv::help::HelpViewer help;
    dialog.SetHelpOpener([&](const QString& path) {
        if (help.SetHelpFile(path) && help.ShowIndex())
            return true;
        messages.Show(&dialog, "Error", DosText(help.ErrorText()));
        return false;
    });
    if (script.Maximize)
        dialog.showMaximized();
    else
        dialog.show();
    const int rc = QApplication::exec();
    return installer.Ended() ? 0 : rc;
}
