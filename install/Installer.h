// What the installer's application object holds for the whole run: the
// file services, the script, the message service, the DDE bus and the
// start-up values, and the way the program ends.
#pragma once

#include "Messages.h"
#include "Script.h"
#include "install/platform/Dde.h"
#include "install/platform/DosSystem.h"

#include <QRect>

#include <functional>
#include <string>
#include <vector>

class QFont;
class QWidget;

namespace orv::install {

// How the installer ends, as its exit status.
enum InstallerExit : int {
    ExitCompleted = 0,  // the installation is complete, or the user quit it
    ExitScriptError = 1, // the script was not found, not readable or named no disk
    ExitAborted = 2,     // "I will now abort the process." (target lost, out of memory)
    ExitIncomplete = 3,  // every step ran, but the files are not completely installed
};

struct StartupValues {
    std::string TempDir;
    std::string WindowsDir;
    std::string SystemDir;
    std::string DefaultSource;
};

// The start-up values from the environment and the command line: the
// temporary directory, the Windows and system directories of `dos`, and the
// second argument or else the installer's own directory as the source.
StartupValues ComputeStartupValues(const DosSystem& dos, const std::vector<std::string>& arguments,
                                   const std::string& installerDir);

class Installer {
public:
    Installer(DosSystem& dos, InstallScript& script, MessageService& messages, dde::Bus& bus,
              StartupValues values);

    DosSystem& Dos() { return dos_; }
    InstallScript& Script() { return script_; }
    MessageService& Messages() { return messages_; }
    dde::Bus& Bus() { return bus_; }
    const StartupValues& Values() const { return values_; }

    // Ends the program with an InstallerExit code: every loop of the
    // installer stops at its next check and the exit handler (by default:
    // leave the event loop with the code) runs once.
    void EndProgram(int exitCode = ExitCompleted);
    bool Ended() const { return ended_; }
    int ExitCode() const { return exitCode_; }
    void SetExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }

    // The message box rule: exclamation icon, OK, owned by the window that
    // has the focus.
    void Message(const std::string& caption, const std::string& text);

private:
    DosSystem& dos_;
    InstallScript& script_;
    MessageService& messages_;
    dde::Bus& bus_;
    StartupValues values_;
    std::function<void()> exitHandler_;
    bool ended_ = false;
    int exitCode_ = ExitCompleted;
};

// Dialog units of a font as pixels (a quarter of the average character
// width across, an eighth of the height down).
QRect DialogRect(const QFont& font, int x, int y, int width, int height);

// The colour of a stock brush number (0 white .. 4 black).
unsigned StockBrushGrey(int brush);

// A path the user typed: a Linux path ("/media/disk1") becomes its DOS
// name through the drive map; any other text is taken as a DOS path.
std::string DosPathFromUser(const DriveMap& map, const QString& text);

// "Ends with a separator" dropped, unless that is a root's "\".
std::string WithoutTrailingBackslash(const std::string& path);

} // namespace orv::install
