/*
 * Cuts texts, paths and command lines into clean pieces and answers file and directory questions
 * through a DosSystem. Trimming and separator handling are the base for the rest: a file lookup
 * tries the name as given, then joins it to each search directory and tests again, and the command
 * splitter trims before and after spacing out its text. The free functions keep no state between
 * calls, though the directory test moves the current directory for a moment. The line reader does
 * keep state, carrying a partial line from one Feed to the next until Finish or a Ctrl-Z closes
 * the text.
 */
#include "Helpers.h"

#include "core/Numbers.h"
#include "install/platform/DosPath.h"

#include <QDir>

namespace orv::install {

std::string Trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    // The cast matters where char is signed: a Windows-1252 letter such as 0xE9 would otherwise be
    // negative, count as 32 or less and be trimmed away.
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    return std::string(text.substr(b, e - b));
}

std::string ExtractDir(std::string_view path) {
    const auto sep = path.find_last_of("\\:");
    if (sep == std::string_view::npos)
        return {};
    std::string dir(path.substr(0, sep + 1));
    // "C:\A\B.TXT" is first cut to "C:\A\" and then loses the backslash, while "C:\B.TXT" stops at
    // "C:\". The size test keeps a lone "\" whole.
    if (dir.size() >= 2 && dir.back() == '\\' && dir[dir.size() - 2] != ':')
        dir.pop_back();
    return dir;
}

std::string AddBackslash(std::string_view path) {
    std::string out(path);
    if (out.empty() || !IsDosSeparator(out.back()))
        out += '\\';
    return out;
}

std::string ExtractFileName(std::string_view path) {
    const auto sep = path.find_last_of("\\:");
    std::string name(sep == std::string_view::npos ? path : path.substr(sep + 1));
    if (name.size() > 64)
        name.resize(64);
    return name;
}

// The name is rewritten on success alone, so after a failure the caller still holds the text it
// passed in.
bool FileExists(const DosSystem& dos, std::string& name) {
    if (Trim(name).empty())
        return false;
    const auto st = dos.Stat(name);
    if (!st || (st->Attributes & AttrDirectory))
        return false;
    name = DosUpper(dos.FullPath(name));
    return true;
}

std::vector<std::string> SearchPath(const DosSystem& dos) {
    std::vector<std::string> dirs;
    // A variable that is set but empty yields an empty list; the host's PATH is not used as a
    // fallback then.
    if (qEnvironmentVariableIsSet("QUILLSET_PATH")) {
        const std::string path = DosText(qEnvironmentVariable("QUILLSET_PATH"));
        std::string piece;
        for (std::size_t i = 0; i <= path.size(); ++i) {
            // Running one step past the end stores the last piece, which has no ';' after it.
            if (i == path.size() || path[i] == ';') {
                if (!Trim(piece).empty())
                    dirs.push_back(Trim(piece));
                piece.clear();
            } else {
                piece += path[i];
            }
        }
        return dirs;
    }
    for (const QString& host : qEnvironmentVariable("PATH").split(':', Qt::SkipEmptyParts)) {
        const std::string d = dos.Drives().DosPathOf(host);
        if (!d.empty())
            dirs.push_back(d);
    }
    return dirs;
}

std::optional<std::string> FindFile(const DosSystem& dos, const std::string& name) {
    std::string n = name;
    if (FileExists(dos, n))
        return n;
    // A name that carries a drive or directory already says where to look, so it is not joined to
    // the search directories.
    if (Trim(name).empty() || name.find_first_of("\\:") != std::string::npos)
        return std::nullopt;
    for (const std::string& dir : SearchPath(dos)) {
        std::string candidate = AddBackslash(dir) + name;
        if (FileExists(dos, candidate))
            return candidate;
    }
    return std::nullopt;
}

// Tests by really changing directory, which is why the DosSystem is not const and why the saved
// directory is put back on success and failure alike.
bool DirExists(DosSystem& dos, const std::string& path) {
    const std::string saved = dos.CurrentDir();
    bool ok = !Trim(path).empty() && dos.ChangeDir(path);
    // "C:GAMES" is relative to the current directory of its drive, so a failure there leads to a
    // second try from the root. A bare "C:" is too short for this.
    if (!ok && path.size() > 2 && path[1] == ':' && path[2] != '\\')
        ok = dos.ChangeDir(path.substr(0, 2) + "\\" + path.substr(2));
    dos.ChangeDir(saved);
    return ok;
}

namespace {

std::size_t FindNoCase(const std::string& text, std::string_view what, std::size_t from) {
    if (what.empty() || text.size() < what.size())
        return std::string::npos;
    for (std::size_t i = from; i + what.size() <= text.size(); ++i)
        if (DosEqualNoCase(std::string_view(text).substr(i, what.size()), what))
            return i;
    return std::string::npos;
}

} // namespace

void ReplaceMacro(std::string_view macro, std::string_view replacement, std::string& text) {
    if (macro.empty() || text.empty() || macro == replacement)
        return;
    // Replacing "X" by "AXB" and starting over would find the new X for ever. In that case the
    // search resumes behind the inserted text; otherwise it restarts at 0, so a macro formed
    // across the edge of a replacement is found too.
    const bool selfContaining = FindNoCase(std::string(replacement), macro, 0) != std::string::npos;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = FindNoCase(text, macro, from);
        if (at == std::string::npos)
            return;
        text.replace(at, macro.size(), replacement);
        from = selfContaining ? at + replacement.size() : 0;
    }
}

std::vector<std::string> SplitNameList(std::string_view text) {
    std::vector<std::string> names;
    std::string piece;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ' || text[i] == ';') {
            if (!piece.empty())
                names.push_back(DosUpper(piece.substr(0, 15)));
            piece.clear();
        } else {
            piece += text[i];
        }
    }
    return names;
}

// The scan begins at 0 even for a later `from`, because the quote state there depends on every
// quote before it. An unclosed quote hides the rest of the text.
std::size_t FindOutsideQuotes(std::string_view text, char what, std::size_t from) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (!quoted && text[i] == what && i >= from)
            return i;
    }
    return std::string_view::npos;
}

namespace {

std::vector<std::string> SplitAtSemicolons(std::string_view text, bool honourQuotes) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // Only stored items count towards the ten, so ";;A" uses up one. A start equal to the size,
    // after a closing ';', gives an empty last piece that is skipped.
    while (start <= text.size() && items.size() < 10) {
        const auto semi = honourQuotes ? FindOutsideQuotes(text, ';', start) : text.find(';', start);
        const std::string_view piece = text.substr(
            start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
        std::string item = Trim(piece);
        if (item.size() > 85)
            item.resize(85);
        if (!item.empty())
            items.push_back(item);
        if (semi == std::string_view::npos)
            break;
        start = semi + 1;
    }
    return items;
}

} // namespace

std::vector<std::string> SplitItems(std::string_view text) {
    return SplitAtSemicolons(text, false);
}

std::vector<std::string> SplitCommandList(std::string_view text) {
    return SplitAtSemicolons(text, true);
}

CommandParts SplitCommand(std::string_view text) {
    // Outside double quotes: blanks around '<', '>' and '|' and before '/',
    // runs of blanks reduced to one, and the first blank ends the program.
    // Inside them every character stays, so a quoted path is one word.
    std::string spaced;
    bool quoted = false;
    for (const char c : Trim(text)) {
        if (c == '"')
            quoted = !quoted;
        const bool outside = !quoted && c != '"';
        if (outside && (c == '<' || c == '>' || c == '|')) {
            spaced += ' ';
            spaced += c;
            spaced += ' ';
        } else {
            if (outside && c == '/')
                spaced += ' ';
            spaced += c;
        }
    }
    // A text that begins with '/' or a redirection sign has just gained a leading blank, which
    // would end the program name before its first character.
    spaced = Trim(spaced);
    CommandParts parts;
    // Characters go to the program until the first blank outside quotes, then to the arguments:
    // "EDIT A.TXT>B/C" is spaced to "EDIT A.TXT > B /C" and gives "EDIT" and "A.TXT > B /C".
    std::string* into = &parts.Program;
    quoted = false;
    for (const char c : spaced) {
        if (c == '"')
            quoted = !quoted;
        if (!quoted && c == ' ') {
            if (into == &parts.Program) {
                into = &parts.Arguments;
                continue;
            }
            if (into->empty() || into->back() == ' ')
                continue;
        }
        *into += c;
    }
    parts.Arguments = Trim(parts.Arguments);
    return parts;
}

std::optional<std::int64_t> ScriptNumber(std::string_view text, std::int64_t min,
                                         std::int64_t max) {
    return ParseInteger(text, min, max);
}

std::optional<std::int32_t> ScriptLongint(std::string_view text) {
    if (text.find('$') == std::string_view::npos) {
        const auto v = ParseInteger(text, INT32_MIN, INT32_MAX);
        return v ? std::optional<std::int32_t>(static_cast<std::int32_t>(*v)) : std::nullopt;
    }
    // The wider range lets a signed hexadecimal number through as well: "$80000000" becomes
    // -2147483648, and "-$1" becomes -1.
    const auto v = ParseInteger(text, -static_cast<std::int64_t>(UINT32_MAX), UINT32_MAX);
    if (!v)
        return std::nullopt;
    // Two's complement wrap of the 32 bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*v & 0xFFFFFFFF));
}

DosLineReader::DosLineReader(std::size_t maxLength, std::function<void(const std::string&)> onLine)
    : maxLength_(maxLength), onLine_(std::move(onLine)) {}

void DosLineReader::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (ended_)
            return;
        // The CR has already handed the line over, so its LF is swallowed once. In CR LF LF the
        // second LF therefore still reports an empty line.
        if (c == '\n' && afterCr_) {
            afterCr_ = false;
            continue;
        }
        afterCr_ = false;
        if (c == '\x1a') {
            Finish();
            ended_ = true;
            return;
        }
        if (c == '\r' || c == '\n') {
            onLine_(line_);
            line_.clear();
            inLine_ = false;
            afterCr_ = c == '\r';
            continue;
        }
        // Set even when the character is dropped by the length limit, so that a line counts as
        // begun whatever was kept of it.
        inLine_ = true;
        if (line_.size() < maxLength_)
            line_ += c;
    }
}

void DosLineReader::Finish() {
    if (ended_)
        return;
    // A text that ends with a line end has no begun line, so no extra empty line is reported. A
    // second call does nothing, and later bytes are ignored.
    if (inLine_)
        onLine_(line_);
    line_.clear();
    inLine_ = false;
    ended_ = true;
}

} // namespace orv::install
