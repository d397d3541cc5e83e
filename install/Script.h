// The installation script: where it is found, how it is read, and the
// settings it gives.
#pragma once

#include "install/platform/DosSystem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv::install {

struct InstallScript {
    // Cleared before each reading pass.
    std::vector<std::string> DiskLines;   // up to 20, line k is disk k
    std::vector<std::string> Disk1Names;  // up to 16 names of up to 14 characters
    std::vector<std::string> IniLines;    // up to 7
    std::vector<std::string> WinDirNames; // up to 31 names of up to 15 characters
    std::vector<std::string> SysDirNames;
    std::vector<std::string> TempDirNames;
    std::vector<std::string> DestLines;    // up to 20, "$$" + key + "=" + value
    std::vector<std::string> ItemLines;    // up to 13 of up to 85 characters
    std::vector<std::string> CleanupFiles; // up to 20
    std::string FinalCommands;
    std::int32_t SwapSpace = 0;
    std::uint32_t TextBackground = 0x00FFFFFF; // Windows colour value 0x00BBGGRR
    bool SetCheckBox = false;
    bool EndMessages = true;
    bool PathQuestion = true;
    // Kept over both passes.
    std::string PreliminaryCommands;
    std::string Title;  // up to 79
    std::string Target; // up to 79
    std::string Group;  // up to 50
    std::int32_t Space = 0;
    int WindowBackground = 0; // stock brush 0 white .. 4 black
    bool Maximize = false;

    void ClearPassSettings();
};

inline constexpr std::size_t MaxDiskLines = 20;
inline constexpr std::size_t MaxDisk1Names = 16;
inline constexpr std::size_t MaxIniLines = 7;
inline constexpr std::size_t MaxDirNames = 31;
inline constexpr std::size_t MaxDestLines = 20;
inline constexpr std::size_t MaxItemLines = 13;
inline constexpr std::size_t MaxCleanupFiles = 20;
inline constexpr std::size_t MaxLineLength = 222;

// Applies one line of the script (comments and blank lines are ignored).
void ProcessScriptLine(InstallScript& script, std::string_view line);

// Reads a whole script file's bytes in the record form when it is one (a
// sequence of 223-byte records, each a length byte of at most 222 and that
// many bytes of text without line breaks), else as text lines ending in
// CR LF, a lone CR or a lone LF, each cut to 222 characters.  Returns which
// form was used.
enum class ScriptForm { Records, Text };
ScriptForm ReadScriptBytes(InstallScript& script, const std::string& bytes);

// Reads a script's bytes in pieces: the count read into the buffer (at most
// its size), 0 at the end, negative on a read error.
using ScriptReader = std::function<std::int64_t(char* buffer, std::size_t size)>;
// Both passes over a script of any length in bounded memory; `rewind` starts
// the reading again from the first byte.  None on a read error.
std::optional<ScriptForm> ReadScript(InstallScript& script, const std::function<bool()>& rewind,
                                     const ScriptReader& read);

struct ScriptLocation {
    std::string Primary;
    std::string Fallback;
};
// The names to look for: the first argument and "INSTALL.INF", or the
// installer's directory with QUILLSET.INF and INSTALL.INF.
ScriptLocation ScriptNames(const std::vector<std::string>& arguments,
                           const std::string& installerDir);

struct LoadResult {
    bool Ok = false;
    std::string Name;    // the script used
    std::string Caption; // of the fatal message
    std::string Message; // empty when Ok
    ScriptForm Form = ScriptForm::Text;
};
// Finds, reads and parses the script.  On failure the result carries the
// message to show before the program ends.
LoadResult LoadScript(const DosSystem& dos, const ScriptLocation& where, InstallScript& script);

} // namespace orv::install
