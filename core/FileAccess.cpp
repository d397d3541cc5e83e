#include "FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace orv {
namespace {

// As many links as the kernel follows in one path (its SYMLOOP_MAX).
constexpr int kMaxLinkHops = 40;

// A descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes; the error of close() (a delayed write error) as a FileError.
    FileError Close() {
        const int fd = Release();
        if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
            return FileErrorFromErrno(errno, true);
        return FileError::None;
    }
    void Reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows the symbolic links that the last component of `path` names (the
// folders on the way are resolved by the kernel when the file is used).
FileError resolveLinks(const std::string& path, std::string& resolved) {
    resolved = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(resolved.c_str(), &st) != 0) {
            // A link to a file not yet made names the file to create.
            return errno == ENOENT ? FileError::None : FileErrorFromErrno(errno, true);
        }
        if (!S_ISLNK(st.st_mode))
            return FileError::None;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(resolved.c_str(), target.data(), target.size());
        if (n < 0)
            return FileErrorFromErrno(errno, true);
        target.resize(static_cast<std::size_t>(n));
        if (target.empty())
            return FileError::PathNotFound;
        resolved = target.front() == '/' ? target : directoryOf(resolved) + "/" + target;
    }
    return FileError::LinkLoop;
}

// The process's umask, read without changing it (changing it, even for a
// moment, would give files another thread creates meanwhile the wrong mode).
mode_t currentUmask() {
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found)
            return static_cast<mode_t>(mask & 0777);
    }
    return 022; // the usual default, where the kernel does not say
}

FileError writeAll(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                   offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return FileErrorFromErrno(errno, true);
        }
        if (n == 0)
            return FileError::DiskFull;
        done += static_cast<std::size_t>(n);
    }
    return FileError::None;
}

// Whether `size` bytes can be written to the open file: within the file-size
// limit, and (where the file system can reserve space) the space reserved.
FileError ensureRoomFor(int fd, std::size_t size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur)
        return FileError::DiskFull;
    if (size == 0)
        return FileError::None;
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0) {
        const int e = errno;
        if (e != EOPNOTSUPP && e != ENOSYS && e != EINVAL)
            return FileErrorFromErrno(e, true);
    }
    return FileError::None;
}

void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The suffix of a temporary file's name: ".NAME.XXXXXX.tmp".
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempRandomChars = 6;

std::string tempPrefix(const std::string& name) {
    std::string n = name;
    if (n.size() > 200)
        n.resize(200); // room for the rest within a file name's limit
    return "." + n + ".";
}

std::string randomChars() {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char raw[kTempRandomChars] = {};
    if (::getrandom(raw, sizeof raw, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof raw)) {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        std::uint64_t x = static_cast<std::uint64_t>(t.tv_nsec) ^
                          (static_cast<std::uint64_t>(::getpid()) << 32) ^
                          reinterpret_cast<std::uintptr_t>(&t);
        for (unsigned char& c : raw) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            c = static_cast<unsigned char>(x >> 56);
        }
    }
    std::string s;
    for (unsigned char c : raw)
        s += kChars[c % (sizeof kChars - 1)];
    return s;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files (or folders) named PREFIX + 6 characters +
// SUFFIX in `dir` that no living writer holds locked: what a writer that was
// killed left behind.
void sweepStale(const std::string& dir, const std::string& prefix, std::string_view suffix) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr)
        return;
    while (const dirent* entry = ::readdir(d)) {
        const std::string_view n(entry->d_name);
        if (n.size() != prefix.size() + kTempRandomChars + suffix.size() ||
            n.substr(0, prefix.size()) != prefix || n.substr(n.size() - suffix.size()) != suffix)
            continue;
        const std::string path = dir + "/" + std::string(n);
        Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {}, now {};
        if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 ||
            !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) ||
            ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::lstat(path.c_str(), &now) != 0 || !sameFile(st, now))
            continue;
        if (S_ISDIR(st.st_mode))
            RemoveFolderTree(path);
        else
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

// A new temporary file in `dir` for writing, locked for as long as it is
// open.  Where the file system allows, it has no name (`named` stays empty);
// otherwise it is made as PREFIX + random + ".tmp" and `named` is its path.
FileError createTemp(const std::string& dir, const std::string& prefix, Fd& fd,
                     std::string& named) {
    named.clear();
    fd.Reset(::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd.Valid()) {
        ::flock(fd.Get(), LOCK_EX);
        return FileError::None;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOSYS)
        return FileErrorFromErrno(errno, true);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = dir + "/" + prefix + randomChars() + std::string(kTempSuffix);
        fd.Reset(::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.Valid()) {
            if (errno == EEXIST)
                continue;
            return FileErrorFromErrno(errno, true);
        }
        ::flock(fd.Get(), LOCK_EX);
        // A sweeper may have taken the name before the lock was held.
        struct stat mine {}, there {};
        if (::fstat(fd.Get(), &mine) == 0 && ::lstat(path.c_str(), &there) == 0 &&
            sameFile(mine, there)) {
            named = path;
            return FileError::None;
        }
    }
    return FileError::DiskWrite;
}

// Gives a nameless temporary file the name `path`; EEXIST when it is taken.
int linkNameless(int fd, const std::string& path) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Puts the finished temporary file at `target`; for a new file, never over
// one that appeared meanwhile.
FileError moveIntoPlace(int fd, const std::string& named, const std::string& dir,
                        const std::string& prefix, const std::string& target, WriteMode mode) {
    std::string temp = named;
    if (temp.empty()) {
        if (mode == WriteMode::CreateNew) {
            const int e = linkNameless(fd, target);
            return e == 0 ? FileError::None : FileErrorFromErrno(e, true);
        }
        for (int attempt = 0;; ++attempt) {
            temp = dir + "/" + prefix + randomChars() + std::string(kTempSuffix);
            const int e = linkNameless(fd, temp);
            if (e == 0)
                break;
            if (e != EEXIST || attempt == 100)
                return FileErrorFromErrno(e, true);
        }
    }
    FileError result = FileError::None;
    if (mode == WriteMode::Replace) {
        if (::rename(temp.c_str(), target.c_str()) != 0)
            result = FileErrorFromErrno(errno, true);
    } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) !=
               0) {
        if (errno != EINVAL && errno != ENOSYS) {
            result = FileErrorFromErrno(errno, true);
        } else if (::link(temp.c_str(), target.c_str()) != 0) {
            // A file system without the no-replace rename: a hard link
            // fails just as surely when the name is taken.
            result = FileErrorFromErrno(errno, true);
        } else {
            ::unlink(temp.c_str());
        }
    }
    if (result != FileError::None)
        ::unlink(temp.c_str());
    return result;
}

// The folder for backups that cannot be made beside their file.
std::string stateBackupFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state != nullptr && state[0] == '/')
        base = state;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        base = std::string(home) + "/.local/state";
    else
        return std::string();
    return base + "/orvalis/backups";
}

// The last place for a backup: $TMPDIR, else /tmp.
std::string temporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp");
}

bool makeFolders(const std::string& path) {
    std::size_t pos = 1;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// NAME.backup.EXT, NAME.backup-2.EXT, ...: a backup keeps its file's
// extension, so that it opens as what it is.
std::string backupName(const std::string& name, int number) {
    const std::size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    return stem + (number == 0 ? ".backup" : ".backup-" + std::to_string(number + 1)) + extension;
}

constexpr int kMaxBackupNumber = 99;

// Copies `bytes` into a new backup file of `target` (step 4a).
FileError makeBackup(const std::string& target, std::span<const std::uint8_t> bytes, mode_t mode,
                     std::string& backup) {
    const std::string name = nameOf(target);
    const std::string folders[3] = {directoryOf(target), stateBackupFolder(), temporaryFolder()};
    FileError last = FileError::AccessDenied;
    for (int f = 0; f < 3; ++f) {
        if (folders[f].empty() || (f == 1 && !makeFolders(folders[f])))
            continue;
        for (int number = 0; number <= kMaxBackupNumber; ++number) {
            const std::string path = folders[f] + "/" + backupName(name, number);
            const FileError e = WriteWholeFile(path, bytes, WriteMode::CreateNew);
            if (e == FileError::None) {
                // Beside the file, for the file's own readers; elsewhere
                // for the writer alone.
                ::chmod(path.c_str(), f == 0 ? mode & 0666 : mode & 0600);
                backup = path;
                return FileError::None;
            }
            last = e;
            if (e != FileError::FileExists)
                break;
        }
    }
    return last;
}

FileError readAllAt(int fd, std::vector<std::uint8_t>& out) {
    out.clear();
    std::uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(out.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return FileErrorFromErrno(errno, false);
        }
        if (n == 0)
            return FileError::None;
        out.insert(out.end(), buf, buf + n);
    }
}

// Steps 4b to 4d on an open file.  The file first grows by a NUL byte past
// both its old and its new end, so that from the first change on it is
// visibly incomplete; only the last cut makes it whole again.
FileError rewriteInPlace(int fd, std::span<const std::uint8_t> bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return FileErrorFromErrno(errno, true);
    const auto size = static_cast<off_t>(bytes.size());
    const off_t marked = std::max(st.st_size, size) + 1;
    FileError e = ensureRoomFor(fd, static_cast<std::size_t>(marked));
    if (e == FileError::None && ::ftruncate(fd, marked) != 0)
        e = FileErrorFromErrno(errno, true);
    if (e == FileError::None && ::fdatasync(fd) != 0)
        e = FileErrorFromErrno(errno, true);
    if (e == FileError::None)
        e = writeAll(fd, bytes, 0);
    if (e == FileError::None && ::fdatasync(fd) != 0)
        e = FileErrorFromErrno(errno, true);
    if (e == FileError::None && ::ftruncate(fd, size) != 0)
        e = FileErrorFromErrno(errno, true);
    if (e == FileError::None && ::fsync(fd) != 0)
        e = FileErrorFromErrno(errno, true);
    return e;
}

// Step 4: the target rewritten in place, its old content kept in a backup
// until the new one is complete.
FileError writeInPlace(Fd& fd, const std::string& target, mode_t mode,
                       std::span<const std::uint8_t> bytes, std::string* keptBackup) {
    Fd reader(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!reader.Valid())
        return FileErrorFromErrno(errno, false);
    std::vector<std::uint8_t> old;
    FileError e = readAllAt(reader.Get(), old);
    reader.Reset();
    if (e != FileError::None)
        return e;
    // Without room for the new bytes nothing is touched, not even a backup made.
    e = ensureRoomFor(fd.Get(), std::max(old.size(), bytes.size()) + 1);
    if (e != FileError::None)
        return e;
    std::string backup;
    e = makeBackup(target, old, mode, backup);
    if (e != FileError::None)
        return e;
    e = rewriteInPlace(fd.Get(), bytes);
    if (e != FileError::None) {
        if (rewriteInPlace(fd.Get(), old) != FileError::None) {
            if (keptBackup != nullptr)
                *keptBackup = backup;
            fd.Reset();
            return e;
        }
    }
    const FileError closed = fd.Close();
    ::unlink(backup.c_str());
    return e != FileError::None ? e : closed;
}

} // namespace

void RemoveFolderTree(const std::string& path) {
    DIR* d = ::opendir(path.c_str());
    if (d != nullptr) {
        while (const dirent* entry = ::readdir(d)) {
            const std::string_view n(entry->d_name);
            if (n == "." || n == "..")
                continue;
            const std::string child = path + "/" + std::string(n);
            struct stat st {};
            if (::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                RemoveFolderTree(child);
            else
                ::unlink(child.c_str());
        }
        ::closedir(d);
    }
    ::rmdir(path.c_str());
}

TemporaryFolder::TemporaryFolder(const std::string& besidePath) {
    const std::string dir = directoryOf(besidePath);
    const std::string prefix = tempPrefix(nameOf(besidePath));
    sweepStale(dir, prefix, kTempSuffix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = dir + "/" + prefix + randomChars() + std::string(kTempSuffix);
        if (::mkdir(path.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            error_ = FileErrorFromErrno(errno, true);
            return;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            error_ = FileErrorFromErrno(errno, true);
            ::rmdir(path.c_str());
            return;
        }
        ::flock(fd, LOCK_EX);
        struct stat mine {}, there {};
        if (::fstat(fd, &mine) == 0 && ::lstat(path.c_str(), &there) == 0 &&
            sameFile(mine, there)) {
            fd_ = fd;
            path_ = path;
            error_ = FileError::None;
            return;
        }
        ::close(fd);
    }
    error_ = FileError::DiskWrite;
}

TemporaryFolder::~TemporaryFolder() {
    if (!path_.empty())
        RemoveFolderTree(path_);
    if (fd_ >= 0)
        ::close(fd_);
}

FileError OpenInputFile(const std::string& path, int& fd) {
    fd = -1;
    Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.Valid())
        return FileErrorFromErrno(errno, false);
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0)
        return FileErrorFromErrno(errno, false);
    if (S_ISDIR(st.st_mode))
        return FileError::AccessDenied;
    if (!S_ISREG(st.st_mode))
        return FileError::NotRegularFile;
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return FileErrorFromErrno(errno, false);
    fd = file.Release();
    return FileError::None;
}

FileError ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    int raw = -1;
    const FileError opened = OpenInputFile(path, raw);
    if (opened != FileError::None)
        return opened;
    Fd fd(raw);
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            out.clear();
            return FileErrorFromErrno(errno, false);
        }
        if (n == 0)
            break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            out.clear();
            return FileError::RangeCheck;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    return FileError::None;
}

FileError WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                         WriteMode mode, std::string* keptBackup) {
    if (keptBackup != nullptr)
        keptBackup->clear();
    if (path.empty())
        return FileError::PathNotFound;
    std::string target = path;
    if (mode == WriteMode::Replace) {
        const FileError e = resolveLinks(path, target);
        if (e != FileError::None)
            return e;
    }

    // What is there now, checked before anything is written.
    struct stat old {};
    bool exists = false;
    if (::lstat(target.c_str(), &old) == 0)
        exists = true;
    else if (errno != ENOENT)
        return FileErrorFromErrno(errno, true);
    Fd existing;
    if (exists) {
        if (mode == WriteMode::CreateNew)
            return FileError::FileExists;
        if (S_ISDIR(old.st_mode))
            return FileError::AccessDenied;
        if (!S_ISREG(old.st_mode))
            return FileError::NotRegularFile;
        // Opening for writing (without truncating) asks the system whether
        // the caller may write the file.
        existing.Reset(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!existing.Valid())
            return FileErrorFromErrno(errno, true);
        if (::fstat(existing.Get(), &old) != 0)
            return FileErrorFromErrno(errno, true);
        if (!S_ISREG(old.st_mode))
            return FileError::NotRegularFile;
        if (old.st_nlink > 1)
            return writeInPlace(existing, target, old.st_mode, bytes, keptBackup);
    }

    const std::string dir = directoryOf(target);
    const std::string prefix = tempPrefix(nameOf(target));
    sweepStale(dir, prefix, kTempSuffix);
    Fd fd;
    std::string named;
    const FileError created = createTemp(dir, prefix, fd, named);
    if (created != FileError::None) {
        if (exists)
            return writeInPlace(existing, target, old.st_mode, bytes, keptBackup);
        return created;
    }
    if (exists) {
        // A new file would belong to the writer: where the old owner and
        // group cannot be kept, the file is rewritten in place instead.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd.Get(), old.st_uid, old.st_gid) != 0) {
            fd.Reset();
            if (!named.empty())
                ::unlink(named.c_str());
            return writeInPlace(existing, target, old.st_mode, bytes, keptBackup);
        }
        existing.Reset();
        ::fchmod(fd.Get(), old.st_mode & 0777);
    } else {
        ::fchmod(fd.Get(), 0666 & ~currentUmask());
    }
    FileError e = writeAll(fd.Get(), bytes, 0);
    if (e == FileError::None && ::fsync(fd.Get()) != 0)
        e = FileErrorFromErrno(errno, true);
    if (e == FileError::None)
        e = moveIntoPlace(fd.Get(), named, dir, prefix, target, mode);
    else if (!named.empty())
        ::unlink(named.c_str());
    const FileError closed = fd.Close();
    if (e != FileError::None)
        return e;
    syncDirectory(dir);
    return closed;
}

FileError WriteWholeFile(const std::string& path, std::string_view bytes, WriteMode mode,
                         std::string* keptBackup) {
    return WriteWholeFile(
        path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), mode,
        keptBackup);
}

std::string DescribeFileError(FileError error, const std::string& path, bool writing) {
    std::string text = FileErrorText(error);
    if (path.empty())
        return text;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    const std::string dir = directoryOf(path);
    if (error == FileError::AccessDenied) {
        struct statvfs fs {};
        if (exists && S_ISDIR(st.st_mode))
            return text + ": " + path + " is a folder, not a file";
        if (writing && ::statvfs(exists ? path.c_str() : dir.c_str(), &fs) == 0 &&
            (fs.f_flag & ST_RDONLY) != 0)
            return text + ": the file system is read-only";
        if (exists)
            return text + ": you may not " + (writing ? "write" : "read") + " this file";
        if (writing)
            return text + ": you may not create files in the folder " + dir;
    }
    if (error == FileError::PathNotFound && writing) {
        struct stat d {};
        if (::stat(dir.c_str(), &d) != 0)
            return text + ": the folder " + dir + " does not exist";
        if (!S_ISDIR(d.st_mode))
            return text + ": " + dir + " is not a folder";
    }
    return text;
}

std::string WriteFailureText(FileError error, const std::string& keptBackup,
                             const std::string& path) {
    std::string text = DescribeFileError(error, path, true);
    if (!keptBackup.empty())
        text += "; the previous content is kept in " + keptBackup;
    return text;
}

std::vector<std::string> LeftBackupsOf(const std::string& path) {
    std::vector<std::string> found;
    const std::string name = nameOf(path);
    for (const std::string& folder : {directoryOf(path), stateBackupFolder(), temporaryFolder()}) {
        if (folder.empty())
            continue;
        for (int number = 0; number <= kMaxBackupNumber; ++number) {
            const std::string p = folder + "/" + backupName(name, number);
            struct stat st {};
            if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                found.push_back(p);
        }
    }
    return found;
}

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity id;
    std::string resolved;
    if (path.empty() || resolveLinks(path, resolved) != FileError::None)
        return id;
    struct stat st {};
    if (::stat(resolved.c_str(), &st) == 0) {
        id.Device = st.st_dev;
        id.Inode = st.st_ino;
        id.Valid = id.Exists = true;
        return id;
    }
    if (errno != ENOENT || ::stat(directoryOf(resolved).c_str(), &st) != 0)
        return id;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
    id.Name = nameOf(resolved);
    id.Valid = !id.Name.empty();
    return id;
}

} // namespace orv
