/*
 * Turns a DOS command line into a host program, its arguments and a working directory, and runs it
 * through QProcess. StartProgram and RunProgramAndWait take the same path: MapCommand resolves the
 * words against the drive map and the host's PATH, PrepareProcess sets up the process, and only
 * the way of starting differs. A command whose program is not found fails before a process is
 * made. Both waits here process the application's events between short pauses.
 */
#include "Process.h"

#include "DosPath.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace orv::install {

namespace {

bool IsExecutableFile(const QString& host) {
    const QFileInfo fi(host);
    return fi.isFile() && fi.isExecutable();
}

// The host file of a DOS program path, trying it without a DOS extension.
QString ExistingProgram(const DosSystem& dos, const std::string& dosPath) {
    QString host = dos.HostPath(dosPath);
    if (!host.isEmpty() && IsExecutableFile(host))
        return host;
    const std::string upper = DosUpper(dosPath);
    for (const char* ext : {".EXE", ".COM", ".BAT"}) {
        // The size test keeps size() - 4 from wrapping on short texts. For "C:\ORV\SETUP.EXE",
        // when no such executable exists, "C:\ORV\SETUP" is tried.
        if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ext) == 0) {
            QString bare = dos.HostPath(dosPath.substr(0, dosPath.size() - 4));
            if (!bare.isEmpty() && IsExecutableFile(bare))
                return bare;
        }
    }
    return {};
}

} // namespace

QStringList MapArguments(const DosSystem& dos, const std::vector<std::string>& words) {
    QStringList arguments;
    for (const std::string& w : words) {
        // A switch such as "/S", a relative name and "C:FILE" without its backslash all fail this
        // test and are passed on as text, as is a full path on a drive that is not mapped.
        const bool fullDos = w.size() >= 3 && w[1] == ':' && w[2] == '\\' &&
                             DosUpperChar(w[0]) >= 'A' && DosUpperChar(w[0]) <= 'Z';
        const QString mapped = fullDos ? dos.HostPath(w) : QString();
        arguments << (mapped.isEmpty() ? HostText(w) : mapped);
    }
    return arguments;
}

std::optional<HostCommand> MapCommand(const DosSystem& dos, const std::string& commandLine) {
    const std::vector<std::string> words = CommandWords(commandLine);
    if (words.empty())
        return std::nullopt;
    HostCommand cmd;
    const std::string& program = words[0];
    // A program with a directory or drive is looked for only there; the searches below are for
    // bare names.
    if (program.find_first_of("\\:") != std::string::npos) {
        cmd.Program = ExistingProgram(dos, program);
    } else {
        for (const std::string& dir : {dos.CurrentDir(), dos.WindowsDir(), dos.SystemDir()}) {
            std::string p = dir;
            if (!p.empty() && p.back() != '\\')
                p += '\\';
            cmd.Program = ExistingProgram(dos, p + program);
            if (!cmd.Program.isEmpty())
                break;
        }
        if (cmd.Program.isEmpty()) {
            QString name = HostText(program);
            // Host names differ by case, so "EDIT.EXE" is looked for as EDIT.EXE, EDIT, edit.exe
            // and edit, in this order.
            for (const QString& candidate : {name, name.toLower()}) {
                cmd.Program = QStandardPaths::findExecutable(candidate);
                if (!cmd.Program.isEmpty())
                    break;
                for (const char* ext : {".exe", ".com", ".bat"})
                    if (candidate.endsWith(ext, Qt::CaseInsensitive)) {
                        cmd.Program = QStandardPaths::findExecutable(candidate.chopped(4));
                        if (!cmd.Program.isEmpty())
                            break;
                    }
                // The break above leaves only the extension loop; without this one the next
                // candidate would overwrite the program just found.
                if (!cmd.Program.isEmpty())
                    break;
            }
        }
    }
    if (cmd.Program.isEmpty())
        return std::nullopt;
    cmd.Arguments = MapArguments(dos, {words.begin() + 1, words.end()});
    cmd.WorkingDirectory = dos.HostPath(dos.CurrentDir());
    return cmd;
}

namespace {

void PrepareProcess(QProcess& p, const HostCommand& cmd, bool hidden) {
    p.setProgram(cmd.Program);
    p.setArguments(cmd.Arguments);
    // The current DOS directory need not exist on the host. QProcess cannot start a program in a
    // missing directory, so the installer's own is inherited then.
    if (QFileInfo(cmd.WorkingDirectory).isDir())
        p.setWorkingDirectory(cmd.WorkingDirectory);
    if (hidden) {
        // The environment set here replaces the inherited one, so it starts as a full copy.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
    }
    // A program that reads its standard input gets end of file at once instead of waiting for
    // input.
    p.setStandardInputFile(QProcess::nullDevice());
}

} // namespace

bool StartProgram(const DosSystem& dos, const std::string& commandLine, bool hidden) {
    const auto cmd = MapCommand(dos, commandLine);
    if (!cmd)
        return false;
    QProcess p;
    PrepareProcess(p, *cmd, hidden);
    return p.startDetached();
}

bool RunProgramAndWait(const DosSystem& dos, const std::string& commandLine, bool hidden,
                       const std::function<bool()>& stop) {
    const auto cmd = MapCommand(dos, commandLine);
    if (!cmd)
        return false;
    QProcess p;
    PrepareProcess(p, *cmd, hidden);
    p.start();
    if (!p.waitForStarted(5000))
        return false;
    while (p.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Asked after the events, since handling one of them may be what makes the answer true.
        if (stop && stop())
            break;
        p.waitForFinished(5);
    }
    if (p.state() != QProcess::NotRunning) {
        // The installer is ending while it waits: the program ends with it.
        p.kill();
        p.waitForFinished(1000);
    }
    // True says only that the program was started: neither its exit code nor an early stop shows
    // in the result.
    return true;
}

void WaitProcessingEvents(int milliseconds, const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (true) {
        const qint64 left = milliseconds - timer.elapsed();
        if (left <= 0 || (done && done()))
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(left));
        // The pause is at most 5 ms, so that `done` is asked again soon even when no events come.
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 5)));
    }
}

} // namespace orv::install
