/*
 * Holds back 256 KB from the start and routes a failed allocation during event handling to one
 * place, which runs the installed handler or else shows a message and ends the process.
 */
#include "InstallApp.h"

#include "InstallIcon.h"
#include "Installer.h"
#include "Messages.h"

#include <cstdlib>
#include <new>

namespace orv::install {

TInstallApplication::TInstallApplication(int& argc, char** argv)
    : QApplication(argc, argv), reserve_(new char[256 * 1024]) {
    setApplicationName("Install");
    setWindowIcon(InstallIcon());
}

void TInstallApplication::OutOfMemory() {
    if (outOfMemory_) {
        outOfMemory_();
        return;
    }
    // Should showing the message fail for want of memory too, the program
    // ends without it.
    if (reserve_ && messages_) {
        // Freed before the message, which needs memory itself. A nested failure finds the reserve
        // gone and goes straight to the exit.
        reserve_.reset();
        ShowOutOfMemory(*messages_);
    }
    // Skips destructors and exit handlers.
    std::_Exit(ExitAborted);
}

bool TInstallApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
        return true;
    }
}

void ShowOutOfMemory(MessageService& messages) {
    messages.Beep();
    messages.Show(nullptr, " ERROR ",
                  "Insufficient memory for the installation!\n I will now abort the process.");
}

} // namespace orv::install
