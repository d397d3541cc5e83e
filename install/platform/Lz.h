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

// Copies `source` to `destination`, expanding a compressed source.  The copy
// is written beside the destination and replaces it only when complete: a
// damaged or truncated compressed file (whose expanded length differs from
// the length in its header) leaves the destination as it was, and so does
// a read-only destination (the copy fails).  The copy gets the source's
// permission bits and modification time.  Returns the bytes written, or a
// negative number on failure.
std::int64_t LzCopy(const QString& source, const QString& destination);

} // namespace orv::install
