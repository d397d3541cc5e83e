// Starting programs named by DOS command lines, and waits that keep the
// user interface alive.
#pragma once

#include "DosSystem.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace orv::install {

struct HostCommand {
    QString Program;
    QStringList Arguments;
    QString WorkingDirectory;
};

// The host arguments of DOS command-line words: words that are full DOS
// paths ("X:\...") become host paths, the others are kept.
QStringList MapArguments(const DosSystem& dos, const std::vector<std::string>& words);

// The host program and arguments of a DOS command line (words as
// CommandWords splits them, so a quoted path with blanks is one word): the
// first word is
// the program; with a directory part it goes through the drive map, else it
// is looked for in the current, the Windows and the system directory and
// then along the host's PATH.  A name ending in ".EXE", ".COM" or ".BAT"
// that does not exist is tried without that extension too.  Arguments are
// the other blank-separated words; those that are full DOS paths ("X:\...")
// are mapped to host paths.  The working directory is the current DOS
// directory.  None when the program cannot be found.
std::optional<HostCommand> MapCommand(const DosSystem& dos, const std::string& commandLine);

// Starts the program of a command line and does not wait for it; false when
// it cannot be started.  Hidden programs run on the offscreen platform.
bool StartProgram(const DosSystem& dos, const std::string& commandLine, bool hidden = false);

// Starts the program and waits until it has exited, processing events
// meanwhile (a 5 ms pause between rounds).  `stop` ends the wait early.
// False when it could not be started.
bool RunProgramAndWait(const DosSystem& dos, const std::string& commandLine, bool hidden,
                       const std::function<bool()>& stop = {});

// Waits `milliseconds`, processing events meanwhile; with `done`, the wait
// ends as soon as it returns true.
void WaitProcessingEvents(int milliseconds, const std::function<bool()>& done = {});

} // namespace orv::install
