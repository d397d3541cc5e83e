/*
 * Maps DOS drives and paths onto host directories and carries out file operations there with DOS
 * rules. A path given by a caller is first made full by FullPath, using the current directory,
 * then DriveMap::HostPath walks it one component at a time, matching existing entries in any case.
 * DosPathOf goes the other way. An empty string stands for a path that cannot be mapped, and the
 * operations treat it as failure. Results from stat are translated into DOS attributes, sizes and
 * packed times in one place, StatNamed.
 */
#include "DosSystem.h"

#include "DosPath.h"
#include "core/Text.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace orv::install {

QString HostText(const std::string& dos) {
    return QString::fromStdString(Cp1252ToUtf8(dos));
}
std::string DosText(const QString& host) {
    return Utf8ToCp1252(host.toStdString());
}

namespace {

int DriveIndex(char letter) {
    const char u = DosUpperChar(letter);
    return (u >= 'A' && u <= 'Z') ? u - 'A' : -1;
}

QString CleanRoot(const QString& host) {
    // The absolute, cleaned form has no trailing slash except for "/" itself; the prefix tests in
    // DosPathOf depend on that.
    QString clean = QDir::cleanPath(QDir(host).absolutePath());
    return clean;
}

// Splits a full DOS path "X:\A\B" into its components after the root.
std::vector<std::string> Components(const std::string& full) {
    std::vector<std::string> parts;
    std::string piece;
    // Starts after "X:\" and runs one step past the end, so that the last component is stored too.
    // Empty components from doubled backslashes are dropped.
    for (std::size_t i = 3; i <= full.size(); ++i) {
        if (i == full.size() || full[i] == '\\') {
            if (!piece.empty())
                parts.push_back(piece);
            piece.clear();
        } else {
            piece += full[i];
        }
    }
    return parts;
}

// The host path of `want` in the host directory: an existing entry of that
// name in any case, else the name as given.
QString ChildPath(const QString& host, const QString& want) {
    QString chosen = want;
    QDir dir(host);
    // An exact match wins; only without one is the directory searched, and the first entry in name
    // order is taken. A name that is not found comes back unchanged, so the result can also be
    // used to create it.
    if (!QFileInfo::exists(dir.filePath(want))) {
        const QStringList entries = dir.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& e : entries)
            if (e.compare(want, Qt::CaseInsensitive) == 0) {
                chosen = e;
                break;
            }
    }
    // The host root already ends in a slash and must not get a second one.
    return host.endsWith('/') ? host + chosen : host + '/' + chosen;
}

} // namespace

DriveMap DriveMap::FromEnvironment() {
    DriveMap map;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + "/.local/share";
    map.SetDrive('C', data + "/quillset/drive_c");
    map.SetDrive('Z', "/");
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QByteArray name = QByteArray("QUILLSET_DRIVE_") + c;
        // Set but empty differs from unset: an empty QUILLSET_DRIVE_Z removes drive Z, while an
        // unset one keeps the default. The loop runs after the defaults so that it can override
        // them.
        if (qEnvironmentVariableIsSet(name.constData())) {
            const QString value = qEnvironmentVariable(name.constData());
            if (value.isEmpty())
                map.ClearDrive(c);
            else
                map.SetDrive(c, value);
        }
    }
    return map;
}

void DriveMap::SetDrive(char letter, const QString& hostRoot) {
    const int i = DriveIndex(letter);
    if (i >= 0)
        roots_[static_cast<std::size_t>(i)] = CleanRoot(hostRoot);
}

void DriveMap::ClearDrive(char letter) {
    const int i = DriveIndex(letter);
    if (i >= 0)
        roots_[static_cast<std::size_t>(i)].clear();
}

QString DriveMap::Root(char letter) const {
    const int i = DriveIndex(letter);
    return i >= 0 ? roots_[static_cast<std::size_t>(i)] : QString();
}

QString DriveMap::HostPath(const std::string& full) const {
    // Only full paths are accepted, because Components skips the first three characters unseen.
    if (full.size() < 3 || full[1] != ':' || full[2] != '\\')
        return {};
    QString host = Root(full[0]);
    if (host.isEmpty())
        return {};
    // Each step needs the real host name of the one before: C:\ORV\DATA finds orv/Data below the
    // drive's root if those entries exist.
    for (const std::string& part : Components(full))
        host = ChildPath(host, HostText(part));
    return host;
}

std::string DriveMap::DosPathOf(const QString& hostPath) const {
    const QString clean = CleanRoot(hostPath);
    int best = -1;
    int bestLength = -1;
    for (int i = 0; i < 26; ++i) {
        const QString& r = roots_[static_cast<std::size_t>(i)];
        if (r.isEmpty())
            continue;
        // The added slash keeps /home/ab from counting as inside /home/a. "/" is tested apart
        // because it already ends in one.
        const bool inside = clean == r || r == "/" || clean.startsWith(r + '/');
        // The longest root wins, so a file below the default C: directory gets a C: path although
        // Z: covers it too. On equal roots the earlier letter stays.
        if (inside && r.size() > bestLength) {
            best = i;
            bestLength = static_cast<int>(r.size());
        }
    }
    if (best < 0)
        return {};
    const QString& r = roots_[static_cast<std::size_t>(best)];
    // Skips the root and the slash after it: with root /data, /data/orv/a leaves orv/a. For "/"
    // the root is itself the slash.
    QString rest = clean.mid(r == "/" ? 1 : r.size() + 1);
    if (clean == r)
        rest.clear();
    rest.replace('/', '\\');
    std::string out;
    out += static_cast<char>('A' + best);
    out += ":\\";
    out += DosText(rest);
    return out;
}

DosSystem::DosSystem(DriveMap map) : map_(std::move(map)) {
    current_ = map_.DosPathOf(QDir::currentPath());
    // current_ must always begin with "X:\", since FullPath reads its first letter and first three
    // characters unchecked.
    if (current_.empty())
        current_ = "C:\\";
    current_ = DosUpper(current_);
}

void DosSystem::SetWindowsDirs(const std::string& windowsDir, const std::string& systemDir) {
    windowsDir_ = windowsDir;
    systemDir_ = systemDir;
}

// Resolves the input against a base, either the current directory or a drive's root, then applies
// its components one by one. With C:\ORV current, "..\A.\B" gives C:\A\B, and "D:X" gives D:\X.
// Empty input gives the current directory; a drive that is not a letter gives an empty string. The
// disk is not consulted.
std::string DosSystem::FullPath(const std::string& input) const {
    std::string path = input;
    std::replace(path.begin(), path.end(), '/', '\\');
    std::string base;
    std::string rest;
    if (path.size() >= 2 && path[1] == ':') {
        const char drive = DosUpperChar(path[0]);
        if (drive < 'A' || drive > 'Z')
            return {};
        rest = path.substr(2);
        // A drive's current directory is known only for the current drive;
        // any other starts at its root.
        const bool relativeToCurrent =
            (rest.empty() || rest[0] != '\\') && DosUpperChar(current_[0]) == drive;
        base = relativeToCurrent ? current_ : std::string(1, drive) + ":\\";
    } else if (!path.empty() && path[0] == '\\') {
        base = current_.substr(0, 3);
        rest = path;
    } else {
        base = current_;
        rest = path;
    }
    std::vector<std::string> parts = Components(base);
    std::string piece;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || rest[i] == '\\') {
            // Trimmed before the tests below, so a component of blanks or of three dots becomes
            // empty and is skipped.
            piece = DosNameWithoutTrailer(piece);
            if (piece == "..") {
                // At the root ".." has nothing to remove and is ignored.
                if (!parts.empty())
                    parts.pop_back();
            } else if (!piece.empty() && piece != ".") {
                parts.push_back(piece);
            }
            piece.clear();
        } else {
            piece += rest[i];
        }
    }
    // Only a bare root ends in a backslash; FindFiles relies on this when it splits at the last
    // one.
    std::string full = base.substr(0, 3);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            full += '\\';
        full += parts[i];
    }
    return full;
}

bool DosSystem::ChangeDir(const std::string& path) {
    const std::string full = FullPath(path);
    if (full.empty())
        return false;
    // The target is checked before current_ changes, so a failed call leaves the old directory in
    // force.
    const QString host = map_.HostPath(full);
    if (host.isEmpty() || !QFileInfo(host).isDir())
        return false;
    current_ = DosUpper(full);
    return true;
}

bool DosSystem::MakeDir(const std::string& path) {
    const QString host = HostPath(path);
    if (host.isEmpty() || QFileInfo::exists(host))
        return false;
    // mkdir makes one level and needs an existing parent. MakePath creates the missing parents and
    // also succeeds when the directory is already there.
    return QDir().mkdir(host);
}

bool DosSystem::MakePath(const std::string& path) {
    const QString host = HostPath(path);
    return !host.isEmpty() && QDir().mkpath(host);
}

std::optional<unsigned> DosSystem::Attributes(const std::string& path) const {
    const auto st = Stat(path);
    if (!st)
        return std::nullopt;
    return st->Attributes;
}

namespace {

std::optional<FoundFile> StatNamed(const QString& host, const QString& name) {
    struct stat st {};
    // stat follows symbolic links, so a link gets its target's attributes and a dangling one
    // counts as not found.
    if (::stat(host.toLocal8Bit().constData(), &st) != 0)
        return std::nullopt;
    FoundFile f;
    f.Name = DosText(name);
    f.HostName = name;
    if (S_ISDIR(st.st_mode))
        f.Attributes |= AttrDirectory;
    else if (S_ISREG(st.st_mode))
        f.Attributes |= AttrArchive;
    else
        f.Attributes |= AttrSystem;
    if (name.startsWith('.'))
        f.Attributes |= AttrHidden;
    // The owner's write bit alone decides, whoever runs the program.
    if (!(st.st_mode & S_IWUSR))
        f.Attributes |= AttrReadOnly;
    f.Size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
    f.Time = PackDosDateTime(QDateTime::fromSecsSinceEpoch(st.st_mtime));
    return f;
}

} // namespace

std::optional<FoundFile> DosSystem::Stat(const std::string& path) const {
    return StatHost(HostPath(path));
}

std::optional<FoundFile> DosSystem::StatHost(const QString& host) {
    if (host.isEmpty())
        return std::nullopt;
    return StatNamed(host, QFileInfo(host).fileName());
}

QString DosSystem::HostPathIn(const std::string& directory, const QString& hostName) const {
    // The name is already host text and goes in unconverted, so characters without a Windows-1252
    // form are kept.
    const QString dir = HostPath(directory);
    return dir.isEmpty() ? QString() : ChildPath(dir, hostName);
}

bool DosSystem::SetAttributes(const std::string& path, unsigned attributes) {
    const QString host = HostPath(path);
    struct stat st {};
    if (host.isEmpty() || ::stat(host.toLocal8Bit().constData(), &st) != 0)
        return false;
    // Drops the file type bits, which chmod does not take.
    mode_t mode = st.st_mode & 07777;
    // Read-only clears all three write bits, but removing it restores the owner's alone: 0664
    // becomes 0444, then 0644. The other attribute bits have no effect here.
    if (attributes & AttrReadOnly)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    return ::chmod(host.toLocal8Bit().constData(), mode) == 0;
}

bool DosSystem::Delete(const std::string& path) {
    const auto st = Stat(path);
    // The host would let a read-only file be removed if its directory is writable, so the DOS
    // refusal is made here.
    if (!st || (st->Attributes & (AttrDirectory | AttrReadOnly)))
        return false;
    return QFile::remove(HostPath(path));
}

bool DosSystem::Rename(const std::string& from, const std::string& to) {
    const QString a = HostPath(from);
    const QString b = HostPath(to);
    // rename() would silently replace an existing target file, so an existing target is refused
    // first.
    if (a.isEmpty() || b.isEmpty() || !QFileInfo::exists(a) || QFileInfo::exists(b))
        return false;
    return std::rename(a.toLocal8Bit().constData(), b.toLocal8Bit().constData()) == 0;
}

std::vector<FoundFile> DosSystem::FindFiles(const std::string& pattern, unsigned attributes) const {
    std::vector<FoundFile> found;
    const std::string full = FullPath(pattern);
    // The shortest usable pattern is like "C:\A"; a bare root has no name part to match.
    if (full.size() < 4)
        return found;
    const auto slash = full.rfind('\\');
    // Directly below the root the backslash must stay, as HostPath rejects "C:". So "C:\*.TXT"
    // splits into "C:\" and "*.TXT", and "C:\ORV\*.*" into "C:\ORV" and "*.*".
    const std::string dirPart = full.substr(0, slash == 2 ? 3 : slash);
    const std::string namePart = full.substr(slash + 1);
    const QString hostDir = map_.HostPath(dirPart);
    if (hostDir.isEmpty() || namePart.empty())
        return found;
    QDir dir(hostDir);
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries) {
        const std::string name = DosText(e);
        if (!DosWildcardMatch(namePart, name))
            continue;
        auto f = StatNamed(dir.filePath(e), e);
        // An entry may vanish between listing and stat; it is skipped.
        if (!f)
            continue;
        const unsigned special = f->Attributes & (AttrHidden | AttrSystem | AttrDirectory);
        // Hidden, system and directory entries appear only if the caller asked for each such bit
        // they carry: a hidden directory needs both. Read-only and archive never exclude a file.
        if ((special & ~attributes) != 0)
            continue;
        found.push_back(*f);
    }
    return found;
}

namespace {

std::int64_t FreeBytesAt(const QString& host) {
    struct statvfs vs {};
    if (::statvfs(host.toLocal8Bit().constData(), &vs) != 0)
        return 0;
    // Widened before multiplying, so large disks do not overflow. f_bavail counts the blocks open
    // to ordinary users, without the reserved ones.
    return static_cast<std::int64_t>(vs.f_bavail) * static_cast<std::int64_t>(vs.f_frsize);
}

} // namespace

std::int64_t DosSystem::DiskFree(char drive) const {
    const QString root = map_.Root(drive);
    return root.isEmpty() ? 0 : FreeBytesAt(root);
}

std::int64_t DosSystem::FreeSpaceFor(const std::string& path) const {
    QString host = HostPath(path);
    if (host.isEmpty())
        return 0;
    // The file system that will hold the path: that of its deepest part
    // that exists (a mount point below the drive's root counts).
    while (!QFileInfo::exists(host) && host != "/") {
        const QString up = QFileInfo(host).path();
        if (up == host)
            break;
        host = up;
    }
    return FreeBytesAt(host);
}

std::string TemporaryDirFromEnvironment(const DriveMap& map) {
    // TEMP is preferred to TMP. A value starting with '/' is a host path and must lie on a mapped
    // drive, else the next variable is tried; other text is taken as a DOS path unchecked.
    for (const char* name : {"TEMP", "TMP"}) {
        const QString value = qEnvironmentVariable(name);
        if (value.isEmpty())
            continue;
        if (value.startsWith('/')) {
            std::string dos = map.DosPathOf(value);
            if (!dos.empty())
                return dos;
            continue;
        }
        return DosText(value);
    }
    return "C:\\TEMP";
}

} // namespace orv::install
