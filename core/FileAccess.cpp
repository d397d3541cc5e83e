#include "FileAccess.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// Rewrites an open regular file from its start.
FileError writeInPlace(Fd& fd, std::span<const std::uint8_t> bytes) {
    FileError e = ensureRoomFor(fd.Get(), bytes.size());
    if (e == FileError::None)
        e = writeAll(fd.Get(), bytes, 0);
    if (e == FileError::None && ::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0)
        e = FileErrorFromErrno(errno, true);
    if (e == FileError::None && ::fsync(fd.Get()) != 0)
        e = FileErrorFromErrno(errno, true);
    const FileError closed = fd.Close();
    return e != FileError::None ? e : closed;
}

void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts the finished temporary file at `target`; for a new file, never over
// one that appeared meanwhile.
FileError moveIntoPlace(const std::string& temp, const std::string& target, WriteMode mode) {
    if (mode == WriteMode::Replace)
        return ::rename(temp.c_str(), target.c_str()) == 0 ? FileError::None
                                                           : FileErrorFromErrno(errno, true);
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return FileError::None;
    if (errno != EINVAL && errno != ENOSYS)
        return FileErrorFromErrno(errno, true);
    // A file system without the no-replace rename: a hard link fails just as
    // surely when the name is taken.
    if (::link(temp.c_str(), target.c_str()) != 0)
        return FileErrorFromErrno(errno, true);
    ::unlink(temp.c_str());
    return FileError::None;
}

} // namespace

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
                         WriteMode mode) {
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
            return writeInPlace(existing, bytes);
    }

    std::string name = nameOf(target);
    if (name.size() > 200)
        name.resize(200); // room for the suffix within a file name's limit
    std::string temp = directoryOf(target) + "/." + name + ".XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.Valid()) {
        const int e = errno;
        if (exists)
            return writeInPlace(existing, bytes);
        return FileErrorFromErrno(e, true);
    }
    if (exists) {
        // A new file would belong to the writer: where the old owner and
        // group cannot be kept, the file is rewritten in place instead.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd.Get(), old.st_uid, old.st_gid) != 0) {
            fd.Reset();
            ::unlink(temp.c_str());
            return writeInPlace(existing, bytes);
        }
        existing.Reset();
        ::fchmod(fd.Get(), old.st_mode & 0777);
    } else {
        ::fchmod(fd.Get(), 0666 & ~currentUmask());
    }
    FileError e = writeAll(fd.Get(), bytes, 0);
    if (e == FileError::None && ::fsync(fd.Get()) != 0)
        e = FileErrorFromErrno(errno, true);
    const FileError closed = fd.Close();
    if (e == FileError::None)
        e = closed;
    if (e == FileError::None)
        e = moveIntoPlace(temp, target, mode);
    if (e != FileError::None) {
        ::unlink(temp.c_str());
        return e;
    }
    syncDirectory(directoryOf(target));
    return FileError::None;
}

FileError WriteWholeFile(const std::string& path, std::string_view bytes, WriteMode mode) {
    return WriteWholeFile(
        path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), mode);
}

} // namespace orv
