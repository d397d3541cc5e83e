// The installer's text and file helpers.  Texts are Windows-1252 bytes; a
// "separator" is ':' or '\'.
#pragma once

#include "install/platform/DosSystem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::install {

// Removes every character with a code of 32 or less from both ends.
std::string Trim(std::string_view text);
// The text up to the last separator, without a trailing '\' unless it
// follows ':' (a root such as "C:\" keeps it); empty without a separator.
std::string ExtractDir(std::string_view path);
// Appends '\' unless the text ends with a separator; an empty text becomes
// "\", the root of the current drive.
std::string AddBackslash(std::string_view path);
// The text after the last separator, at most 64 characters.
std::string ExtractFileName(std::string_view path);

// True when a file (not a directory) of that name exists; on success the
// name becomes its full path, in upper case.
bool FileExists(const DosSystem& dos, std::string& name);
// FileExists, else the bare name is looked for along the search path: the
// DOS directories of QUILLSET_PATH (separated by ';') when it is set, else
// the host's PATH directories by their DOS names.
std::optional<std::string> FindFile(const DosSystem& dos, const std::string& name);
// The directories searched by FindFile after the name itself.
std::vector<std::string> SearchPath(const DosSystem& dos);
// True when the current directory can be changed to the path; "X:NAME" is
// retried as "X:\NAME".  The current directory is restored afterwards.
bool DirExists(DosSystem& dos, const std::string& path);

// Replaces every occurrence of `macro` (compared without regard to case)
// by `replacement`, searching again from the start after each replacement.
// When the replacement itself contains the macro the search goes on after
// it instead, so that the replacement ends.  Nothing happens for an empty
// macro or text or when macro and replacement are equal.
void ReplaceMacro(std::string_view macro, std::string_view replacement, std::string& text);

// Splits at blanks and ';' into upper-case names of at most 15 characters.
std::vector<std::string> SplitNameList(std::string_view text);
// Splits at ';' into at most 10 trimmed items of at most 85 characters;
// empty items are skipped, the text after the tenth item is ignored.
std::vector<std::string> SplitItems(std::string_view text);
// SplitItems for a list of commands: a ';' inside double quotes (a quoted
// path that holds one) does not split.
std::vector<std::string> SplitCommandList(std::string_view text);
// The first `what` at or after `from` that lies outside double quotes
// (counted from the start of the text); npos when there is none.
std::size_t FindOutsideQuotes(std::string_view text, char what, std::size_t from = 0);

struct CommandParts {
    std::string Program;
    std::string Arguments;
};
// Trims, puts a blank around every '<', '>' and '|' and before every '/',
// then returns the first word and the trimmed rest, runs of blanks reduced
// to one.  Text in double quotes is left as it is and keeps its quotes, so
// that a quoted path with blanks stays one word.
CommandParts SplitCommand(std::string_view text);

// Text lines as DOS text reading sees them: a line ends at CR LF, at a lone
// CR or at a lone LF, and a Ctrl-Z ends the text.  The bytes may come in
// pieces of any size (a CR at the end of one piece and an LF at the start
// of the next are one line end); each line is cut to `maxLength` bytes, so
// the memory used stays bounded however long a line is.
class DosLineReader {
public:
    DosLineReader(std::size_t maxLength, std::function<void(const std::string&)> onLine);
    void Feed(std::string_view bytes);
    // Hands over the last line when the text does not end with a line end.
    void Finish();
    bool Ended() const { return ended_; }

private:
    std::size_t maxLength_;
    std::function<void(const std::string&)> onLine_;
    std::string line_;
    bool inLine_ = false;
    bool afterCr_ = false;
    bool ended_ = false;
};

// A whole number as the script writes it: blanks around, an optional sign,
// decimal digits or '$' and hexadecimal digits; none when it is not one or
// lies outside [min, max].
std::optional<std::int64_t> ScriptNumber(std::string_view text, std::int64_t min, std::int64_t max);
// A signed 32-bit number: decimal within its range, or "$" and up to eight
// hexadecimal digits taken as the 32 bits of the number ("$FFFFFFFF" is -1).
std::optional<std::int32_t> ScriptLongint(std::string_view text);

} // namespace orv::install
