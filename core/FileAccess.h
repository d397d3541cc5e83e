// Opening input files and writing output files: the one place where the
// programs touch the file system for their documents.
//
// Reading: only a regular file is read; the open never blocks (a FIFO with
// no writer would hang the program) and the descriptor is close-on-exec.
//
// Writing: a file is either written completely or not at all.
//   1. A path that is a symbolic link is followed (to any depth; a loop is
//      LinkLoop), so the file the link names is the one written.
//   2. A target that exists must be a regular file (a folder is AccessDenied,
//      a device, FIFO or socket NotRegularFile) and writable by the caller;
//      both are checked before any byte is written anywhere.
//   3. The bytes go to a new temporary file beside the target, which is
//      synced and renamed over the target only once every byte is on disk;
//      an existing target's permission bits, owner and group are kept, a new
//      file gets 0666 less the umask.  On failure the temporary file is
//      removed and the target is as it was.  The temporary file has no name
//      while it is written (O_TMPFILE) and is named only for the moment
//      before the rename; it is locked while its writer lives, so a name left
//      by a writer that was killed is removed by the next write beside it.
//   4. A target with several hard links, in a folder where no temporary file
//      can be made, or whose owner or group the writer cannot give a new
//      file, is written in place (so every link sees the new content):
//        a. the old content is copied, whole, into a new backup file beside
//           the target: est.backup.rsk for est.rsk (est.backup-2.rsk, ...
//           when that is taken), else the same name in
//           $XDG_STATE_HOME/orvalis/backups (~/.local/state/...), else in
//           $TMPDIR or /tmp (readable by the writer alone); no backup, no
//           write;
//        b. the space is reserved, then the file grows by one NUL byte past
//           both its old and its new length: from here until step d it is
//           visibly incomplete (an .rsk is no whole number of records, an
//           .orv holds a NUL), and the readers refuse it;
//        c. the new bytes are written from its start and synced;
//        d. the file is cut to the new length and synced, and the backup
//           removed.
//      A failure in b to d puts the old content back the same way; only when
//      that fails too is the backup kept, and the write names it.
#pragma once

#include "FileError.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Opens `path` for reading.  On success `fd` is a blocking, close-on-exec
// descriptor of a regular file that the caller closes.
FileError OpenInputFile(const std::string& path, int& fd);

// Reads a whole file into `out` (at most `maxBytes`; a longer file gives
// RangeCheck).  Reads through OpenInputFile.
FileError ReadWholeFile(const std::string& path, std::string& out,
                        std::size_t maxBytes = 64u << 20);

enum class WriteMode {
    Replace,   // an existing regular file is replaced
    CreateNew, // anything at the path (even a dangling link) gives FileExists;
               // two writers racing for one new name: exactly one succeeds
};

// Makes `bytes` the whole content of the file at `path` as described above.
// When a failed in-place write leaves the old content in a backup file,
// `*keptBackup` (if given) names it; otherwise it is made empty.
FileError WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                         WriteMode mode = WriteMode::Replace, std::string* keptBackup = nullptr);
FileError WriteWholeFile(const std::string& path, std::string_view bytes,
                         WriteMode mode = WriteMode::Replace, std::string* keptBackup = nullptr);

// The text of a failed write for the user: the error's text with what the
// path shows of its cause when `path` is given (DescribeFileError), and where
// the old content was kept when a backup was left ("...; the previous content
// is kept in PATH").
std::string WriteFailureText(FileError error, const std::string& keptBackup,
                             const std::string& path = std::string());

// The error's text (FileErrorText) and, for the errors whose text says
// little, what the path shows of the cause: "File access denied: PATH is a
// folder, not a file", "...: the file system is read-only", "...: you may not
// write this file", "...: you may not create files in the folder DIR";
// "Path not found: the folder DIR does not exist"; "Not a regular file (a
// device, pipe or socket)" as it is.
std::string DescribeFileError(FileError error, const std::string& path, bool writing);

// The backup files an interrupted in-place write of `path` may have left
// (those that exist, in the places step 4a uses), for a reader's message.
std::vector<std::string> LeftBackupsOf(const std::string& path);

// The same file (device and inode, links followed), or for a path that does
// not exist yet the folder it would be made in and its name: two paths with
// equal identities name one file.  Empty `Name` for an existing file.
struct FileIdentity {
    unsigned long long Device = 0, Inode = 0;
    std::string Name;
    bool Valid = false; // false: the folder on the way cannot be looked at
    bool Exists = false;
    bool operator==(const FileIdentity& o) const {
        return Valid && o.Valid && Device == o.Device && Inode == o.Inode && Name == o.Name;
    }
};
FileIdentity IdentityOf(const std::string& path);

// A new, empty folder beside `besidePath` (".NAME.XXXXXX.tmp" in its
// folder), locked while the object lives and removed with everything in it
// when the object goes; one left by a process that was killed is removed by
// the next one made beside the same path.  For a set of files that must
// appear together.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& besidePath);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    FileError Error() const { return error_; }
    const std::string& Path() const { return path_; }
    // Keeps the folder (it was moved into place): it is no longer removed.
    void Release() { path_.clear(); }

private:
    std::string path_;
    int fd_ = -1;
    FileError error_ = FileError::DiskWrite;
};

// Removes a folder and everything in it (links are removed, not followed).
void RemoveFolderTree(const std::string& path);

} // namespace orv
