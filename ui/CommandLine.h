// orv's command line: `orv [FILE]`, `orv --help`, `orv --version`. Plain C++ so that help and
// version are answered before any window system is touched.
#pragma once

#include <string>
#include <vector>

namespace orv::ui {

struct OrvCommandLine {
    enum class Action { Run, Help, Version, Error };
    Action What = Action::Run;
    // The estimate (.rsk) to open or the ASCII file (.prn) to import at start; empty for none.
    std::string File;
    // For Action::Error: what is wrong, as a sentence.
    std::string Error;
};

// Help or Version when an argument before any "--" asks for it (the first such wins), else Run;
// checked before QApplication exists, so that both work without a display.
OrvCommandLine::Action HelpOrVersionAsked(const std::vector<std::string>& args);

// The arguments after the program's name, once Qt has taken its own (-platform, -style ...).
OrvCommandLine ParseOrvCommandLine(const std::vector<std::string>& args);

// The text of `orv --help`.
std::string OrvUsageText();

// What to do with a file named on the command line or dropped on the window.
enum class FileKind { Estimate, AsciiImport, Unknown };
// By extension, in any case: .rsk and .orv (and a name without one) are opened, .prn
// imported; other files are no estimates.
FileKind FileKindOf(const std::string& path);

} // namespace orv::ui
