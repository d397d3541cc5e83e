/*
 * Checks how the program reads its arguments, mostly with tables of argument lists and expected
 * results. Three steps are covered: a first look for help or version among options meant for Qt,
 * the removal of Qt's own options, and the parsing of what remains into an action with a file or
 * an error text. The kind of a file by its extension and the usage text are checked as well.
 */
#include "ui/CommandLine.h"

#include "help/ProgramStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::ui {
namespace {

using Action = OrvCommandLine::Action;

TEST(OrvCommandLine, ParsesFileHelpVersionAndMistakes) {
    struct Case {
        std::vector<std::string> args;
        Action what;
        std::string file;
        std::string error;
    };
    // A bare `--` ends the options, so `-odd name.rsk` after it is a file name although it starts
    // with a dash.
    const Case cases[] = {
        {{}, Action::Run, "", ""},
        {{"estimate.rsk"}, Action::Run, "estimate.rsk", ""},
        {{"--", "-odd name.rsk"}, Action::Run, "-odd name.rsk", ""},
        {{"--help"}, Action::Help, "", ""},
        {{"a.rsk", "-h"}, Action::Help, "", ""},
        {{"--version"}, Action::Version, "", ""},
        {{"-v"}, Action::Version, "", ""},
        {{"--bogus"}, Action::Error, "", "unknown option '--bogus'"},
        {{"a.rsk", "b.rsk"}, Action::Error, "", "only one file can be opened at a time"},
    };
    for (const Case& c : cases) {
        // Calling front() on the empty list of the first case would be undefined, hence the
        // stand-by label.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
        const OrvCommandLine r = ParseOrvCommandLine(c.args);
        EXPECT_EQ(r.What, c.what);
        // The file is compared just for a run and the error text just for a mistake.
        if (c.what == Action::Run) {
            EXPECT_EQ(r.File, c.file);
        }
        if (c.what == Action::Error) {
            EXPECT_EQ(r.Error, c.error);
        }
    }
}

TEST(OrvCommandLine, HelpAndVersionAreSeenBeforeQtTakesItsOptions) {
    EXPECT_EQ(HelpOrVersionAsked({"-platform", "offscreen", "--version"}), Action::Version);
    EXPECT_EQ(HelpOrVersionAsked({"-style", "fusion", "--help", "--version"}), Action::Help);
    EXPECT_EQ(HelpOrVersionAsked({"-platform", "offscreen", "x.rsk"}), Action::Run);
    // After `--` the word is a file name, so no help is asked for.
    EXPECT_EQ(HelpOrVersionAsked({"--", "--help"}), Action::Run);
}

TEST(OrvCommandLine, QtsOwnOptionsAreSetAsideBeforeTheProgramJudgesTheRest) {
    using Args = std::vector<std::string>;
    struct Case {
        Args given;
        Args left;
    };
    // An option that takes a value removes the next argument too, while `-reverse` and
    // `-style=fusion` remove themselves alone. Unknown options such as `-x` stay, for the
    // program's own parser to refuse.
    const Case cases[] = {
        {{"-platform", "offscreen", "x.rsk"}, {"x.rsk"}},
        {{"--platform", "xcb", "-style", "fusion", "-reverse", "x.rsk"}, {"x.rsk"}},
        {{"-style=fusion", "-stylesheet", "a.qss", "-display", ":1", "-x"}, {"-x"}},
        {{"-qwindowgeometry", "640x480", "a.rsk", "b.rsk"}, {"a.rsk", "b.rsk"}},
        {{"--", "-platform", "x"}, {"--", "-platform", "x"}},
        {{"-platform"}, {}},
        {{"--help", "-geometry", "1x1"}, {"--help"}},
        {{"-"}, {"-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.front());
        EXPECT_EQ(help::WithoutQtOptions(c.given), c.left);
    }
    // What orv makes of them, before any display is looked for.
    EXPECT_EQ(ParseOrvCommandLine(help::WithoutQtOptions({"-platform", "xcb", "-x"})).What,
              Action::Error);
    EXPECT_EQ(ParseOrvCommandLine(help::WithoutQtOptions({"-style", "fusion", "a.rsk"})).File,
              "a.rsk");
}

TEST(OrvCommandLine, FileKindByExtensionInAnyCase) {
    EXPECT_EQ(FileKindOf("a.rsk"), FileKind::Estimate);
    EXPECT_EQ(FileKindOf("/x/B.RSK"), FileKind::Estimate);
    EXPECT_EQ(FileKindOf("items.prn"), FileKind::AsciiImport);
    EXPECT_EQ(FileKindOf("ITEMS.PRN"), FileKind::AsciiImport);
    // The dot in a directory name does not count: the last path component has no extension, and
    // such a file is taken as an estimate.
    EXPECT_EQ(FileKindOf("/dir.prn/estimate"), FileKind::Estimate);
    EXPECT_EQ(FileKindOf("notes.txt"), FileKind::Unknown);
}

TEST(OrvCommandLine, UsageNamesTheFileAndTheOptions) {
    const std::string usage = OrvUsageText();
    // A reverse search from position 0 can match at the very start alone, so this is a "starts
    // with" check.
    EXPECT_EQ(usage.rfind("Usage: orv [FILE]\n", 0), 0U);
    EXPECT_NE(usage.find("--help"), std::string::npos);
    EXPECT_NE(usage.find("--version"), std::string::npos);
    // Both file types, by the names the desktop knows them by.
    EXPECT_NE(usage.find(".rsk is application/x-orvalis-estimate"), std::string::npos);
    // The newline is part of the expected text, so wrapping the usage differently fails here.
    EXPECT_NE(usage.find(".orv is\napplication/x-orvalis-extended-estimate"), std::string::npos);
}

} // namespace
} // namespace orv::ui
