// DOS path texts: separators, upper case, 8.3 wildcards and packed dates.
//
// DOS paths are single-byte Windows-1252 texts held in std::string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QDateTime;

namespace orv::install {

inline bool IsDosSeparator(char c) {
    return c == '\\' || c == ':';
}

// Upper case as DOS file names know it: ASCII letters and the Windows-1252
// accented letters.
char DosUpperChar(char c);
std::string DosUpper(std::string_view text);
bool DosEqualNoCase(std::string_view a, std::string_view b);

// True when `name` (a file name without directory) matches the DOS wildcard
// pattern, without regard to case.  Name and pattern are split at their last
// '.' into base and extension, and each part is matched on its own: '*'
// matches the rest of the part, '?' one character or the end of the part.
// So "*.*" matches every name and "*" only names without an extension.
bool DosWildcardMatch(std::string_view pattern, std::string_view name);

bool HasWildcards(std::string_view text);

// The words of a command line: runs of characters separated by blanks or
// tabs outside double quotes.  Quotes group, they are not part of a word:
// "C:\My Apps"\ORV and "C:\My Apps\ORV" are both the word C:\My Apps\ORV.
// Inside quotes a doubled quote is one quote ("6"" Ruler" is 6" Ruler).  A
// backslash is a path separator here, never an escape.
std::vector<std::string> CommandWords(std::string_view text);
// The text in double quotes, each quote in it doubled.
std::string QuotedText(std::string_view text);
// A path as one word of a command line and of a Program Manager command: in
// double quotes (QuotedText) when it holds a blank, a tab, ',' or ';'
// (which split parameters and command lists), '"' or ']' (which ends a
// command), else as it is.
std::string QuotedWord(std::string_view path);

// A name as DOS stores it: trailing blanks and dots are not part of it
// ("TRAIL  " is "TRAIL", "A." is "A"); "." and ".." stay.
std::string DosNameWithoutTrailer(std::string_view name);
// The same for every name of a path ("C:\TRAIL  \A." is "C:\TRAIL\A").
std::string DosPathWithoutTrailers(std::string_view path);

// Packed DOS date and time (bits 31-25 year - 1980, 24-21 month, 20-16 day,
// 15-11 hours, 10-5 minutes, 4-0 seconds / 2), from local time; dates before
// 1980 give 1 January 1980, after 2107 the last day of 2107.
std::uint32_t PackDosDateTime(const QDateTime& time);
// "dd Mon yyyy  hh:mm:ss" of a packed date and time.
std::string DosDateTimeText(std::uint32_t packed);

} // namespace orv::install
