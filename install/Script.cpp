#include "Script.h"

#include "Helpers.h"
#include "install/platform/DosPath.h"

#include <QFile>

namespace orv::install {

void InstallScript::ClearPassSettings() {
    DiskLines.clear();
    Disk1Names.clear();
    IniLines.clear();
    WinDirNames.clear();
    SysDirNames.clear();
    TempDirNames.clear();
    DestLines.clear();
    ItemLines.clear();
    CleanupFiles.clear();
    FinalCommands.clear();
    SwapSpace = 0;
    TextBackground = 0x00FFFFFF;
    SetCheckBox = false;
    EndMessages = true;
    PathQuestion = true;
}

namespace {

std::string Cut(std::string s, std::size_t n) {
    if (s.size() > n)
        s.resize(n);
    return s;
}

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

void SetNames(std::vector<std::string>& list, const std::string& value) {
    if (!list.empty())
        return;
    list = SplitNameList(value);
    if (list.size() > MaxDirNames)
        list.resize(MaxDirNames);
}

void SetTextBackground(InstallScript& s, const std::string& value) {
    std::vector<std::string> numbers;
    std::string piece;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        const bool sep = i == value.size() || value[i] == ' ' || value[i] == ',' || value[i] == ';';
        if (sep) {
            if (!piece.empty())
                numbers.push_back(piece);
            piece.clear();
        } else {
            piece += value[i];
        }
    }
    if (numbers.size() == 1) {
        if (auto v = ScriptNumber(numbers[0], INT32_MIN, UINT32_MAX))
            s.TextBackground = static_cast<std::uint32_t>(*v);
    } else if (numbers.size() == 3) {
        std::uint32_t rgb[3];
        for (int i = 0; i < 3; ++i) {
            const auto v =
                ScriptNumber(numbers[static_cast<std::size_t>(i)], INT32_MIN, UINT32_MAX);
            if (!v)
                return;
            rgb[i] = static_cast<std::uint32_t>(*v) & 0xFF;
        }
        s.TextBackground = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
    }
}

void ProcessKeyLine(InstallScript& s, const std::string& line) {
    const std::string rest = line.substr(1);
    std::string key, value;
    const auto eq = rest.find('=');
    if (eq == std::string::npos) {
        key = DosUpper(Trim(rest));
        value = Trim(rest);
    } else {
        key = DosUpper(Trim(rest.substr(0, eq)));
        value = Trim(rest.substr(eq + 1));
    }
    if (value.empty())
        return;
    if (StartsWith(key, "DISK")) {
        if (ScriptNumber(key.substr(4), 0, 255) && s.DiskLines.size() < MaxDiskLines)
            s.DiskLines.push_back(value);
    } else if (key == "INI") {
        if (s.IniLines.size() < MaxIniLines)
            s.IniLines.push_back(value);
    } else if (key == "WINDIR") {
        SetNames(s.WinDirNames, value);
    } else if (key == "SYSDIR") {
        SetNames(s.SysDirNames, value);
    } else if (key == "TEMPDIR") {
        SetNames(s.TempDirNames, value);
    } else if (StartsWith(key, "DEST")) {
        if (s.DestLines.size() < MaxDestLines)
            s.DestLines.push_back("$$" + key + "=" + value);
    } else if (key == "ICON") {
        if (s.ItemLines.size() < MaxItemLines)
            s.ItemLines.push_back(Cut(value, 85));
    } else if (key == "CLEANUP") {
        if (s.CleanupFiles.size() < MaxCleanupFiles)
            s.CleanupFiles.push_back(value);
    } else if (key == "EXEC") {
        s.FinalCommands = value;
    } else if (key == "PRE-EXEC") {
        s.PreliminaryCommands = value;
    } else if (key == "TITLE") {
        s.Title = Cut(value, 79);
    } else if (key == "SETCHECKBOX") {
        s.SetCheckBox = true;
    } else if (key == "TEXT-BACKGROUND") {
        SetTextBackground(s, value);
    } else if (key == "WINDOW-BACKGROUND") {
        if (auto v = ScriptNumber(value, INT16_MIN, UINT16_MAX))
            s.WindowBackground = (*v >= 0 && *v <= 4) ? static_cast<int>(*v) : 0;
    } else if (key == "NO-END-DIALOG") {
        s.EndMessages = false;
    } else if (key == "TARGET") {
        s.Target = Cut(value, 79);
    } else if (key == "GROUP") {
        s.Group = Cut(value, 50);
    } else if (key == "SPACE") {
        const auto v = ScriptNumber(value, INT32_MIN, INT32_MAX);
        s.Space = v ? static_cast<std::int32_t>(*v) : 0;
    } else if (key == "SWAP-SPACE") {
        if (auto v = ScriptNumber(value, INT32_MIN, INT32_MAX))
            s.SwapSpace = static_cast<std::int32_t>(*v);
    } else if (key == "NO-PATH-DIALOG") {
        s.PathQuestion = false;
    } else if (key == "WINDOW") {
        if (DosUpper(value) == "MAXIMIZE")
            s.Maximize = true;
    }
}

bool ReadRecords(InstallScript& s, const std::string& bytes) {
    constexpr std::size_t record = MaxLineLength + 1;
    if (bytes.empty() || bytes.size() % record != 0)
        return false;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size(); at += record) {
        const auto length = static_cast<unsigned char>(bytes[at]);
        if (length > MaxLineLength)
            return false;
        std::string text = bytes.substr(at + 1, length);
        if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            return false;
        lines.push_back(text);
    }
    for (const std::string& l : lines)
        ProcessScriptLine(s, l);
    return true;
}

void ReadTextLines(InstallScript& s, const std::string& bytes) {
    std::size_t at = 0;
    const std::size_t end = std::min(bytes.find('\x1a'), bytes.size()); // Ctrl-Z ends a text file
    while (at < end) {
        auto nl = bytes.find('\n', at);
        if (nl == std::string::npos || nl > end)
            nl = end;
        std::size_t stop = nl;
        if (stop > at && bytes[stop - 1] == '\r')
            --stop;
        ProcessScriptLine(s, Cut(bytes.substr(at, stop - at), MaxLineLength));
        at = nl + 1;
    }
}

} // namespace

void ProcessScriptLine(InstallScript& script, std::string_view line) {
    const std::string t = Trim(line);
    if (!t.empty() && t[0] == '$')
        ProcessKeyLine(script, t);
}

ScriptForm ReadScriptBytes(InstallScript& script, const std::string& bytes) {
    script.ClearPassSettings();
    if (ReadRecords(script, bytes))
        return ScriptForm::Records;
    script.ClearPassSettings();
    ReadTextLines(script, bytes);
    return ScriptForm::Text;
}

ScriptLocation ScriptNames(const std::vector<std::string>& arguments,
                           const std::string& installerDir) {
    if (!arguments.empty())
        return {arguments[0], "INSTALL.INF"};
    const std::string dir = AddBackslash(installerDir);
    return {dir + "QUILLSET.INF", dir + "INSTALL.INF"};
}

LoadResult LoadScript(const DosSystem& dos, const ScriptLocation& where, InstallScript& script) {
    LoadResult r;
    std::string name = where.Primary;
    std::string fallback = where.Fallback;
    if (FileExists(dos, name)) {
        r.Name = where.Primary;
    } else if (FileExists(dos, fallback)) {
        r.Name = where.Fallback;
        name = fallback;
    } else {
        r.Caption = "Error";
        r.Message = "I cannot find " + where.Primary;
        return r;
    }
    QFile file(dos.HostPath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        r.Caption = "Error";
        r.Message = "Error encountered reading " + r.Name;
        return r;
    }
    const QByteArray all = file.readAll();
    if (file.error() != QFile::NoError) {
        r.Caption = "Error";
        r.Message = "Error encountered reading " + r.Name;
        return r;
    }
    r.Form =
        ReadScriptBytes(script, std::string(all.constData(), static_cast<std::size_t>(all.size())));
    if (script.DiskLines.empty() || Trim(script.DiskLines[0]).empty()) {
        r.Caption = "Install Error";
        r.Message = "No information on the installation disks\nwas found in " + r.Name;
        return r;
    }
    script.Disk1Names = SplitNameList(script.DiskLines[0]);
    if (script.Disk1Names.size() > MaxDisk1Names)
        script.Disk1Names.resize(MaxDisk1Names);
    for (std::string& n : script.Disk1Names)
        n = Cut(n, 14);
    r.Ok = true;
    return r;
}

} // namespace orv::install
