// The installer's start: the command line, the script, the main dialog and
// the exit status.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orv::install {

class MessageService;
class TInstallDialog;

// The text `quillset --help` prints: how to call it and its exit codes.
QString UsageText();

// Runs the installer (in the running application) with its command-line arguments (without the program
// name) and returns its exit status (InstallerExit): a fatal script error
// is shown and gives ExitScriptError before any window opens; otherwise
// the main dialog runs until the installation or the user ends it.
// `setUpDialog` runs once the main dialog exists (the help viewer).
int RunInstaller(MessageService& messages, const QStringList& arguments,
                 const std::function<void(TInstallDialog&)>& setUpDialog = {});

} // namespace orv::install
