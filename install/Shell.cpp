/*
 * Turns the script's item lines into Program Manager commands, sends them over DDE and rewrites
 * AUTOEXEC.BAT with a longer PATH. PrepareItemLines output is meant for CreateProgmanGroup, which
 * wraps it through ProgmanCommands and posts one command at a time. The posting loop and Receive
 * work together through server_, pending_ and refused_: the loop sets pending_ and processes
 * events, and Receive clears it when the acknowledgement arrives. Processing events can also end
 * the installer, so Ended() is checked again after each wait.
 */
#include "Shell.h"

#include "Helpers.h"
#include "install/platform/DosPath.h"
#include "install/platform/Process.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QWidget>

#include <cstdio>

namespace orv::install {

namespace {

// A colon counts too, so "C:APP.EXE" is taken as already placed and gets no target directory in
// front.
bool HasDirectory(const std::string& text) {
    return text.find_first_of("\\:") != std::string::npos;
}

} // namespace

std::string ItemNameParameter(const std::string& name) {
    // Quoted when a ',' or a quote would split it or a ']' end the command.
    if (name.find_first_of(",\"]") == std::string::npos)
        return name;
    return QuotedText(name);
}

// With $DEST as C:\APP, the line "$DEST\A.EXE;My App" becomes "C:\APP\A.EXE,My App", provided
// FindFile gives back that same path. The text after the ';' is the item's name, and the ',' in
// the result separates the command from it.
std::vector<std::string> PrepareItemLines(const DosSystem& dos,
                                          const std::vector<std::string>& lines,
                                          const ItemLineContext& c) {
    // Paths put into the command line are quoted when they hold blanks or
    // punctuation, so that the command's words, the item's name and the
    // Program Manager's parameters stay as the script meant them.
    const std::string targetDirectory = QuotedWord(c.TargetDirectory);
    std::vector<std::string> out;
    for (std::string line : lines) {
        // A quoted directory may end up in the middle of a word, as in "C:\My App"\A.EXE with the
        // quotes round the directory only. CommandWords joins both pieces into one word again, so
        // the file lookup below sees the plain path.
        ReplaceMacro("$DEST", QuotedWord(c.TargetEntered), line);
        ReplaceMacro("$SYSDIR", QuotedWord(c.SystemDir), line);
        ReplaceMacro("$WINDIR", QuotedWord(c.WindowsDir), line);
        // The macros are replaced first, so a directory holding a ';' is already quoted here and
        // its ';' is not taken for the start of the name.
        const auto semi = FindOutsideQuotes(line, ';');
        const bool named = semi != std::string::npos;
        const std::string command = named ? line.substr(0, semi) : line;
        CommandParts parts = SplitCommand(command);
        // Only the first word is looked up. When it is found, the full path replaces the program
        // part, quoted again if needed; otherwise the part stays as it was.
        const std::vector<std::string> program = CommandWords(parts.Program);
        if (auto found = program.empty() ? std::nullopt : FindFile(dos, program[0]))
            parts.Program = QuotedWord(*found);
        // Arguments without a path are taken as a file in the target directory: "README.TXT"
        // becomes "C:\APP\README.TXT".
        if (!parts.Arguments.empty() && !HasDirectory(parts.Arguments))
            parts.Arguments = targetDirectory + parts.Arguments;
        std::string result;
        if (named) {
            const std::string name = "," + ItemNameParameter(Trim(line.substr(semi + 1)));
            result = parts.Program;
            if (!parts.Arguments.empty())
                result += " " + parts.Arguments;
            result += name;
            result = Trim(result);
        } else {
            // Without a name, a program that still has no path is placed in the target directory;
            // a named item is left as it is.
            result = HasDirectory(parts.Program) ? parts.Program : targetDirectory + parts.Program;
            if (!parts.Arguments.empty())
                result += " " + parts.Arguments;
        }
        out.push_back(result);
    }
    return out;
}

std::string ExtendPathLine(const std::string& line, const std::string& directory) {
    if (line.size() <= 4 || DosUpper(line.substr(0, 4)) != "PATH")
        return line;
    // The separator is added only when missing, since a second ';' would make an empty entry.
    // "PATH C:\DOS" with C:\APP gives "PATH C:\DOS;C:\APP;".
    if (line.back() == ';')
        return line + directory + ";";
    return line + ";" + directory + ";";
}

// The old file is renamed to the backup and then copied line by line into a new file under the old
// name. Each failure after the rename must call restore, or the system is left without an
// AUTOEXEC.BAT.
void AddToAutoexec(Installer& app, const std::string& directoryIn,
                   const std::function<bool(const std::string&)>& failWrite) {
    DosSystem& dos = app.Dos();
    const std::string directory = directoryIn.substr(0, 79);
    if (directory.empty())
        return;
    std::string file = "C:\\AUTOEXEC.BAT";
    if (!FileExists(dos, file)) {
        const auto found = FindFile(dos, "AUTOEXEC.BAT");
        if (!found) {
            app.Messages().Show(QApplication::activeWindow(), " Install ",
                                " I cannot find AUTOEXEC.BAT");
            return;
        }
        file = *found;
    }
    // The backup goes beside the file that was found, which need not be on C:.
    const std::string backup = AddBackslash(ExtractDir(file)) + "AUTOEXEC.1ST";
    if (dos.Attributes(backup)) {
        // The attributes are reset to plain archive first, because a read-only backup could not be
        // deleted. An earlier backup is replaced, so only the latest one is kept.
        if (!dos.SetAttributes(backup, AttrArchive) || !dos.Delete(backup)) {
            app.Message("Error", " I cannot update AUTOEXEC.BAT.");
            return;
        }
    }
    // The new file keeps the host name of the old one.
    const QString original = dos.HostPath(file);
    if (!dos.Rename(file, backup)) {
        app.Message("Error", " I cannot open AUTOEXEC.BAT.");
        return;
    }
    const QString saved = dos.HostPath(backup);
    // From here on a failure puts the original file back under its name.
    auto restore = [&] {
        std::rename(saved.toLocal8Bit().constData(), original.toLocal8Bit().constData());
    };
    QFile in(saved);
    if (!in.open(QIODevice::ReadOnly)) {
        restore();
        app.Message("Error", " I cannot open AUTOEXEC.BAT.");
        return;
    }
    QFile out(original);
    // NewOnly makes the open fail if a file of that name exists, so nothing is overwritten here.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        in.close();
        restore();
        app.Message("Error", " I cannot back up AUTOEXEC.BAT.");
        return;
    }
    bool ok = true;
    DosLineReader lines(std::string::npos, [&](const std::string& text) {
        const std::string line = ExtendPathLine(text, directory) + "\r\n";
        // After the first failure ok stays false and the remaining lines of the piece are skipped
        // without asking failWrite or writing.
        if (ok && ((failWrite && failWrite(line)) ||
                   out.write(line.data(), static_cast<qint64>(line.size())) !=
                       static_cast<qint64>(line.size())))
            ok = false;
    });
    char buffer[4096];
    while (ok && !lines.Ended()) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        lines.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    lines.Finish();
    // QFile buffers its output, so a full disk may show only at the flush; without this check a
    // cut file would pass as complete.
    if (ok && !out.flush())
        ok = false;
    out.close();
    in.close();
    if (!ok) {
        // The partial file is removed before the original gets its name back.
        out.remove();
        restore();
        app.Message("Error", " Error writing to disk.");
        return;
    }
    app.Messages().Show(QApplication::activeWindow(), " Install ",
                        " The program path has been added to AUTOEXEC.BAT ");
}

// Item lines go in unchanged because PrepareItemLines has already quoted their names; only the
// group name is quoted here.
std::vector<std::string> ProgmanCommands(const std::string& group,
                                         const std::vector<std::string>& itemLines) {
    std::vector<std::string> commands{"[CreateGroup(" + ItemNameParameter(group) + ")]"};
    for (const std::string& item : itemLines)
        commands.push_back("[AddItem(" + item + ")]");
    return commands;
}

ProgmanClient::ProgmanClient(Installer& app, std::function<void()> focusMainDialog)
    : Window(app.Bus()), app_(app), focusMainDialog_(std::move(focusMainDialog)) {}

// Runs before the base class destructor takes the window off the bus, so Id() is still registered
// when the server is told.
ProgmanClient::~ProgmanClient() {
    Terminate();
}

void ProgmanClient::Initiate() {
    dde::Bus& bus = DdeBus();
    // Broadcast delivers at once, so an answer sent directly reaches Receive before it returns.
    // pending_ is Initiate only for that time, and a later acknowledgement cannot set server_.
    pending_ = Pending::Initiate;
    dde::Message m;
    m.Type = dde::Kind::Initiate;
    m.From = Id();
    m.Application = bus.AddAtom("PROGMAN");
    m.Topic = bus.AddAtom("PROGMAN");
    bus.Broadcast(m);
    // Atoms count their uses: this gives back the two added above, while Receive gives back those
    // that come with an answer.
    bus.DeleteAtom(m.Application);
    bus.DeleteAtom(m.Topic);
    pending_ = Pending::None;
}

void ProgmanClient::Terminate() {
    const dde::WindowId server = server_;
    // Cleared before posting, so a second call does nothing and a Terminate sent back by the
    // server is not answered again.
    server_ = 0;
    if (server && DdeBus().IsWindow(server)) {
        dde::Message t;
        t.Type = dde::Kind::Terminate;
        t.From = Id();
        DdeBus().Post(server, t);
    }
}

void ProgmanClient::Receive(const dde::Message& m) {
    dde::Bus& bus = DdeBus();
    switch (m.Type) {
    case dde::Kind::Ack:
        // A data handle marks the answer to an execute. The block comes back with it and is freed
        // here, also when the answer arrives after the wait has run out, since pending_ is then
        // still Execute.
        if (pending_ == Pending::Execute && m.Data != 0) {
            bus.Free(m.Data);
            pending_ = Pending::None;
            refused_ = !m.Positive;
            if (focusMainDialog_)
                focusMainDialog_();
            return;
        }
        if (pending_ == Pending::Initiate && m.From != server_) {
            // The server already known answering again (a second Start
            // Install) stays; any other one is sent away.
            if (server_ != 0) {
                dde::Message t;
                t.Type = dde::Kind::Terminate;
                t.From = Id();
                bus.Post(m.From, t);
            } else {
                server_ = m.From;
            }
        }
        if (m.Application)
            bus.DeleteAtom(m.Application);
        if (m.Topic)
            bus.DeleteAtom(m.Topic);
        return;
    case dde::Kind::Terminate:
        if (m.From == server_ && server_ != 0)
            Terminate();
        return;
    case dde::Kind::Initiate:
    case dde::Kind::Execute:
        return;
    }
}

void ProgmanClient::CreateProgmanGroup(const std::vector<std::string>& itemLines,
                                       QWidget* mainDialog) {
    const InstallScript& script = app_.Script();
    // Program Manager is started only when no server is known; a conversation from an earlier call
    // is used again.
    if (server_ == 0) {
        if (const auto progman = FindFile(app_.Dos(), "PROGMAN.EXE")) {
            StartProgram(app_.Dos(), *progman);
            Initiate();
        }
    }
    if (!script.Group.empty()) {
        // One command per execute, each waiting for its acknowledgement, so
        // that one the server refuses costs only itself and can be named.
        bool posted = false;
        std::vector<std::string> refused;
        dde::Bus& bus = DdeBus();
        for (const std::string& text : ProgmanCommands(script.Group, itemLines)) {
            // A command that was not acknowledged in time leaves pending_ at Execute, so the loop
            // stops here instead of posting the next one.
            if (server_ == 0 || pending_ != Pending::None || app_.Ended())
                break;
            const dde::Handle block = bus.Alloc(text.size() + 1);
            if (block == 0)
                break;
            bus.Lock(block)->replace(0, text.size(), text);
            if (!posted)
                WaitProcessingEvents(100);
            dde::Message e;
            e.Type = dde::Kind::Execute;
            e.From = Id();
            e.Data = block;
            // Post fails when the server's window is gone. No acknowledgement will then return the
            // block, so it is freed here; once posted, it is left to Receive.
            if (app_.Ended() || !bus.Post(server_, e)) {
                WaitProcessingEvents(100);
                bus.Free(block);
                break;
            }
            // Setting this after Post is early enough: posted messages are delivered only while
            // events are processed, which first happens in the wait below.
            pending_ = Pending::Execute;
            refused_ = false;
            posted = true;
            WaitProcessingEvents(AcknowledgementWait,
                                 [this] { return pending_ != Pending::Execute || app_.Ended(); });
            if (pending_ == Pending::None && refused_)
                refused.push_back(text);
        }
        if (app_.Ended())
            return;
        if (!posted) {
            app_.Messages().Show(mainDialog, "Please Note",
                                 "I could not create the Program Manager items because\n"
                                 "Program Manager did not respond to my DDE messages ");
        } else if (!refused.empty()) {
            std::string text = "I could not create all the Program Manager items because\n"
                               "Program Manager refused my DDE commands ";
            for (const std::string& r : refused)
                text += "\n" + r;
            app_.Messages().Show(mainDialog, "Please Note", text);
        }
    }
    // Shown for scripts without a group as well, and also after one of the messages above.
    if (script.EndMessages && !app_.Ended())
        app_.Messages().Show(QApplication::activeWindow(), "INSTALL",
                             "The installation is now complete", MessageIcon::None);
}

} // namespace orv::install
