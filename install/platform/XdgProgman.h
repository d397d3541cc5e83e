// A Program Manager for the desktop: a DDE server for "PROGMAN" that turns
// [CreateGroup(name)] and [AddItem(command line,name)] into an XDG menu
// group of the current user, as `xdg-desktop-menu install --mode user` does:
//   $XDG_DATA_HOME/applications/quillset-ITEM.desktop (one per item),
//   $XDG_DATA_HOME/desktop-directories/quillset-GROUP.directory,
//   $XDG_CONFIG_HOME/menus/applications-merged/quillset-GROUP.menu,
// with Categories= set as well for desktops that ignore merged menus.
#pragma once

#include "Dde.h"
#include "DosSystem.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace orv::install {

// One command of an execute string: its name and its parameters.
struct DdeCommand {
    std::string Name;
    std::vector<std::string> Parameters;
};

// Parses "[Name(p1,p2)][Name2(...)]".  The parameters end at the ')' right
// before the command's ']', so a ')' inside them is text; a ',' or ')' in
// double quotes is text too.  A '"' opens quoted text only at the start of
// a parameter or of a word in it (elsewhere, as in 6" Ruler, it is text);
// inside, a doubled quote is text and a single one closes.  Parameters keep
// their quotes (the command line of AddItem needs them to keep a quoted
// path one word).  False when the text is malformed.
bool ParseDdeCommands(const std::string& text, std::vector<DdeCommand>& commands);
// A parameter without the double quotes around it, each doubled quote in
// it made one, when it is one quoted text; else the parameter as it is.
std::string Unquoted(const std::string& parameter);

// Exec= text of a host program and its arguments, quoted and escaped as
// desktop entries require.
QString DesktopExecText(const QString& program, const QStringList& arguments);

class XdgProgmanServer : public dde::Window {
public:
    XdgProgmanServer(dde::Bus& bus, const DosSystem& dos);

    void Receive(const dde::Message& message) override;

    // Carries out an execute string; false when a command failed.
    bool Execute(const std::string& commands);

    // Files written by the last Execute, for the curious.
    const QStringList& WrittenFiles() const { return written_; }

private:
    bool CreateGroup(const std::string& name);
    bool AddItem(const std::vector<std::string>& parameters);
    bool WriteMenu();

    const DosSystem& dos_;
    dde::WindowId client_ = 0;
    std::string group_;
    QStringList items_; // desktop file names of the current group
    QStringList written_;
};

// The base directories, from XDG_DATA_HOME / XDG_CONFIG_HOME or their defaults.
QString XdgDataHome();
QString XdgConfigHome();

} // namespace orv::install
