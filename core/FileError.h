// Input and output failures of a file command, with the texts the user sees.
#pragma once

#include <cstddef>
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
};

// "File not found", "File access denied", "Disk full", "Read beyond end of
// file", "Range check error", ...
std::string FileErrorText(FileError error);

// Reads a whole file into `out` (at most `maxBytes`; a longer file gives
// RangeCheck).
FileError ReadWholeFile(const std::string& path, std::string& out,
                        std::size_t maxBytes = 64u << 20);

// The error for an errno value of a failed open, read or write.
FileError FileErrorFromErrno(int errnoValue, bool writing);

} // namespace orv
