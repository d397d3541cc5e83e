// quillset: the script-driven installer.
#include "Helpers.h"
#include "InstallApp.h"
#include "InstallDlg.h"
#include "Installer.h"
#include "Messages.h"
#include "Script.h"
#include "core/Version.h"
#include "help/HelpViewer.h"
#include "help/ProgramStart.h"
#include "install/platform/Dde.h"
#include "install/platform/DosSystem.h"
#include "install/platform/XdgProgman.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace orv::install;

// An allocation failure inside a function that may not throw ends in
// std::terminate: it gets the out-of-memory message too.
[[noreturn]] void Terminate() {
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            if (auto* app = qobject_cast<TInstallApplication*>(QCoreApplication::instance()))
                app->OutOfMemory();
            std::_Exit(0);
        } catch (...) {
        }
    }
    std::abort();
}

int RunInstaller(TInstallApplication& app, MessageService& messages) {
    DriveMap map = DriveMap::FromEnvironment();
    DosSystem dos(map);
    std::vector<std::string> arguments;
    for (const QString& a : app.arguments().mid(1))
        arguments.push_back(DosPathFromUser(map, a));
    const std::string installerDir = map.DosPathOf(QCoreApplication::applicationDirPath());
    StartupValues values = ComputeStartupValues(dos, arguments, installerDir);

    InstallScript script;
    const LoadResult loaded = LoadScript(dos, ScriptNames(arguments, installerDir), script);
    if (!loaded.Ok) {
        messages.Beep();
        messages.Show(nullptr, loaded.Caption, loaded.Message);
        return 0;
    }
    // Nothing is written before the script has loaded.
    dos.MakePath(dos.WindowsDir());
    dos.MakePath(dos.SystemDir());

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
    QApplication::exec();
    return 0;
}

// --help and --version, and a mistaken option, are answered before Qt looks for a display;
// the status to exit with, or -1 to go on and install.
int AnswerCommandLine(int argc, char* argv[]) {
    const std::vector<std::string> args =
        orv::help::WithoutQtOptions(std::vector<std::string>(argv + 1, argv + argc));
    for (const std::string& a : args) {
        if (a == "--")
            break;
        if (a == "-h" || a == "--help") {
            std::printf("Usage: quillset [SCRIPT [SOURCE-DIRECTORY]]\n"
                        "Orvalis installer %s: installs a program from its distribution disks as "
                        "its installation script says.\n"
                        "\n"
                        "  SCRIPT            the installation script (default: QUILLSET.INF, else "
                        "INSTALL.INF, in quillset's folder)\n"
                        "  SOURCE-DIRECTORY  the folder the files are copied from (default: "
                        "quillset's folder)\n"
                        "  -h, --help        show this help and exit\n"
                        "  -v, --version     show the version and exit\n"
                        "\n"
                        "Both may be Linux paths or DOS paths (A:\\QUILLSET.INF). DOS drives are "
                        "mapped by QUILLSET_DRIVE_A ... QUILLSET_DRIVE_Z\n"
                        "(C: is ~/.local/share/quillset/drive_c, Z: is /), the search path by "
                        "QUILLSET_PATH.\n"
                        "Qt's own options (-platform, -style, ...) are accepted too.\n",
                        orv::kVersion);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        if (a == "-v" || a == "--version") {
            std::printf("quillset %s\n", orv::kVersion);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "quillset: unknown option '%s'\nTry 'quillset --help' for more "
                                 "information.\n",
                         a.c_str());
            return 2;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    std::set_terminate(Terminate);
    if (const int status = AnswerCommandLine(argc, argv); status >= 0)
        return status;
    try {
        orv::help::ExpectApplicationStart("quillset");
        TInstallApplication app(argc, argv);
        orv::help::ApplicationStarted();
        MessageService messages;
        app.SetMessages(&messages);
        try {
            return RunInstaller(app, messages);
        } catch (const std::bad_alloc&) {
            app.OutOfMemory();
        }
    } catch (const std::bad_alloc&) {
        // Not even the application object could be made: no message.
    }
    return 0;
}
