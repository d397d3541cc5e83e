// Input and output failures of a file command, with the texts the user sees.
#pragma once

#include <string>

namespace orv {

enum class FileError {
    None,
    FileNotFound,
    PathNotFound,
    AccessDenied,
    DiskFull,
    ReadBeyondEnd,
    DiskRead,
    DiskWrite,
    RangeCheck,
    BadRecord,
    NotRegularFile, // a device, FIFO or socket where a file was expected
    LinkLoop,       // a symbolic link that leads back to itself
    FileExists,     // a file that must be new exists already
    Incomplete,     // an estimate file cut short or caught in the middle of a save
};

// "File not found", "File access denied", "Disk full", "Read beyond end of
// file", "Range check error", ...
std::string FileErrorText(FileError error);

// The error for an errno value of a failed open, read or write.
FileError FileErrorFromErrno(int errnoValue, bool writing);

} // namespace orv
