/*
 * Two stateless mappings: an errno value becomes a FileError, and a FileError becomes the sentence
 * the user reads. The direction of the failed call counts, because one errno can mean different
 * things for reading and for writing.
 */
#include "FileError.h"

#include <cerrno>

namespace orv {

std::string FileErrorText(FileError error) {
    switch (error) {
    case FileError::None:
        // Success has the empty text, so only a failure yields words.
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
    case FileError::NotRegularFile:
        return "Not a regular file (a device, pipe or socket)";
    case FileError::LinkLoop:
        return "Too many levels of symbolic links (the link leads back to itself)";
    case FileError::FileExists:
        return "File exists already";
    case FileError::Incomplete:
        return "Invalid estimate file: the file is incomplete";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "Disk read error";
}

FileError FileErrorFromErrno(int e, bool writing) {
    switch (e) {
    case ENOENT:
        // Opening for writing can create the file itself, so what is missing then is a folder on
        // the way.
        return writing ? FileError::PathNotFound : FileError::FileNotFound;
    case ENOTDIR:
        return FileError::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return FileError::AccessDenied;
    case ELOOP:
        return FileError::LinkLoop;
    case EEXIST:
        return FileError::FileExists;
    case ENXIO:
    case ENODEV:
        return FileError::NotRegularFile;
    case ENOSPC:
    case EDQUOT:
    // A file over the size limit is reported like a full disk.
    case EFBIG:
        return FileError::DiskFull;
    // An unlisted errno, even 0, still gives a failure, never None.
    default:
        return writing ? FileError::DiskWrite : FileError::DiskRead;
    }
}

} // namespace orv
