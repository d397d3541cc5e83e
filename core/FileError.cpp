#include "FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

std::string FileErrorText(FileError error) {
    switch (error) {
    case FileError::None:
        return std::string();
    case FileError::FileNotFound:
        return "File not found";
    case FileError::PathNotFound:
        return "Path not found";
    case FileError::AccessDenied:
        return "File access denied";
    case FileError::DiskFull:
        return "Disk full";
    case FileError::ReadBeyondEnd:
        return "Read beyond end of file";
    case FileError::DiskRead:
        return "Disk read error";
    case FileError::DiskWrite:
        return "Disk write error";
    case FileError::RangeCheck:
        return "Range check error";
    case FileError::BadRecord:
        return "Invalid estimate file: an item record is damaged";
    }
    return "Disk read error";
}

FileError FileErrorFromErrno(int e, bool writing) {
    switch (e) {
    case ENOENT:
        return writing ? FileError::PathNotFound : FileError::FileNotFound;
    case ENOTDIR:
        return FileError::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return FileError::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileError::DiskFull;
    default:
        return writing ? FileError::DiskWrite : FileError::DiskRead;
    }
}

FileError ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FileErrorFromErrno(errno, false);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return FileError::AccessDenied;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const FileError e = FileErrorFromErrno(errno, false);
            ::close(fd);
            return e;
        }
        if (n == 0)
            break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            out.clear();
            return FileError::RangeCheck;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return FileError::None;
}

} // namespace orv
