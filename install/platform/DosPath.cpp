/*
 * Helpers for DOS names, command lines and packed file times; they share no state. Name comparison
 * and wildcard matching both fold case through DosUpperChar, so they agree on accented letters.
 * QuotedText and CommandWords are a pair: what the first quotes, the second reads back as one
 * word.
 */
#include "DosPath.h"

#include <QDateTime>

#include <cstdio>

namespace orv::install {

char DosUpperChar(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would miss the range checks below.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
        return static_cast<char>(u - 32);
    // Windows-1252: 0xE0-0xFE (except 0xF7) are the lower-case partners of 0xC0-0xDE.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return static_cast<char>(u - 32);
    // These three lie 16 above their capitals, not 32: 0x9A becomes 0x8A.
    if (u == 0x9A || u == 0x9C || u == 0x9E)
        return static_cast<char>(u - 16);
    if (u == 0xFF)
        return static_cast<char>(0x9F);
    // Everything else stays, including 0xF7, the division sign, and 0xDF, which has no capital in
    // this code page.
    return c;
}

std::string DosUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = DosUpperChar(c);
    return out;
}

bool DosEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (DosUpperChar(a[i]) != DosUpperChar(b[i]))
            return false;
    return true;
}

namespace {

// A '*' accepts the whole rest, and pattern characters after it are not looked at: "A*B" matches
// "AXYZ".
bool MatchPart(std::string_view pattern, std::string_view text) {
    std::size_t i = 0;
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        const char pc = pattern[p];
        if (pc == '*')
            return true;
        if (pc == '?') {
            if (i < text.size())
                ++i;
            continue;
        }
        if (i >= text.size() || DosUpperChar(pc) != DosUpperChar(text[i]))
            return false;
        ++i;
    }
    // Text left over means no match; an empty pattern therefore matches only empty text.
    return i == text.size();
}

// Only the last dot separates: "A.B.C" gives "A.B" and "C". Without a dot the extension is empty.
void SplitAtLastDot(std::string_view s, std::string_view& base, std::string_view& ext) {
    const auto dot = s.rfind('.');
    if (dot == std::string_view::npos) {
        base = s;
        ext = {};
    } else {
        base = s.substr(0, dot);
        ext = s.substr(dot + 1);
    }
}

} // namespace

// Base and extension are matched apart, so "*.*" also matches "README", while "*" alone does not
// match "A.TXT".
bool DosWildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern.empty() || name.empty())
        return false;
    std::string_view pb, pe, nb, ne;
    SplitAtLastDot(pattern, pb, pe);
    SplitAtLastDot(name, nb, ne);
    return MatchPart(pb, nb) && MatchPart(pe, ne);
}

bool HasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

std::vector<std::string> CommandWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word being empty, so that a pair of quotes with nothing inside still gives
    // an empty word.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' && quoted && i + 1 < text.size() && text[i + 1] == '"') {
            word += '"'; // a doubled quote inside quotes is one quote
            ++i;
        } else if (c == '"') {
            // Quotes only switch the mode and do not end the word, so text directly before or
            // after them joins it. An unclosed quote runs to the end of the text.
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::string QuotedText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string QuotedWord(std::string_view path) {
    if (path.find_first_of(" \t,;\"]") == std::string_view::npos)
        return std::string(path);
    return QuotedText(path);
}

// "A.TXT. ." becomes "A.TXT", and a name of three dots becomes empty; "." and ".." are kept
// because they name directories.
std::string DosNameWithoutTrailer(std::string_view name) {
    if (name == "." || name == "..")
        return std::string(name);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.remove_suffix(1);
    return std::string(name);
}

// Each part between backslashes is trimmed alone and the backslashes stay: "C:\APP.\X.TXT."
// becomes "C:\APP\X.TXT".
std::string DosPathWithoutTrailers(std::string_view path) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const auto sep = path.find('\\', start);
        out += DosNameWithoutTrailer(
            path.substr(start, sep == std::string_view::npos ? sep : sep - start));
        if (sep == std::string_view::npos)
            return out;
        out += '\\';
        start = sep + 1;
    }
}

// Bits from the top: 7 for the year since 1980, 4 month, 5 day, 5 hour, 6 minute, 5 for half the
// seconds. A second of 59 is stored as 29 and reads back as 58.
std::uint32_t PackDosDateTime(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // Earlier or invalid dates become 1 January 1980, 00:00:00, as a negative year would spill
    // over the field.
    if (!d.isValid() || d.year() < 1980)
        return (1u << 21) | (1u << 16);
    // Seven bits end at 127, the year 2107; later times are held at its last moment, 23:59:58 on
    // 31 December.
    if (d.year() > 2107)
        return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    return (static_cast<std::uint32_t>(d.year() - 1980) << 25) |
           (static_cast<std::uint32_t>(d.month()) << 21) |
           (static_cast<std::uint32_t>(d.day()) << 16) |
           (static_cast<std::uint32_t>(t.hour()) << 11) |
           (static_cast<std::uint32_t>(t.minute()) << 5) |
           static_cast<std::uint32_t>(t.second() / 2);
}

std::string DosDateTimeText(std::uint32_t packed) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const unsigned year = 1980 + (packed >> 25);
    unsigned month = (packed >> 21) & 15;
    const unsigned day = (packed >> 16) & 31;
    const unsigned hour = (packed >> 11) & 31;
    const unsigned minute = (packed >> 5) & 63;
    const unsigned second = (packed & 31) * 2;
    // Four bits can hold 0 and 13 to 15, which would index outside the table; they are shown as
    // Jan.
    if (month < 1 || month > 12)
        month = 1;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02u %s %04u  %02u:%02u:%02u", day, months[month - 1], year,
                  hour, minute, second);
    return buf;
}

} // namespace orv::install
