// Feeds arbitrary bytes to the installation script reader.  Whatever the
// bytes, every list and text keeps to its limit; and a script read as text
// lines gives the same settings when the same lines are stored in the
// record form.
#include "FuzzSupport.h"

#include "install/Script.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using orv::install::InstallScript;

using orv::fuzz::require;

void requireTexts(const std::vector<std::string>& list, std::size_t count, std::size_t length) {
    require(list.size() <= count);
    for (const std::string& s : list)
        require(s.size() <= length);
}

void checkLimits(const InstallScript& s) {
    using namespace orv::install;
    // A value is what follows "$KEY=" on a line of at most MaxLineLength.
    requireTexts(s.DiskLines, MaxDiskLines, MaxLineLength);
    requireTexts(s.IniLines, MaxIniLines, MaxLineLength);
    requireTexts(s.WinDirNames, MaxDirNames, MaxLineLength);
    requireTexts(s.SysDirNames, MaxDirNames, MaxLineLength);
    requireTexts(s.TempDirNames, MaxDirNames, MaxLineLength);
    // "$$" + key + "=" + value; a line without '=' is both key and value.
    requireTexts(s.DestLines, MaxDestLines, 2 * MaxLineLength + 3);
    requireTexts(s.ItemLines, MaxItemLines, 85);
    requireTexts(s.CleanupFiles, MaxCleanupFiles, MaxLineLength);
    require(s.FinalCommands.size() <= MaxLineLength);
    require(s.PreliminaryCommands.size() <= MaxLineLength);
    require(s.Title.size() <= 79 && s.Target.size() <= 79 && s.Group.size() <= 50);
    require(s.WindowBackground >= 0 && s.WindowBackground <= 4);
}

bool same(const InstallScript& a, const InstallScript& b) {
    return a.DiskLines == b.DiskLines && a.Disk1Names == b.Disk1Names && a.IniLines == b.IniLines &&
           a.WinDirNames == b.WinDirNames && a.SysDirNames == b.SysDirNames &&
           a.TempDirNames == b.TempDirNames && a.DestLines == b.DestLines &&
           a.ItemLines == b.ItemLines && a.CleanupFiles == b.CleanupFiles &&
           a.FinalCommands == b.FinalCommands && a.SwapSpace == b.SwapSpace &&
           a.TextBackground == b.TextBackground && a.SetCheckBox == b.SetCheckBox &&
           a.EndMessages == b.EndMessages && a.PathQuestion == b.PathQuestion &&
           a.PreliminaryCommands == b.PreliminaryCommands && a.Title == b.Title &&
           a.Target == b.Target && a.Group == b.Group && a.Space == b.Space &&
           a.WindowBackground == b.WindowBackground && a.Maximize == b.Maximize;
}

// The text lines as the reader documents them: up to a Ctrl-Z, split at LF,
// a CR before the LF dropped, each cut to MaxLineLength.  Nothing when a
// line holds a byte the record form cannot (NUL, CR) or a line ending other
// than LF and CR LF might be meant.
std::optional<std::vector<std::string>> textLines(const std::string& bytes) {
    const std::string text = bytes.substr(0, bytes.find('\x1a'));
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos)
            nl = text.size();
        std::string line = text.substr(at, nl - at);
        if (!line.empty() && line.back() == '\r' && nl < text.size())
            line.pop_back();
        if (line.find('\r') != std::string::npos || line.find('\0') != std::string::npos)
            return std::nullopt;
        if (line.size() > orv::install::MaxLineLength)
            line.resize(orv::install::MaxLineLength);
        lines.push_back(line);
        at = nl + 1;
    }
    return lines;
}

std::string records(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        std::string record(orv::install::MaxLineLength + 1, ' ');
        record[0] = static_cast<char>(l.size());
        record.replace(1, l.size(), l);
        out += record;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    InstallScript script;
    const orv::install::ScriptForm form = orv::install::ReadScriptBytes(script, bytes);
    checkLimits(script);
    if (form != orv::install::ScriptForm::Text)
        return 0;
    const auto lines = textLines(bytes);
    if (!lines || lines->empty())
        return 0;
    InstallScript fromRecords;
    require(orv::install::ReadScriptBytes(fromRecords, records(*lines)) ==
            orv::install::ScriptForm::Records);
    checkLimits(fromRecords);
    require(same(script, fromRecords));
    return 0;
}
