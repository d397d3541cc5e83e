// Profile (INI) files written the way WritePrivateProfileString does.
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace orv::install {

// Sets `key` in `section` of the profile file to `value`, or deletes the
// entry when there is no value.  Sections and keys compare without regard
// to case and to blanks around them; a missing file or section is created
// (a new section goes to the end, a new key after the last entry of its
// section).  Every other line is kept byte for byte, its line ending
// included; new lines end in CR LF.  The file is replaced only when it has
// been written in full.  Returns false when it cannot be read or written.
bool WritePrivateProfileString(const QString& hostFile, const std::string& section,
                               const std::string& key, const std::optional<std::string>& value);

} // namespace orv::install
