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
    // Creates the group with its items (and shows the messages that follow).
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

// The text of the execute block: "[CreateGroup(group)]" and one
// "[AddItem(line)]" per item line, and the block size the command needs.
std::string ProgmanCommands(const std::string& group, const std::vector<std::string>& itemLines);
std::size_t ProgmanBlockSize(const std::string& group, const std::vector<std::string>& itemLines);

} // namespace orv::install
