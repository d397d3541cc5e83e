// quillset: the script-driven installer.
#include "InstallApp.h"
#include "InstallDlg.h"
#include "Installer.h"
#include "Messages.h"
#include "Startup.h"
#include "help/HelpViewer.h"
#include "help/ProgramStart.h"
#include "install/platform/DosSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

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
            std::_Exit(ExitAborted);
        } catch (...) {
        }
    }
    std::abort();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(UsageText().toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? ExitCompleted : ExitScriptError;
    }
    std::set_terminate(Terminate);
    try {
        // Without a display: a message and the status of an installation that could not go on.
        orv::help::ExpectApplicationStart("quillset", ExitAborted);
        TInstallApplication app(argc, argv);
        orv::help::ApplicationStarted();
        MessageService messages;
        app.SetMessages(&messages);
        try {
            orv::help::HelpViewer help;
            return RunInstaller(messages, app.arguments().mid(1),
                                [&](TInstallDialog& dialog) {
                                    dialog.SetHelpOpener([&](const QString& path) {
                                        if (help.SetHelpFile(path) && help.ShowIndex())
                                            return true;
                                        messages.Show(&dialog, "Error",
                                                      DosText(help.ErrorText()));
                                        return false;
                                    });
                                });
        } catch (const std::bad_alloc&) {
            app.OutOfMemory();
        }
    } catch (const std::bad_alloc&) {
        // Not even the application object could be made: no message.
    }
    return ExitAborted;
}
