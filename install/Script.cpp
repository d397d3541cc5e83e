/*
 * Finds the installation script, reads it and fills InstallScript from it. LoadScript opens the
 * file and hands ReadScript two callbacks over the descriptor. ReadScript first checks the whole
 * input as fixed-size records without touching the settings, then rewinds and reads it again,
 * either as records or as text lines. Both forms pass their lines to ProcessScriptLine, which
 * sends those starting with "$" on to the key handling. Entries beyond a list's limit are dropped
 * without a message. The names of disk 1 are derived last, from the first disk line.
 */
#include "Script.h"

#include "Helpers.h"
#include "install/platform/DosPath.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::install {

// Lists are appended to, and the directory names are taken only while empty, so without this a
// second reading would add to what the first one left or be ignored in favour of it.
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
    // The first line that yields names wins; later lines with the same key are ignored.
    if (!list.empty())
        return;
    list = SplitNameList(value);
    if (list.size() > MaxDirNames)
        list.resize(MaxDirNames);
}

void SetTextBackground(InstallScript& s, const std::string& value) {
    std::vector<std::string> numbers;
    std::string piece;
    // Runs one step past the end so that the last number is closed by the same branch as the
    // others. Empty pieces are skipped, so "255, 128, 0" gives three numbers although a comma and
    // a blank follow each other.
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
    // One number is the colour value itself, three are red, green and blue. "255, 128, 0" becomes
    // 255 + (128 << 8) = 0x000080FF. Any other count leaves the colour as it was.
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
            // Only the low byte counts, so 256 becomes 0 and cannot spill into the next colour.
            rgb[i] = static_cast<std::uint32_t>(*v) & 0xFF;
        }
        s.TextBackground = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
    }
}

void ProcessKeyLine(InstallScript& s, const std::string& line) {
    // Drops the "$"; the caller has made sure that it is there.
    const std::string rest = line.substr(1);
    std::string key, value;
    const auto eq = rest.find('=');
    // A key without "=" serves as its own value, so a bare switch such as "$NO-PATH-DIALOG" passes
    // the test for an empty value below. "$NO-PATH-DIALOG=" has an empty value and does nothing.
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
        // The number only has to be valid. The place in the list comes from the order of the
        // lines, not from the number.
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
        // The key is kept with whatever follows DEST, so "$dest2=C:\DATA" is stored as
        // "$$DEST2=C:\DATA".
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
        // A number outside 0 to 4 gives brush 0, while text that is no accepted number leaves the
        // earlier setting.
        if (auto v = ScriptNumber(value, INT16_MIN, UINT16_MAX))
            s.WindowBackground = (*v >= 0 && *v <= 4) ? static_cast<int>(*v) : 0;
    } else if (key == "NO-END-DIALOG") {
        s.EndMessages = false;
    } else if (key == "TARGET") {
        s.Target = Cut(value, 79);
    } else if (key == "GROUP") {
        s.Group = Cut(value, 50);
    } else if (key == "SPACE") {
        // An unreadable number resets this to 0, whereas SWAP-SPACE below keeps its earlier value.
        s.Space = ScriptLongint(value).value_or(0);
    } else if (key == "SWAP-SPACE") {
        if (auto v = ScriptLongint(value))
            s.SwapSpace = *v;
    } else if (key == "NO-PATH-DIALOG") {
        s.PathQuestion = false;
    } else if (key == "WINDOW") {
        if (DosUpper(value) == "MAXIMIZE")
            s.Maximize = true;
    }
}

// The length byte and 222 bytes of text make 223.
constexpr std::size_t kRecordSize = MaxLineLength + 1;
constexpr std::size_t kTextBuffer = 4096;

// Reads exactly `size` bytes unless the end comes first; the count read, or
// -1 on a read error.
std::int64_t ReadFull(const ScriptReader& read, char* buffer, std::size_t size) {
    std::size_t got = 0;
    // A reader may return fewer bytes than asked for. Stopping at a short piece would shift every
    // later record boundary.
    while (got < size) {
        const std::int64_t n = read(buffer + got, size - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(got);
}

// The record form: one length byte of at most 222 and that many bytes of
// text without line breaks in each full record.  With `apply` each record's
// text is processed as a line; without it the records are only checked.
bool ReadRecords(InstallScript* apply, const ScriptReader& read) {
    char record[kRecordSize];
    bool any = false;
    while (true) {
        const std::int64_t n = ReadFull(read, record, kRecordSize);
        // The end is accepted only on a record boundary: 446 bytes are two records, 450 bytes are
        // not this form. Empty input has no record, so it is left to the text form.
        if (n == 0)
            return any;
        if (n != static_cast<std::int64_t>(kRecordSize))
            return false;
        // Plain char may be signed, and a byte such as 0xFF would then be negative and pass the
        // length test.
        const auto length = static_cast<unsigned char>(record[0]);
        if (length > MaxLineLength)
            return false;
        // Only the bytes covered by the length are looked at; the rest of the record may hold
        // anything.
        const std::string_view text(record + 1, length);
        // The count of 3 is given because the zero byte would otherwise end the literal.
        if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
            return false;
        if (apply)
            ProcessScriptLine(*apply, text);
        any = true;
    }
}

// The text form through a 4096-byte buffer; false on a read error.
bool ReadTextLines(InstallScript& s, const ScriptReader& read) {
    DosLineReader lines(MaxLineLength,
                        [&s](const std::string& line) { ProcessScriptLine(s, line); });
    char buffer[kTextBuffer];
    // The line reader can declare the text ended before the input runs out, and what follows is
    // then not read.
    while (!lines.Ended()) {
        const std::int64_t n = read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        lines.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    lines.Finish();
    return true;
}

} // namespace

void ProcessScriptLine(InstallScript& script, std::string_view line) {
    // Trimmed first, so blanks in front of the "$" do no harm. A line that starts with anything
    // else is ignored.
    const std::string t = Trim(line);
    if (!t.empty() && t[0] == '$')
        ProcessKeyLine(script, t);
}

std::optional<ScriptForm> ReadScript(InstallScript& script, const std::function<bool()>& rewind,
                                     const ScriptReader& read) {
    script.ClearPassSettings();
    // The dry run sees every record before one is applied, so a text file that merely begins like
    // a record changes no setting. A read error here also counts as "not records"; if it persists,
    // the text pass reports it.
    if (ReadRecords(nullptr, read)) {
        if (!rewind())
            return std::nullopt;
        if (ReadRecords(&script, read))
            return ScriptForm::Records;
    }
    // Drops what the applying pass may have set before it failed, so the text lines start from
    // cleared lists.
    script.ClearPassSettings();
    if (!rewind() || !ReadTextLines(script, read))
        return std::nullopt;
    return ScriptForm::Text;
}

ScriptForm ReadScriptBytes(InstallScript& script, const std::string& bytes) {
    std::size_t at = 0;
    const auto rewind = [&at] {
        at = 0;
        return true;
    };
    const auto read = [&](char* buffer, std::size_t size) -> std::int64_t {
        // Never more than what is left, so `at` cannot pass the end and the subtraction cannot
        // wrap. At the end the count is 0, which ReadScript takes as the end.
        const std::size_t n = std::min(size, bytes.size() - at);
        std::copy_n(bytes.data() + at, n, buffer);
        at += n;
        return static_cast<std::int64_t>(n);
    };
    // Neither callback above can fail, so ReadScript always has a form to return here.
    return ReadScript(script, rewind, read).value_or(ScriptForm::Text);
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
    // r.Name keeps the name in use, because the error messages further down quote it.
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
    // Only a regular file is a script: a device or a pipe could block the
    // installer or feed it without end.  Opening does not wait for a pipe's
    // writer, and the file is read in small pieces, never whole.
    const QByteArray host = dos.HostPath(name).toLocal8Bit();
    const int fd =
        host.isEmpty() ? -1 : ::open(host.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that is read
    // afterwards.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        r.Caption = "Error";
        r.Message = "Error encountered reading " + r.Name;
        return r;
    }
    const auto rewind = [fd] { return ::lseek(fd, 0, SEEK_SET) == 0; };
    const auto read = [fd](char* buffer, std::size_t size) -> std::int64_t {
        while (true) {
            const ssize_t n = ::read(fd, buffer, size);
            // A read interrupted by a signal is repeated; reporting it would end the installation
            // for no reason.
            if (n >= 0 || errno != EINTR)
                return n;
        }
    };
    const std::optional<ScriptForm> form = ReadScript(script, rewind, read);
    ::close(fd);
    if (!form) {
        r.Caption = "Error";
        r.Message = "Error encountered reading " + r.Name;
        return r;
    }
    r.Form = *form;
    // The other steps need at least the first disk's line, so a readable file without one is still
    // a failure.
    if (script.DiskLines.empty() || Trim(script.DiskLines[0]).empty()) {
        r.Caption = "Install Error";
        r.Message = "No information on the installation disks\nwas found in " + r.Name;
        return r;
    }
    // Done after reading because ReadScript clears this list too. Names beyond the limit go first,
    // then each remaining one is cut to 14 bytes.
    script.Disk1Names = SplitNameList(script.DiskLines[0]);
    if (script.Disk1Names.size() > MaxDisk1Names)
        script.Disk1Names.resize(MaxDisk1Names);
    for (std::string& n : script.Disk1Names)
        n = Cut(n, 14);
    r.Ok = true;
    return r;
}

} // namespace orv::install
