/*
 * Runs one installation from the command line to the exit status. Arguments become DOS paths, the
 * script is loaded, and only then are the directories, the DDE bus, the Program Manager server,
 * the installer and its dialog set up. A script that fails to load ends the run before any of
 * these exist.
 */
#include "Startup.h"

#include "InstallDlg.h"
#include "Installer.h"
#include "Messages.h"
#include "Script.h"
#include "install/platform/Dde.h"
#include "install/platform/DosSystem.h"
#include "install/platform/XdgProgman.h"

#include <QApplication>

namespace orv::install {

QString UsageText() {
    return QStringLiteral(
        "Usage: quillset [SCRIPT [SOURCE-DIRECTORY]]\n"
        "Installs a program from distribution disks as the installation script\n"
        "says (QUILLSET.INF, else INSTALL.INF, beside quillset when no SCRIPT\n"
        "is named).  Paths may be Linux or DOS paths.\n"
        "\n"
        "Exit status:\n"
        "  0  the installation is complete, or it was cancelled or quit\n"
        "  1  the script was not found, could not be read or names no disk\n"
        "  2  the installation was aborted (\"I will now abort the process.\":\n"
        "     the target directory could not be entered, or memory ran out)\n"
        "  3  the installation ran to its end, but not every file was installed\n");
}

int RunInstaller(MessageService& messages, const QStringList& args,
                 const std::function<void(TInstallDialog&)>& setUpDialog) {
    DriveMap map = DriveMap::FromEnvironment();
    DosSystem dos(map);
    // Converted before use, because the start values and the script names are both worked out from
    // DOS paths.
    std::vector<std::string> arguments;
    for (const QString& a : args)
        arguments.push_back(DosPathFromUser(map, a));
    const std::string installerDir = map.DosPathOf(QCoreApplication::applicationDirPath());
    StartupValues values = ComputeStartupValues(dos, arguments, installerDir);

    InstallScript script;
    const LoadResult loaded = LoadScript(dos, ScriptNames(arguments, installerDir), script);
    if (!loaded.Ok) {
        messages.Beep();
        messages.Show(nullptr, loaded.Caption, loaded.Message);
        return ExitScriptError;
    }
    // Nothing is written before the script has loaded.
    dos.MakePath(dos.WindowsDir());
    dos.MakePath(dos.SystemDir());

    // Locals are destroyed in reverse order, so the dialog goes first and the bus outlives the
    // objects made with it. A dde::Window needs this, as it leaves its bus in its destructor.
    dde::Bus bus;
    XdgProgmanServer progman(bus, dos);
    Installer installer(dos, script, messages, bus, values);
    TInstallDialog dialog(installer);
    if (setUpDialog)
        setUpDialog(dialog);
    if (script.Maximize)
        dialog.showMaximized();
    else
        dialog.show();
    const int status = QApplication::exec();
    // The installer's own code counts when it ended the run; otherwise the event loop's status is
    // returned.
    return installer.Ended() ? installer.ExitCode() : status;
}

} // namespace orv::install
