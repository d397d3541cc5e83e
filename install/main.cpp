// quillset: the script-driven installer.
#include "Helpers.h"
#include "InstallApp.h"
#include "InstallDlg.h"
#include "Installer.h"
#include "Messages.h"
#include "Script.h"
#include "help/HelpViewer.h"
#include "install/platform/Dde.h"
#include "install/platform/DosSystem.h"
#include "install/platform/XdgProgman.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

namespace {

using namespace orv::install;

// An allocation failure inside a function that may not throw ends in
// std::terminate: it gets the out-of-memory message too.
[[noreturn]] void Terminate() {
    // With no exception in flight, current_exception() is null and the process goes straight to
    // abort(), as it does for exceptions other than bad_alloc.
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            // The cast gives null while no application object exists, and then the message is
            // skipped.
            if (auto* app = qobject_cast<TInstallApplication*>(QCoreApplication::instance()))
                app->OutOfMemory();
            // _Exit runs no destructors or exit handlers, which could allocate again.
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
        // A script that fails to load still ends with exit status 0, after the message.
        return 0;
    }
    // Nothing is written before the script has loaded.
    dos.MakePath(dos.WindowsDir());
    dos.MakePath(dos.SystemDir());

    // Locals are destroyed in reverse order, so the bus, declared first, outlives the server,
    // installer and dialog built on it.
    dde::Bus bus;
    XdgProgmanServer progman(bus, dos);
    Installer installer(dos, script, messages, bus, values);
    TInstallDialog dialog(installer);
    orv::help::HelpViewer help;
    // The opener captures help and dialog by reference, so it may be called only while this
    // function runs.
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

} // namespace

int main(int argc, char* argv[]) {
    // Installed before the application is built, so a failure in its constructor is covered too.
    std::set_terminate(Terminate);
    try {
        TInstallApplication app(argc, argv);
        MessageService messages;
        app.SetMessages(&messages);
        // The inner try keeps the application and its message service alive while the
        // out-of-memory message is shown.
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
