// What the installer does to the user's system beyond copying: Program
// Manager items through DDE, the PATH line of AUTOEXEC.BAT, and the final
// commands.
#pragma once

#include "Installer.h"
#include "install/platform/Dde.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace orv::install {

struct ItemLineContext {
    std::string TargetEntered;   // replaces $DEST
    std::string TargetDirectory; // with trailing backslash, put in front of bare names
    std::string WindowsDir;
    std::string SystemDir;
};

// The parameter lists of the Program Manager's AddItem command for the
// script's item lines.
std::vector<std::string> PrepareItemLines(const DosSystem& dos,
                                          const std::vector<std::string>& lines,
                                          const ItemLineContext& context);

// The PATH line rule: a line longer than four characters whose first four
// are "PATH" in any case gets the directory appended.
std::string ExtendPathLine(const std::string& line, const std::string& directory);

// Adds the directory to the PATH lines of AUTOEXEC.BAT, keeping the old
// file as AUTOEXEC.1ST.  Lines end at CR LF, a lone CR or a lone LF and are
// written with CR LF.  `failWrite` is asked before each line is written and
// makes that write fail when it returns true (tests use it).
void AddToAutoexec(Installer& app, const std::string& directory,
                   const std::function<bool(const std::string&)>& failWrite = {});

// The client side of the conversation with the Program Manager.
class ProgmanClient : public dde::Window {
public:
    enum class Pending { None, Initiate, Execute };

    ProgmanClient(Installer& app, std::function<void()> focusMainDialog = {});
    ~ProgmanClient() override;

    void Initiate();
    void Terminate();
    // Creates the group with its items (and shows the messages that follow):
    // each command is posted on its own once the one before is acknowledged
    // (waiting at most AcknowledgementWait milliseconds); a refused one is
    // named in the "Please Note" message.
    static constexpr int AcknowledgementWait = 1000;
    void CreateProgmanGroup(const std::vector<std::string>& itemLines, QWidget* mainDialog);

    dde::WindowId Server() const { return server_; }
    Pending PendingOperation() const { return pending_; }

    void Receive(const dde::Message& message) override;

private:
    Installer& app_;
    std::function<void()> focusMainDialog_;
    dde::WindowId server_ = 0;
    Pending pending_ = Pending::None;
    bool refused_ = false; // the last execute was acknowledged negatively
};

// The commands sent to the Program Manager, one execute each:
// "[CreateGroup(group)]" and one "[AddItem(line)]" per item line.
std::vector<std::string> ProgmanCommands(const std::string& group,
                                         const std::vector<std::string>& itemLines);
// A group or item name as a parameter of those commands: in double quotes,
// each quote doubled, when it holds ',', '"' or ']'.
std::string ItemNameParameter(const std::string& name);

} // namespace orv::install
