// What both desktop programs do before and while their window system starts: the command
// line without the options Qt's application object takes, and a start without a display
// that ends with a message and status 1 instead of an abort.
#pragma once

#include <string>
#include <vector>

namespace orv::help {

// The arguments (after the program's name) less those QApplication takes for itself
// (-platform NAME, -style NAME, -reverse, ..., also written with two hyphens), so that a
// program can judge its own arguments before any window system is touched. A "--" ends
// Qt's options as it ends the program's.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& args);

// From here until ApplicationStarted(), a fatal message of Qt's (no display to connect to, no
// platform plugin) is printed with a line saying that PROGRAM needs a display, and the process
// ends with `status` rather than abort()'s 134.
void ExpectApplicationStart(const char* program, int status = 1);
void ApplicationStarted();

} // namespace orv::help
