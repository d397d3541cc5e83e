/*
 * Reads the arguments in two passes and sorts files by their names. HelpOrVersionAsked looks only
 * for help and version and passes over everything else, because Qt's own options may still be
 * among the arguments; ParseOrvCommandLine expects those to be gone, so it can refuse an unknown
 * option. Both stop at the first argument that decides.
 */
#include "CommandLine.h"

#include "core/Text.h"
#include "core/Version.h"

namespace orv::ui {

namespace {

bool IsHelp(const std::string& a) {
    return a == "-h" || a == "--help";
}

bool IsVersion(const std::string& a) {
    return a == "-v" || a == "--version";
}

} // namespace

OrvCommandLine::Action HelpOrVersionAsked(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--")
            break;
        if (IsHelp(a))
            return OrvCommandLine::Action::Help;
        if (IsVersion(a))
            return OrvCommandLine::Action::Version;
    }
    return OrvCommandLine::Action::Run;
}

OrvCommandLine ParseOrvCommandLine(const std::vector<std::string>& args) {
    OrvCommandLine r;
    bool onlyFiles = false;
    for (const std::string& a : args) {
        // After the first "--" each argument is a file name, even a second "--", so "-- -a.rsk"
        // opens -a.rsk.
        if (!onlyFiles && a == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && IsHelp(a)) {
            r.What = OrvCommandLine::Action::Help;
            return r;
        } else if (!onlyFiles && IsVersion(a)) {
            r.What = OrvCommandLine::Action::Version;
            return r;
        } else if (!onlyFiles && a.size() > 1 && a[0] == '-') {
            // A lone "-" does not get here; it is taken as a file name.
            r.What = OrvCommandLine::Action::Error;
            r.Error = "unknown option '" + a + "'";
            return r;
        } else if (!r.File.empty()) {
            r.What = OrvCommandLine::Action::Error;
            r.Error = "only one file can be opened at a time";
            return r;
        } else {
            r.File = a;
        }
    }
    return r;
}

std::string OrvUsageText() {
    return std::string("Usage: orv [FILE]\n"
                       "Orvalis ") +
           kVersion +
           ": cost risk analysis of a project estimate by Monte Carlo simulation.\n"
           "\n"
           "  FILE           an estimate file (.rsk) or an extended estimate file (.orv) to\n"
           "                 open, or an ASCII file (.prn) to import\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n"
           "\n"
           "File types: .rsk is application/x-orvalis-estimate, .orv is\n"
           "application/x-orvalis-extended-estimate (JSON).\n"
           "\n"
           "Qt's own options (-platform, -style, ...) are accepted too.\n"
           "orv-cli runs the same analysis without windows (orv-cli --help).\n";
}

FileKind FileKindOf(const std::string& path) {
    if (HasExtension(path, "prn"))
        return FileKind::AsciiImport;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // path. Only the last part is searched for a dot, so "/a.b/cost" counts as a name without an
    // extension and is an estimate.
    const std::string_view name = std::string_view(path).substr(path.find_last_of('/') + 1);
    if (HasExtension(path, "rsk") || HasExtension(path, "orv") ||
        name.find('.') == std::string_view::npos)
        return FileKind::Estimate;
    return FileKind::Unknown;
}

} // namespace orv::ui
