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
//      removed and the target is as it was.
//   4. A target with several hard links, in a folder where no temporary file
//      can be made, or whose owner or group the writer cannot give a new
//      file, is written in place (so every link sees the new content): first
//      the space for the bytes is reserved and the file-size limit checked,
//      then the file is rewritten from its start and cut to the new length.
#pragma once

#include "FileError.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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
FileError WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                         WriteMode mode = WriteMode::Replace);
FileError WriteWholeFile(const std::string& path, std::string_view bytes,
                         WriteMode mode = WriteMode::Replace);

} // namespace orv
