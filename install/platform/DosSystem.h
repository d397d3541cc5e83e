// The DOS and Windows file services the installer uses, on top of a drive
// map that turns each drive letter into a host directory.
//
// Environment: QUILLSET_DRIVE_A ... QUILLSET_DRIVE_Z name the host directory
// of a drive.  Without them, C: is $XDG_DATA_HOME/quillset/drive_c (created
// when missing) and Z: is the host's root directory, so every host path has
// a DOS name.  Names are resolved case-insensitively against what exists;
// a name that does not exist yet keeps the case it was given.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::install {

enum DosAttribute : unsigned {
    AttrReadOnly = 0x01,
    AttrHidden = 0x02,
    AttrSystem = 0x04,
    AttrDirectory = 0x10,
    AttrArchive = 0x20,
};

struct FoundFile {
    std::string Name; // as the host spells it, in Windows-1252 ('?' for what it lacks)
    QString HostName; // as the host spells it, exactly
    unsigned Attributes = 0;
    std::int64_t Size = 0;
    std::uint32_t Time = 0; // packed DOS date and time
};

class DriveMap {
public:
    // Drives from the environment and the defaults above.
    static DriveMap FromEnvironment();

    void SetDrive(char letter, const QString& hostRoot);
    void ClearDrive(char letter);
    // The host directory of a drive, empty when it is not mapped.
    QString Root(char letter) const;

    // Host path of a full DOS path ("X:\..."); empty when the drive is not
    // mapped or the text is no full path.
    QString HostPath(const std::string& fullDosPath) const;
    // DOS path of a host path: the drive whose root is the longest prefix;
    // empty when none.
    std::string DosPathOf(const QString& hostPath) const;

private:
    std::array<QString, 26> roots_;
};

class DosSystem {
public:
    explicit DosSystem(DriveMap map);

    const DriveMap& Drives() const { return map_; }
    DriveMap& Drives() { return map_; }

    // A path made full against the current directory, "." and ".." removed
    // and trailing blanks and dots cut from each name ("C:\TRAIL  \A." is
    // "C:\TRAIL\A"); empty when it names no drive that can be resolved.
    std::string FullPath(const std::string& path) const;
    QString HostPath(const std::string& path) const { return map_.HostPath(FullPath(path)); }
    // The host path of a file of a DOS directory given by its host name
    // (which may hold characters Windows-1252 lacks), matched without
    // regard to case against what exists; empty when the directory has no
    // host path.
    QString HostPathIn(const std::string& directory, const QString& hostName) const;

    std::string CurrentDir() const { return current_; }
    bool ChangeDir(const std::string& path);
    bool MakeDir(const std::string& path);                       // one level
    bool MakePath(const std::string& path);                      // every level
    bool Delete(const std::string& path);                        // a file; fails when read-only
    bool Rename(const std::string& from, const std::string& to); // fails when `to` exists

    // Attributes of a file or directory, none when it does not exist.
    // Hidden: a name beginning with '.'; system: anything but a regular file
    // or directory (devices, sockets, pipes); read-only: no write permission
    // for the owner; archive: every regular file.
    std::optional<unsigned> Attributes(const std::string& path) const;
    bool SetAttributes(const std::string& path, unsigned attributes);
    std::optional<FoundFile> Stat(const std::string& path) const;
    static std::optional<FoundFile> StatHost(const QString& hostPath);

    // Find first / find next in one call: the files of the pattern's
    // directory that match its name part, sorted by name.  Hidden, system and
    // directory entries are found only when `attributes` names them.
    std::vector<FoundFile> FindFiles(const std::string& pattern, unsigned attributes) const;

    // Free bytes on a drive (letter in any case); 0 for a drive not mapped.
    std::int64_t DiskFree(char drive) const;
    // Free bytes on the file system that holds a path, measured at its
    // deepest existing ancestor; 0 when its drive is not mapped.
    std::int64_t FreeSpaceFor(const std::string& path) const;

    // The Windows and system directories ("C:\WINDOWS", "C:\WINDOWS\SYSTEM",
    // created when the installer starts) and the temporary directory.
    std::string WindowsDir() const { return windowsDir_; }
    std::string SystemDir() const { return systemDir_; }
    void SetWindowsDirs(const std::string& windowsDir, const std::string& systemDir);

private:
    DriveMap map_;
    std::string current_;
    std::string windowsDir_ = "C:\\WINDOWS";
    std::string systemDir_ = "C:\\WINDOWS\\SYSTEM";
};

// The temporary directory: TEMP, else TMP, else "C:\TEMP"; a host path in
// the variable ("/tmp") is given its DOS name.
std::string TemporaryDirFromEnvironment(const DriveMap& map);

// Host text of DOS bytes and back (Windows-1252 <-> UTF-8).
QString HostText(const std::string& dos);
std::string DosText(const QString& host);

} // namespace orv::install
