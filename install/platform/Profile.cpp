/*
 * Edits one entry of an INI file while leaving its other lines alone. The file is split into lines
 * that remember their own endings, one scan finds the section, the key and the insertion point,
 * and then one of four edits is made: delete, replace, insert into the section, or append a new
 * section. The resulting list is written through QSaveFile, so the old file stays until the
 * commit.
 */
#include "Profile.h"

#include "DosPath.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace orv::install {

namespace {

std::string TrimBlanks(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// Text and Ending joined give back the exact bytes read, which is what keeps untouched lines
// unchanged.
struct Line {
    std::string Text;   // without its ending
    std::string Ending; // "\r\n", "\n" or "" for a last line without one
};

// The section name of a "[name]" line, none for other lines.
std::optional<std::string> SectionOf(const std::string& text) {
    // Anything after the first ']' is ignored: "[ Fonts ] x" names the section "Fonts".
    const std::string t = TrimBlanks(text);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    const auto close = t.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return TrimBlanks(t.substr(1, close - 1));
}

// The trimmed text before the first '='. Comment lines and lines without '=' have no key, so they
// can be neither replaced nor deleted.
std::optional<std::string> KeyOf(const std::string& text) {
    const std::string t = TrimBlanks(text);
    if (t.empty() || t[0] == ';')
        return std::nullopt;
    const auto eq = t.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    return TrimBlanks(t.substr(0, eq));
}

} // namespace

bool WritePrivateProfileString(const QString& hostFile, const std::string& section,
                               const std::string& key, const std::optional<std::string>& value) {
    std::vector<Line> lines;
    // A missing file counts as empty, but one that exists and cannot be read is an error;
    // otherwise the write would discard its contents.
    if (QFileInfo::exists(hostFile)) {
        QFile in(hostFile);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        const QByteArray all = in.readAll();
        if (in.error() != QFile::NoError)
            return false;
        const std::string data(all.constData(), static_cast<std::size_t>(all.size()));
        std::size_t pos = 0;
        // "a=1\r\nb=2" gives "a=1" with ending CR LF and "b=2" with an empty ending. A CR not
        // followed by LF stays in the text.
        while (pos < data.size()) {
            const auto nl = data.find('\n', pos);
            Line l;
            if (nl == std::string::npos) {
                l.Text = data.substr(pos);
                pos = data.size();
            } else {
                std::size_t end = nl;
                if (end > pos && data[end - 1] == '\r')
                    --end;
                l.Text = data.substr(pos, end - pos);
                l.Ending = data.substr(end, nl + 1 - end);
                pos = nl + 1;
            }
            lines.push_back(l);
        }
    }
    const std::string wantSection = TrimBlanks(section);
    const std::string wantKey = TrimBlanks(key);

    // Locate the section and, inside it, the key and the last entry.
    std::optional<std::size_t> sectionLine;
    std::optional<std::size_t> keyLine;
    // The last non-blank line of the section, comments included, or its header when nothing
    // follows.
    std::size_t lastEntry = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto s = SectionOf(lines[i].Text)) {
            // The next header of whatever name ends the scan, so only the first section of that
            // name is edited.
            if (sectionLine)
                break;
            if (DosEqualNoCase(*s, wantSection)) {
                sectionLine = i;
                lastEntry = i;
            }
            continue;
        }
        if (!sectionLine)
            continue;
        if (!TrimBlanks(lines[i].Text).empty())
            lastEntry = i;
        // Of duplicate keys the first is taken.
        if (auto k = KeyOf(lines[i].Text); k && DosEqualNoCase(*k, wantKey) && !keyLine)
            keyLine = i;
    }

    const std::string newEntry = wantKey + "=" + (value ? *value : std::string());
    // Without this, text placed after an unterminated last line would run into it.
    auto ensureEnding = [&](std::size_t i) {
        if (lines[i].Ending.empty())
            lines[i].Ending = "\r\n";
    };
    if (!value) {
        // Succeeds before anything is written, so deleting from a missing file does not create it.
        if (!keyLine)
            return true; // nothing to delete
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*keyLine));
    } else if (keyLine) {
        // Only the text changes; the line keeps its old ending.
        lines[*keyLine].Text = newEntry;
    } else if (sectionLine) {
        // Inserting here leaves the blank lines that close the section between the new entry and
        // the next header.
        ensureEnding(lastEntry);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1),
                     Line{newEntry, "\r\n"});
    } else {
        if (!lines.empty()) {
            ensureEnding(lines.size() - 1);
            // Sets the new section off with a blank line unless the file already ends in one.
            if (!TrimBlanks(lines.back().Text).empty())
                lines.push_back(Line{"", "\r\n"});
        }
        lines.push_back(Line{"[" + wantSection + "]", "\r\n"});
        lines.push_back(Line{newEntry, "\r\n"});
    }

    QSaveFile out(hostFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (const Line& l : lines) {
        const std::string s = l.Text + l.Ending;
        if (out.write(s.data(), static_cast<qint64>(s.size())) != static_cast<qint64>(s.size())) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

} // namespace orv::install
