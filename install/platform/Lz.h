// Copying with expansion of files compressed by the MS-DOS COMPRESS
// program (the SZDD format), through libmspack.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace orv::install {

// The name a file expands to.  For a compressed file whose name ends in '_'
// the '_' is replaced by the last character stored in its header (or
// dropped when the header stores none); other names are kept.  None when the
// file cannot be read.
std::optional<std::string> GetExpandedName(const QString& hostPath, const std::string& name);
// The same rule for a name as the host spells it (any characters).
std::optional<QString> GetExpandedHostName(const QString& hostPath, const QString& name);

// The permission bits of an installed file: 0666, or 0777 when the source
// has an executable bit, less the umask; owner read and write always.
unsigned InstalledMode(unsigned sourceMode, unsigned umask);

// Copies `source` to `destination`, expanding a compressed source.  The copy
// is written to a new file of a fresh, short name in the destination's
// directory (made exclusively, so no link placed there is followed), gets
// its mode (InstalledMode under the process's umask) and the source's
// modification time through its descriptor, and replaces the destination
// only when complete: a damaged or truncated compressed file (whose
// expanded length differs from the length in its header) leaves the
// destination as it was, and so does a read-only destination (the copy
// fails).  Returns the bytes written, or a negative number on failure.
std::int64_t LzCopy(const QString& source, const QString& destination);

} // namespace orv::install
