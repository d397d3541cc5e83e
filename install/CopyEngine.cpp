/*
 * Carries out an installation: it checks the target, copies the files of each disk, then writes
 * profile entries, runs commands and deletes clean-up files. PrepareInstall must succeed first, as
 * it sets the target and the source and target paths for disk 1. CopyAllDisks expands the macros
 * in the script's lines and keeps the results; DestinationDirFor, WriteProfileEntries and
 * DeleteCleanupFiles depend on those. BytesInstalled, BytesPerPercent and Percent are shared
 * between CopyAllDisks and CopyMatchingFiles, and the final percentage decides whether the
 * installation counts as complete.
 */
#include "CopyEngine.h"

#include "Helpers.h"
#include "PercentDlg.h"
#include "install/platform/DosPath.h"
#include "install/platform/Lz.h"
#include "install/platform/Process.h"
#include "install/platform/Profile.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QWidget>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace orv::install {

// Rounds to the nearest whole number: 149 gives 1, 150 gives 2 and 1,000,000 gives 10,000. The
// result is at least 1, because CopyMatchingFiles divides by it.
std::int64_t BytesPerPercentFor(std::int64_t space) {
    if (space <= 0)
        return 1;
    const std::int64_t rounded = (space + 50) / 100;
    return std::max<std::int64_t>(1, rounded);
}

std::string OverwriteQuestionText(const OverwriteFacts& f) {
    std::string text =
        static_cast<std::int32_t>(f.DestinationTime) > static_cast<std::int32_t>(f.SourceTime)
            ? "A NEWER COPY of this file already exists in the"
            : "Another copy of this file already exists in the";
    text += "\ndirectory: " + f.DestinationDir + "\n\n";
    text += "Source File :  ";
    // Plain is false when the file is installed under a different name from the one on the disk;
    // the size on the disk is then left out and only the date is shown.
    text += f.Plain ? std::to_string(f.SourceSize) + " bytes;" : std::string("Date:");
    text += " " + DosDateTimeText(f.SourceTime);
    text += "\nTarget File  :  " + std::to_string(f.DestinationSize) + " bytes; " +
            DosDateTimeText(f.DestinationTime);
    text += "\n\nShould I over-write the existing file?";
    return text;
}

namespace {

// A file found on a disk is installed only under a name that keeps it in
// its directory: a host name may hold '\\', which a DOS path would take for
// a separator, and a stored last character may be a separator too.
bool StaysInItsDirectory(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\\') && !name.contains(QChar(0));
}

} // namespace

InstallSession::InstallSession(Installer& app) : app_(app) {}

// Returns false at the first check that fails; Target and the disk 1 lists are filled only after
// all have passed. A target directory made on the way stays.
bool InstallSession::PrepareInstall(const DialogFields& fields,
                                    const std::function<void()>& afterChecks) {
    InstallScript& script = app_.Script();
    DosSystem& dos = app_.Dos();
    Abort = false;
    Disk1Sources.clear();
    Disk1Targets.clear();
    BytesInstalled = 0;
    if (script.Target.empty())
        script.Target = dos.CurrentDir();
    SourceDir = fields.Source().substr(0, 86);
    // The target by the names its directories get, so that the macros, the
    // profile entries and the messages name the directory made.
    const std::string target = DosPathWithoutTrailers(fields.Target().substr(0, 86));
    // A blank target puts the script's target back in the field. This check also guarantees that
    // target[0] exists below.
    if (Trim(target).empty()) {
        app_.Messages().Beep();
        fields.SetTarget(script.Target);
        return false;
    }
    // The drive named is the one that holds the target, also for a target
    // given without a drive.
    const std::string fullTarget = dos.FullPath(target);
    const char drive = DosUpperChar(fullTarget.empty() ? target[0] : fullTarget[0]);
    // The sum is made in 64 bits. With Space 1000 and no swap space the need is 1001, and since an
    // equal amount is refused, at least 1002 bytes must be free.
    const std::int64_t need = static_cast<std::int64_t>(script.Space) + 1 + script.SwapSpace;
    if (need >= dos.FreeSpaceFor(target)) {
        app_.Messages().Beep();
        app_.Message("ERROR", std::string("Insufficient space on drive ") + drive);
        return false;
    }
    if (!DirExists(dos, target) && !dos.MakeDir(target)) {
        app_.Message("ERROR", "I cannot create " + target);
        return false;
    }
    {
        // The probe is a new file or nothing: a file or link of its name
        // that is already there (anyone who may write the target folder can
        // place one) is never opened, and the check fails with a message.
        const std::string probe = AddBackslash(target) + "$INST$$$.$$$";
        const QByteArray host = dos.HostPath(probe).toLocal8Bit();
        // O_EXCL makes the open fail if the name exists in any form. An empty host path counts as
        // a failure without trying.
        const int fd =
            host.isEmpty() ? -1
                           : ::open(host.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                app_.Message("ERROR", "I cannot create " + probe);
            return false;
        }
        ::close(fd);
        ::unlink(host.constData());
    }
    Target = target;
    SourceWithBackslash = AddBackslash(SourceDir);
    // From here on the script's target ends in a backslash; CopyAllDisks passes it on as the
    // default directory.
    script.Target = AddBackslash(target);
    for (const std::string& name : script.Disk1Names) {
        Disk1Sources.push_back(DosUpper(SourceWithBackslash + name));
        Disk1Targets.push_back(DosUpper(AddBackslash(target) + name));
    }
    // This becomes the value of $DEST in the script's lines. It comes from the first disk 1
    // target, or from the target itself when the script names no files for disk 1.
    UpperTarget = Disk1Targets.empty() ? DosUpper(WithoutTrailingBackslash(target))
                                       : ExtractDir(Disk1Targets[0]);
    // Runs last, so the callback can rely on all the fields set above.
    if (afterChecks)
        afterChecks();
    return true;
}

// Finds the full path by changing to Target, asking for the current directory and changing back.
// Target must exist by now; if it cannot be entered, the whole program is ended.
bool InstallSession::ResolveTargetPath() {
    DosSystem& dos = app_.Dos();
    const std::string saved = dos.CurrentDir();
    if (!dos.ChangeDir(Target)) {
        app_.Message(" ERROR ", "I cannot find " + Target + "\n I will now abort the process.");
        app_.EndProgram(ExitAborted);
        return false;
    }
    FullTarget = AddBackslash(dos.CurrentDir());
    dos.ChangeDir(saved);
    return true;
}

// Returns true only if at least 98 percent was reached. False means either that the user or
// program stopped the work or that too little was installed.
bool InstallSession::CopyAllDisks(TPercentDialog& dialog) {
    InstallScript& script = app_.Script();
    const StartupValues& v = app_.Values();
    dialog.activateWindow();
    dialog.SetLine2(HostText(UpperTarget));

    // A profile line is split into its items before the macros go in, so
    // that a ';' in a directory stays part of the value.
    IniLines.clear();
    for (const std::string& l : script.IniLines) {
        std::vector<std::string> items = SplitItems(l);
        for (std::string& item : items) {
            ReplaceMacro("$DEST", UpperTarget, item);
            ReplaceMacro("$WINDIR", v.WindowsDir, item);
            ReplaceMacro("$SYSDIR", v.SystemDir, item);
            ReplaceMacro("$TEMPDIR", v.TempDir, item);
            // The limit applies to the text after the macros, so a long directory can cut off the
            // end of an item.
            if (item.size() > 85)
                item.resize(85);
        }
        IniLines.push_back(std::move(items));
    }
    DestLines = script.DestLines;
    // These lines use $$DEST, with two dollar signs, where the profile and clean-up lines use
    // $DEST.
    for (std::string& l : DestLines)
        ReplaceMacro("$$DEST", UpperTarget, l);
    CleanupFiles = script.CleanupFiles;
    for (std::string& l : CleanupFiles) {
        ReplaceMacro("$DEST", UpperTarget, l);
        ReplaceMacro("$TEMPDIR", v.TempDir, l);
    }

    Percent = 0;
    dialog.SetPercent(0);
    BytesInstalled = 1;
    BytesPerPercent = BytesPerPercentFor(script.Space);

    for (const std::string& source : Disk1Sources) {
        // A pattern that matches nothing does not stop the copying; the missing bytes show in the
        // percentage instead.
        if (CopyMatchingFiles(dialog, source, script.Target) == CopyOutcome::Quit || Stopped())
            return false;
    }
    const std::string firstSourceDir =
        Disk1Sources.empty() ? SourceDir : ExtractDir(Disk1Sources[0]);
    // k is the number of the disk asked for, and its names are in DiskLines[k - 1]. The first
    // entry is not read here, since disk 1 was copied from Disk1Sources above.
    for (std::size_t k = 2; k <= script.DiskLines.size(); ++k) {
        WaitProcessingEvents(300);
        if (Stopped())
            return false;
        app_.Messages().Beep();
        auto answer = app_.Messages().Input(
            &dialog, script.Title + " Install",
            "Please Insert Disk " + std::to_string(k) + " in drive and click OK.", firstSourceDir);
        if (app_.Ended())
            return false;
        // Cancel or a blank answer ends the round of disks but does not return: the percentage
        // below still decides the result.
        if (!answer || Trim(*answer).empty())
            break;
        answer = DosPathFromUser(app_.Dos().Drives(), HostText(*answer));
        for (const std::string& name : SplitNameList(script.DiskLines[k - 1])) {
            if (CopyMatchingFiles(dialog, *answer + "\\" + name, script.Target) ==
                    CopyOutcome::Quit ||
                Stopped())
                return false;
        }
    }
    // 99 is shown as 100 to absorb rounding. 98 passes too but is shown as it is; 97 or less is
    // incomplete.
    if (Percent >= 99) {
        Percent = 100;
        dialog.SetPercent(100);
    }
    if (Percent < 98) {
        // The script can switch off this message, but the result is false either way.
        if (script.EndMessages) {
            app_.Messages().Beep();
            app_.Message(
                "Attention",
                "This program has not been completely\ninstalled. Please re-install, or you may\n"
                "have problems running the program.");
        }
        return false;
    }
    return true;
}

// Copied means that the pattern matched something, even if single files were skipped or failed.
// Quit is returned only when the work was stopped.
InstallSession::CopyOutcome InstallSession::CopyMatchingFiles(TPercentDialog& dialog,
                                                              const std::string& pattern,
                                                              const std::string& defaultTarget) {
    DosSystem& dos = app_.Dos();
    const std::vector<FoundFile> found = dos.FindFiles(pattern, AttrReadOnly | AttrArchive);
    if (found.empty())
        return CopyOutcome::NothingMatched;
    const std::string sourceDir = AddBackslash(ExtractDir(pattern));
    const std::string target = AddBackslash(defaultTarget);
    for (const FoundFile& file : found) {
        // Host names are kept as they are, so that names Windows-1252 lacks
        // are found and installed too; the DOS name serves the messages.
        if (!StaysInItsDirectory(file.HostName))
            continue;
        const QString hostSource = dos.HostPathIn(sourceDir, file.HostName);
        std::string installed = file.Name;
        QString installedHost = file.HostName;
        // A file may carry the name it is to be installed under; without one, it keeps its name
        // from the disk.
        if (auto expanded = GetExpandedHostName(hostSource, file.HostName)) {
            installedHost = *expanded;
            installed = DosText(installedHost);
        }
        // The name may now come from inside the file, so it needs the same check as the name found
        // in the directory.
        if (!StaysInItsDirectory(installedHost))
            continue;
        const bool plain = installedHost == file.HostName;
        // Empty means that no list names the file, or that its directory could not be made; both
        // send it to the default target.
        std::string destDir = DestinationDirFor(installed);
        if (destDir.empty())
            destDir = target;
        const QString line2 = HostText(WithoutTrailingBackslash(destDir));
        dialog.SetLine2(line2);
        const QString destination = dos.HostPathIn(destDir, installedHost);
        bool skip = false;
        const auto dest = DosSystem::StatHost(destination);
        // Only an existing file raises the question; a directory of that name does not.
        if (dest && !(dest->Attributes & AttrDirectory)) {
            Percent = std::min(Percent, 100);
            dialog.SetLine2(line2);
            dialog.SetPercent(Percent);
            dialog.SetLine3(installedHost);
            OverwriteFacts facts;
            facts.DestinationDir = WithoutTrailingBackslash(destDir);
            facts.Plain = plain;
            facts.SourceSize = file.Size;
            facts.SourceTime = file.Time;
            facts.DestinationSize = dest->Size;
            facts.DestinationTime = dest->Time;
            // Only No keeps the existing file; another answer lets the copy go ahead.
            skip =
                app_.Messages().Show(nullptr, installed, OverwriteQuestionText(facts),
                                     MessageIcon::None, MessageButtons::YesNo) == MessageAnswer::No;
        }
        dialog.activateWindow();
        dialog.SetLine3(installedHost);
        // A copy that fails counts nothing, so that it shows in the percent.
        const bool copied = !skip && !destination.isEmpty() && LzCopy(hostSource, destination) >= 0;
        // A stop noticed here leaves the file just copied in place but does not count it.
        if (Stopped())
            return CopyOutcome::Quit;
        dialog.SetLine2(line2);
        // Counts the size of the file at the destination, which for an expanded file differs from
        // the size on the disk. A file the user chose to keep counts as well, or declining would
        // make the installation look incomplete.
        if (const auto st = DosSystem::StatHost(destination);
            (skip || copied) && st && !(st->Attributes & AttrDirectory))
            BytesInstalled += st->Size;
        // Rounds to the nearest percent in whole numbers: with 10,000 bytes per percent, 24,999
        // gives 59,998 / 20,000 = 2 and 25,001 gives 60,002 / 20,000 = 3. The cap is applied
        // before narrowing to int.
        Percent = static_cast<int>(std::min<std::int64_t>(
            100, (BytesInstalled * 2 + BytesPerPercent) / (2 * BytesPerPercent)));
        dialog.activateWindow();
        dialog.SetPercent(Percent);
    }
    return CopyOutcome::Copied;
}

// The first match wins: the Windows, system and temporary lists come before the script's own
// destination lines.
std::string InstallSession::DestinationDirFor(const std::string& installedName) {
    DosSystem& dos = app_.Dos();
    const InstallScript& script = app_.Script();
    // The lists are searched for exactly this upper-case text, so an entry in them with lower-case
    // letters would not match.
    const std::string name = DosUpper(installedName.substr(0, 14));
    auto listed = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    if (listed(script.WinDirNames))
        return AddBackslash(app_.Values().WindowsDir);
    if (listed(script.SysDirNames))
        return AddBackslash(app_.Values().SystemDir);
    if (listed(script.TempDirNames)) {
        const std::string temp = app_.Values().TempDir;
        if (!DirExists(dos, temp) && !dos.MakeDir(temp))
            return {};
        return AddBackslash(temp);
    }
    // A line reads directory=name;name. With "C:\APP\DOC=README.TXT;NOTES.TXT", the file
    // readme.txt goes to C:\APP\DOC\. Lines without '=' are passed over.
    for (const std::string& line : DestLines) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string dir = DosUpper(line.substr(0, eq));
        for (const std::string& item : SplitItems(line.substr(eq + 1))) {
            if (!DosEqualNoCase(item, name))
                continue;
            // The directory is made when the first file for it turns up, so one that no file needs
            // is never created.
            if (!DirExists(dos, dir) && !dos.MakeDir(dir))
                return {};
            return AddBackslash(dir);
        }
    }
    return {};
}

// Items are file, section and two parts of the entry; a line with fewer than four is skipped. Call
// it after CopyAllDisks, which fills IniLines.
void InstallSession::WriteProfileEntries() {
    DosSystem& dos = app_.Dos();
    for (const std::vector<std::string>& items : IniLines) {
        if (items.size() < 4)
            continue;
        // The parts are joined because a quoted name may span them. In "My Key" 1 the name is the
        // text between the quotes and the value is 1; without a closed pair of quotes, the first
        // word is the name.
        const std::string entry = items[2] + " " + items[3];
        std::string name, value;
        const auto open = entry.find('"');
        const auto close =
            open == std::string::npos ? std::string::npos : entry.find('"', open + 1);
        if (close != std::string::npos) {
            name = Trim(entry.substr(open + 1, close - open - 1));
            value = Trim(entry.substr(close + 1));
        } else {
            const CommandParts parts = SplitCommand(entry);
            name = parts.Program;
            value = parts.Arguments;
        }
        const std::string& section = items[1];
        std::string file = items[0];
        if (name.empty() || value.empty() || section.empty() || file.empty())
            continue;
        // A bare file name goes to the Windows directory; one with a backslash or colon is used as
        // given.
        if (file.find_first_of("\\:") == std::string::npos)
            file.insert(0, AddBackslash(app_.Values().WindowsDir));
        const QString host = dos.HostPath(file);
        if (host.isEmpty())
            continue;
        // NIL, in upper or lower case, is passed as no value at all rather than as text.
        if (DosUpper(value) == "NIL")
            WritePrivateProfileString(host, section, name, std::nullopt);
        else
            WritePrivateProfileString(host, section, name, value);
    }
}

// Works on its own copy and leaves the script's command unchanged. $DEST is Target as
// PrepareInstall set it, not the upper-case form used for the script's other lines.
std::string InstallSession::CommandMacros(std::string command) const {
    // A path with blanks or punctuation goes in quoted: it stays one word
    // of the command.
    const StartupValues& v = app_.Values();
    ReplaceMacro("$DEST", QuotedWord(Target), command);
    ReplaceMacro("$TEMPDIR", QuotedWord(v.TempDir), command);
    ReplaceMacro("$WINDIR", QuotedWord(v.WindowsDir), command);
    ReplaceMacro("$SYSDIR", QuotedWord(v.SystemDir), command);
    return command;
}

void InstallSession::RunPreliminaryCommands(QWidget* mainDialog, TPercentDialog& waiting) {
    const std::vector<std::string> commands = SplitCommandList(app_.Script().PreliminaryCommands);
    if (commands.empty())
        return;
    // Paired with the restore at the end; the loop leaves by break so that the restore is reached.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (mainDialog)
        mainDialog->showMinimized();
    waiting.setWindowTitle(HostText(app_.Script().Title + " Install"));
    waiting.show();
    // Lets the waiting window be painted before the first command starts.
    QCoreApplication::processEvents();
    for (const std::string& c : commands) {
        if (app_.Ended())
            break;
        // Macros go in before the split, so that a quoted path is already one word when the
        // command is taken apart.
        std::string command = CommandMacros(c);
        bool hidden = false;
        const CommandParts parts = SplitCommand(command);
        // "hid setup.exe /q" runs "setup.exe /q" hidden.
        if (DosUpper(parts.Program) == "HID") {
            hidden = true;
            command = parts.Arguments;
        }
        // The callback lets the wait end once the program has been ended, and that is not reported
        // as a failed start. A real failure is reported, and the next command still runs.
        if (!RunProgramAndWait(app_.Dos(), command, hidden, [this] { return app_.Ended(); }) &&
            !app_.Ended())
            ReportCommandNotStarted(command);
    }
    QApplication::restoreOverrideCursor();
    waiting.CloseDialog();
}

void InstallSession::ReportCommandNotStarted(const std::string& command) {
    app_.Message("Error", "I cannot start " + command);
}

// Works from the list CopyAllDisks filled, with its macros replaced; before that the list holds
// nothing to delete.
void InstallSession::DeleteCleanupFiles() {
    for (const std::string& f : CleanupFiles)
        app_.Dos().Delete(f);
}

void InstallSession::ReturnToIdle(const DialogFields& fields) {
    Busy = false;
    // Replaces the path with a trailing backslash that PrepareInstall stored with what the field
    // holds now.
    app_.Script().Target = fields.Target();
    // As when the dialog is set up: what the user typed stays.
    if (fields.Source().empty())
        fields.SetSource(app_.Values().DefaultSource);
    fields.SetTarget(app_.Script().Target);
}

} // namespace orv::install
