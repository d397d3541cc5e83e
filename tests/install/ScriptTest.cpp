#include "QtEnvironment.h"
#include "TestFiles.h"

#include "install/Helpers.h"
#include "install/Script.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace orv::install;

// Registered while globals are initialised, so that GoogleTest creates the application before the
// first test runs. GoogleTest owns the object and deletes it; it must not be deleted here.
static ::testing::Environment* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A directory keeps its closing backslash when it is a root: "C:\ORV.EXE" gives "C:\", but
// "C:\ORV\ORV.EXE" gives "C:\ORV". A drive without a backslash, as in "C:ORV.EXE", stays "C:",
// because that means the current directory of the drive and not its root.
TEST(Helpers, PathTextHelpers) {
    struct Case {
        const char* In;
        const char* Dir;
        const char* WithBackslash;
        const char* Name;
    } cases[] = {
        {"C:\\ORV\\ORV.EXE", "C:\\ORV", "C:\\ORV\\ORV.EXE\\", "ORV.EXE"},
        {"C:\\ORV.EXE", "C:\\", "C:\\ORV.EXE\\", "ORV.EXE"},
        {"C:\\", "C:\\", "C:\\", ""},
        {"C:ORV.EXE", "C:", "C:ORV.EXE\\", "ORV.EXE"},
        {"ORV.EXE", "", "ORV.EXE\\", "ORV.EXE"},
        {"A:\\DISK1\\", "A:\\DISK1", "A:\\DISK1\\", ""},
        {"", "", "\\", ""}, // the root of the current drive
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractDir(c.In), c.Dir) << c.In;
        EXPECT_EQ(AddBackslash(c.In), c.WithBackslash) << c.In;
        EXPECT_EQ(ExtractFileName(c.In), c.Name) << c.In;
    }
    // The 80 letters after the backslash come back as 64: long file names are cut, not refused.
    EXPECT_EQ(ExtractFileName("C:\\" + std::string(80, 'X')).size(), 64u);
    // Control characters are trimmed like blanks at both ends, while the blank between a and b
    // stays. The length 10 covers the whole literal without its terminating zero.
    EXPECT_EQ(Trim(std::string("\t\x01 a b \r\n\x1f", 10)), "a b");
}

// The macro is matched without regard to case, so "$dest" is replaced too. In "$$DEST=x" the match
// for "$DEST" starts at the second dollar, which leaves the first one in front of the path. An
// empty macro must leave the text as it is, since it would match at any position.
TEST(Helpers, ReplaceMacro) {
    struct Case {
        const char* Macro;
        const char* Replacement;
        const char* Text;
        const char* Out;
    } cases[] = {
        {"$DEST", "C:\\ORV", "$dest\\ORV.EXE;$DEST", "C:\\ORV\\ORV.EXE;C:\\ORV"},
        {"$DEST", "C:\\ORV", "$$DEST=x", "$C:\\ORV=x"},
        {"$$DEST", "C:\\ORV", "$$DEST\\DATA=A.RSK", "C:\\ORV\\DATA=A.RSK"},
        {"", "x", "abc", "abc"},
        {"$DEST", "$DEST", "$DEST", "$DEST"},
        // A replacement that contains the macro does not loop for ever.
        {"$DEST", "C:\\$dest", "$DEST;$DEST", "C:\\$dest;C:\\$dest"},
        // Searching again from the start: "$$DESTDEST" becomes "$DEST" then "X".
        {"$DEST", "", "$$DESTDEST", ""},
    };
    for (const Case& c : cases) {
        // ReplaceMacro changes its third argument in place, so each row works on its own copy.
        std::string t = c.Text;
        ReplaceMacro(c.Macro, c.Replacement, t);
        EXPECT_EQ(t, c.Out) << c.Macro << " in " << c.Text;
    }
}

TEST(Helpers, SplittingNamesItemsAndCommands) {
    EXPECT_EQ(SplitNameList("orv.exe;; ORVHELP.HLP  *.rsk;averyveryverylongname.txt"),
              (std::vector<std::string>{"ORV.EXE", "ORVHELP.HLP", "*.RSK", "AVERYVERYVERYLO"}));
    EXPECT_TRUE(SplitNameList(" ; ").empty());
    EXPECT_EQ(SplitItems(" a ; ;b;" + std::string(90, 'c')),
              (std::vector<std::string>{"a", "b", std::string(85, 'c')}));
    EXPECT_EQ(SplitItems("1;2;3;4;5;6;7;8;9;10;11;12").size(), 10u);
    EXPECT_EQ(SplitItems(";;;1;2;3;4;5;6;7;8;9;10;11").back(), "10");
    // A command list does not split at a ';' inside quotes.
    EXPECT_EQ(SplitCommandList("\"C:\\A;B\"\\X.EXE \"1;2\" ; Y.EXE;\"C:\\6\"\" R;\"\\Z"),
              (std::vector<std::string>{"\"C:\\A;B\"\\X.EXE \"1;2\"", "Y.EXE",
                                        "\"C:\\6\"\" R;\"\\Z"}));
    EXPECT_EQ(SplitItems("\"C:\\A;B\"\\X.EXE"),
              (std::vector<std::string>{"\"C:\\A", "B\"\\X.EXE"}));
    EXPECT_EQ(FindOutsideQuotes("a\";\";b", ';'), 4u);
    struct Case {
        const char* In;
        const char* Program;
        const char* Arguments;
    } cases[] = {
        {"  ORV.EXE   A.RSK  B.RSK ", "ORV.EXE", "A.RSK B.RSK"},
        {"SETUP/Q", "SETUP", "/Q"},
        {"SORT<IN.TXT>OUT.TXT", "SORT", "< IN.TXT > OUT.TXT"},
        {"ORV.EXE", "ORV.EXE", ""},
        {"", "", ""},
        {"A|B", "A", "| B"},
        // Quoted text is one word and keeps its blanks, slashes and quotes.
        {"\"C:\\My  Apps\"\\ORV \"C:\\My Apps\\A/B.RSK\"  X", "\"C:\\My  Apps\"\\ORV",
         "\"C:\\My Apps\\A/B.RSK\" X"},
    };
    for (const Case& c : cases) {
        const CommandParts p = SplitCommand(c.In);
        EXPECT_EQ(p.Program, c.Program) << c.In;
        EXPECT_EQ(p.Arguments, c.Arguments) << c.In;
    }
}

// A dollar marks hexadecimal and a minus sign goes before it, so "-$10" is -16. A number outside
// the range is refused instead of being moved to the nearest limit, and one stray character, as in
// "12k", refuses the whole text.
TEST(Helpers, NumbersAsTheScriptWritesThem) {
    EXPECT_EQ(ScriptNumber(" 42 ", 0, 255), 42);
    EXPECT_EQ(ScriptNumber("$FF", 0, 255), 255);
    EXPECT_EQ(ScriptNumber("-$10", INT32_MIN, INT32_MAX), -16);
    EXPECT_EQ(ScriptNumber("256", 0, 255), std::nullopt);
    EXPECT_EQ(ScriptNumber("12k", 0, 255), std::nullopt);
    EXPECT_EQ(ScriptNumber("", 0, 255), std::nullopt);
}

// Gives each test a fresh drive C: in a temporary directory. The host names have mixed case while
// the tests ask in upper case, so the lookups also depend on matching names without regard to
// case.
class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        map.SetDrive('C', tmp.filePath("c"));
        WriteBytes(tmp.filePath("c/Bin/tool.exe"), "x");
        WriteBytes(tmp.filePath("c/Work/.hidden"), "x");
        QDir().mkpath(tmp.filePath("c/Work/Sub"));
    }
    QTemporaryDir tmp;
    DriveMap map;
};

TEST_F(FileHelpersTest, FileExistsFindFileAndDirExists) {
    DosSystem dos(map);
    ASSERT_TRUE(dos.ChangeDir("C:\\WORK"));
    // The name is passed by reference: when the file is found it is rewritten to the full DOS
    // path, and when it is not, as with SUB below, it keeps its text.
    std::string n = ".HIDDEN";
    EXPECT_TRUE(FileExists(dos, n)); // hidden files count
    EXPECT_EQ(n, "C:\\WORK\\.HIDDEN");
    n = "SUB";
    EXPECT_FALSE(FileExists(dos, n)); // directories do not
    EXPECT_EQ(n, "SUB");
    // The search path is a list of DOS directories separated by semicolons. C:\NONE does not
    // exist, which must not stop the search before C:\BIN.
    qputenv("QUILLSET_PATH", "C:\\NONE;C:\\BIN");
    EXPECT_EQ(FindFile(dos, "TOOL.EXE"), std::optional<std::string>("C:\\BIN\\TOOL.EXE"));
    // A name that already has a directory is not looked for along the path, although C:\BIN holds
    // a TOOL.EXE.
    EXPECT_EQ(FindFile(dos, "C:\\X\\TOOL.EXE"), std::nullopt);
    // The environment belongs to the whole process, so the variable is removed before later tests
    // run. Without it, TOOL.EXE cannot be found from C:\WORK.
    qunsetenv("QUILLSET_PATH");
    EXPECT_EQ(FindFile(dos, "TOOL.EXE"), std::nullopt);
    EXPECT_TRUE(DirExists(dos, "C:\\WORK\\SUB"));
    // C:BIN first means C:\WORK\BIN, which does not exist.
    EXPECT_TRUE(DirExists(dos, "C:BIN")); // retried as C:\BIN
    EXPECT_FALSE(DirExists(dos, "C:\\NONE"));
    // Checking directories must leave the current directory alone, after hits and misses alike.
    EXPECT_EQ(dos.CurrentDir(), "C:\\WORK");
}

namespace {

// Reads the text into settings that start from their defaults. The detected form is dropped, so
// tests that care about it call ReadScriptBytes themselves.
InstallScript Parse(const std::string& text) {
    InstallScript s;
    ReadScriptBytes(s, text);
    return s;
}

// Builds the record form: 223 bytes for a line, made of a length byte, the text and padding. The
// padding is 'Z' and not blanks or zeros, so that a reader that ignored the length would show it
// in the values. A line may have at most 222 characters; a longer one would make its record grow
// and shift those after it.
std::string Records(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        std::string rec(223, 'Z');
        rec[0] = static_cast<char>(l.size());
        rec.replace(1, l.size(), l);
        out += rec;
    }
    return out;
}

} // namespace

// The order of the lines matters, since repeated keys follow different rules: some keep the first
// value, some take the last, and some add to a list up to a limit.
TEST(Script, KeyLinesAndTheirLimits) {
    std::string text = "; comment\r\n"
                       "  $disk1 = orv.exe ORVHELP.HL_ ; *.RSK\r\n"
                       "$DISK3=disk2.txt\r\n"
                       "$DISK=ignored-not-a-number\r\n"
                       "$DISKX=ignored\r\n"
                       "$TITLE=\r\n"
                       "$TITLE = Orvalis Risk  \r\n"
                       "$TITLE=\r\n"
                       "$WINDIR= ;\r\n"
                       "$WINDIR=orv.ini;other.ini\r\n"
                       "$WINDIR=third.ini\r\n"
                       "$Dest\\Data=a.rsk;b.rsk\r\n"
                       "$SETCHECKBOX\r\n"
                       "$NO-END-DIALOG=yes\r\n"
                       "$NO-PATH-DIALOG\r\n"
                       "$WINDOW=maximize\r\n"
                       "$SPACE=$1000\r\n"
                       "$SWAP-SPACE=500\r\n"
                       "$SWAP-SPACE=lots\r\n"
                       "$TARGET=C:\\" +
                       std::string(100, 'T') +
                       "\r\n"
                       "$GROUP=Orvalis\r\n"
                       "$EXEC=a;b\r\n"
                       "$EXEC=c\r\n"
                       "$PRE-EXEC=HID setup\r\n"
                       "$unknown=1\r\n"
                       "no dollar $DISK9=x\r\n";
    // Each of the three loops writes more lines than are kept: 9 for 7 INI lines, 15 for 13 items,
    // and 25 disk lines on top of the two above for 20 in total.
    for (int i = 0; i < 9; ++i)
        text += "$INI=orv.ini;S;K" + std::to_string(i) + ";v\r\n";
    for (int i = 0; i < 15; ++i)
        text += "$ICON=ORV.EXE;Item " + std::to_string(i) + "\r\n";
    for (int i = 0; i < 25; ++i)
        text += "$DISK" + std::to_string(i + 10) + "=f" + std::to_string(i) + "\r\n";
    const InstallScript s = Parse(text);
    ASSERT_EQ(s.DiskLines.size(), 20u);
    EXPECT_EQ(s.DiskLines[0], "orv.exe ORVHELP.HL_ ; *.RSK");
    EXPECT_EQ(s.DiskLines[1], "disk2.txt"); // disk 2, whatever its key number
    EXPECT_EQ(s.DiskLines[2], "f0");
    EXPECT_EQ(s.DiskLines[19], "f17"); // the twenty-first disk line and later are ignored
    // The empty $TITLE lines before and after the real one change nothing.
    EXPECT_EQ(s.Title, "Orvalis Risk");
    // "$WINDIR= ;" holds no name and so does not count as the first list. The next line fills the
    // list, and third.ini comes too late to replace or extend it.
    EXPECT_EQ(s.WinDirNames, (std::vector<std::string>{"ORV.INI", "OTHER.INI"}));
    // The key is stored with its value, in upper case and with a second dollar in front, while the
    // value keeps its case. This is the "$$DEST" form that the ReplaceMacro rows use.
    EXPECT_EQ(s.DestLines, (std::vector<std::string>{"$$DEST\\DATA=a.rsk;b.rsk"}));
    EXPECT_TRUE(s.SetCheckBox);
    // The two NO- keys work by being present: one has the value "yes" and the other has none.
    EXPECT_FALSE(s.EndMessages);
    EXPECT_FALSE(s.PathQuestion);
    EXPECT_TRUE(s.Maximize);
    EXPECT_EQ(s.Space, 4096);
    // "lots" is not a number and leaves the earlier 500 in place. $SPACE differs here: a bad value
    // sets it to 0, as the next test shows.
    EXPECT_EQ(s.SwapSpace, 500);
    // The path of 103 characters is cut to 79.
    EXPECT_EQ(s.Target.size(), 79u);
    EXPECT_EQ(s.Group, "Orvalis");
    // A later $EXEC replaces the whole earlier line and is not added to it.
    EXPECT_EQ(s.FinalCommands, "c");
    EXPECT_EQ(s.PreliminaryCommands, "HID setup");
    ASSERT_EQ(s.IniLines.size(), 7u);
    EXPECT_EQ(s.IniLines[6], "orv.ini;S;K6;v");
    ASSERT_EQ(s.ItemLines.size(), 13u);
    EXPECT_EQ(s.ItemLines[12], "ORV.EXE;Item 12");
}

// Of three colour numbers the first goes into the low byte, and each keeps its low 8 bits: 1, 258,
// 3 become 01, 02, 03 and so 0x030201. With two numbers, or none, the colour stays at 0xFFFFFF.
TEST(Script, ValuesWithOtherForms) {
    struct Case {
        const char* Line;
        std::uint32_t Colour;
        int Brush;
        std::int32_t Space;
    } cases[] = {
        {"$TEXT-BACKGROUND=192,192,192", 0xC0C0C0, 0, 0},
        {"$TEXT-BACKGROUND=12632256", 0xC0C0C0, 0, 0},
        {"$TEXT-BACKGROUND=$C0C0C0", 0xC0C0C0, 0, 0},
        {"$TEXT-BACKGROUND= 1; 258 ,, 3", 0x030201, 0, 0},
        {"$TEXT-BACKGROUND=192,192", 0xFFFFFF, 0, 0},
        {"$TEXT-BACKGROUND=grey", 0xFFFFFF, 0, 0},
        {"$WINDOW-BACKGROUND=3", 0xFFFFFF, 3, 0},
        {"$WINDOW-BACKGROUND=7", 0xFFFFFF, 0, 0},
        {"$WINDOW-BACKGROUND=-1", 0xFFFFFF, 0, 0},
        {"$SPACE=many", 0xFFFFFF, 0, 0},
        {"$SPACE=2147483648", 0xFFFFFF, 0, 0},
        {"$SPACE= -5 ", 0xFFFFFF, 0, -5},
        // Hexadecimal numbers are the 32 bits of the number.
        {"$SPACE=$FFFFFFFF", 0xFFFFFF, 0, -1},
        {"$SPACE=$80000000", 0xFFFFFF, 0, INT32_MIN},
        {"$SPACE=$7FFFFFFF", 0xFFFFFF, 0, INT32_MAX},
        {"$SPACE=$100000000", 0xFFFFFF, 0, 0},
        {"$SPACE=4294967295", 0xFFFFFF, 0, 0},
    };
    for (const Case& c : cases) {
        InstallScript s;
        s.WindowBackground = 2;
        s.Space = 7;
        // The row's line follows lines that set the brush to 2 and the space to 7, so an expected
        // 0 shows that a refused value resets the setting and does not merely leave it alone.
        ReadScriptBytes(s, std::string("$DISK1=x\r\n$WINDOW-BACKGROUND=2\r\n$SPACE=7\r\n") +
                               c.Line + "\r\n");
        EXPECT_EQ(s.TextBackground, c.Colour) << c.Line;
        // The other rows have 0 in this column as a filler, while their script leaves the brush at
        // 2, so they are not compared. The same holds for the space below.
        if (std::string(c.Line).find("WINDOW-BACKGROUND") != std::string::npos) {
            EXPECT_EQ(s.WindowBackground, c.Brush) << c.Line;
        }
        if (std::string(c.Line).find("SPACE") != std::string::npos) {
            EXPECT_EQ(s.Space, c.Space) << c.Line;
        }
    }
    InstallScript s;
    // A word is treated differently from a number out of range: "none" keeps the brush at 2, where
    // 7 and -1 in the table give 0.
    ReadScriptBytes(s, "$WINDOW-BACKGROUND=2\r\n$WINDOW-BACKGROUND=none\r\n$WINDOW=yes\r\n");
    EXPECT_EQ(s.WindowBackground, 2);
    EXPECT_FALSE(s.Maximize);
}

TEST(Script, RecordAndTextForms) {
    InstallScript s;
    EXPECT_EQ(ReadScriptBytes(s, Records({"$DISK1=A.EXE", "comment", "$TITLE=Rec"})),
              ScriptForm::Records);
    EXPECT_EQ(s.DiskLines, (std::vector<std::string>{"A.EXE"}));
    EXPECT_EQ(s.Title, "Rec");
    // A text script of exactly two records' length is still read as text.
    std::string text = "$DISK1=B.EXE\r\n;";
    // 446 is twice the record length of 223, so the form cannot be told from the size alone. The 2
    // taken off makes room for the closing CR LF.
    text += std::string(446 - text.size() - 2, 'x') + "\r\n";
    ASSERT_EQ(text.size(), 446u);
    InstallScript t;
    EXPECT_EQ(ReadScriptBytes(t, text), ScriptForm::Text);
    EXPECT_EQ(t.DiskLines, (std::vector<std::string>{"B.EXE"}));
    // LF endings, a Ctrl-Z end and over-long lines.
    InstallScript u;
    ReadScriptBytes(u,
                    "$DISK1=C.EXE\n$TITLE=" + std::string(300, 'L') + "\n\x1a$DISK2=after.eof\n");
    // The disk line after Ctrl-Z is not read, and the title of 300 letters is cut to 79.
    EXPECT_EQ(u.DiskLines.size(), 1u);
    EXPECT_EQ(u.Title.size(), 79u);
}

TEST(Helpers, DosLineReaderEndsLinesAtCrLfCrAndLf) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> Lines;
    } cases[] = {
        {"CR LF", "A\r\nB\r\n", {"A", "B"}},
        {"lone CR", "PATH C:\\DOS\rSET TEMP=C:\\TEMP\r", {"PATH C:\\DOS", "SET TEMP=C:\\TEMP"}},
        {"lone LF", "A\nB", {"A", "B"}},
        {"LF CR is two ends", "A\n\rB", {"A", "", "B"}},
        {"blank lines kept", "A\r\r\n\nB\r\n", {"A", "", "", "B"}},
        {"Ctrl-Z ends the text", "A\r\nB\x1a\r\nC\r\n", {"A", "B"}},
        {"no line", "", {}},
        {"cut to the limit", std::string(300, 'x') + "\ry", {std::string(222, 'x'), "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Whole, and a byte at a time (a CR LF split over two pieces).
        for (const std::size_t piece : {c.Bytes.size() + 1, std::size_t(1)}) {
            std::vector<std::string> lines;
            // The reader hands over each line through the callback, which writes to the vector by
            // reference, so the vector must outlive the reader.
            DosLineReader reader(222, [&](const std::string& l) { lines.push_back(l); });
            for (std::size_t at = 0; at < c.Bytes.size(); at += piece)
                reader.Feed(std::string_view(c.Bytes).substr(at, piece));
            // Finish delivers a last line that has no end, such as the "B" of "A\nB". For the
            // empty text Feed is not called at all, and Finish must then add no line.
            reader.Finish();
            EXPECT_EQ(lines, c.Lines) << "pieces of " << piece;
        }
    }
}

// If a lone CR did not end a line, the whole text would be one comment, since it starts with a
// semicolon, and no setting would be read.
TEST(Script, LinesEndingInALoneCr) {
    InstallScript s;
    EXPECT_EQ(ReadScriptBytes(s, "; Orvalis\r$TITLE=Orvalis\r$DISK1=ORV README.TXT\r$DISK2=B\r"),
              ScriptForm::Text);
    EXPECT_EQ(s.Title, "Orvalis");
    EXPECT_EQ(s.DiskLines, (std::vector<std::string>{"ORV README.TXT", "B"}));
}

TEST(Script, SettingsClearedBeforeTheTextPass) {
    // A file that starts like records but does not end like them is read as
    // text from cleared settings: the disk line and the flag of the records
    // are not kept.
    std::string bytes = Records({"$TITLE=RecordTitle", "$DISK1=LOST.EXE", "$SETCHECKBOX"});
    // The three records contain no CR, LF or Ctrl-Z, not even as a length byte, so the text pass
    // sees their 669 bytes as one line that ends at the CR LF added here. The disk line inside
    // them is therefore not a line of its own.
    bytes += "\r\n$DISK1=TEXT.EXE\r\n";
    InstallScript s;
    EXPECT_EQ(ReadScriptBytes(s, bytes), ScriptForm::Text);
    EXPECT_EQ(s.DiskLines, (std::vector<std::string>{"TEXT.EXE"}));
    EXPECT_FALSE(s.SetCheckBox);
    // Settings that are not cleared keep a value given before the reading.
    InstallScript t;
    t.Group = "Earlier";
    t.SetCheckBox = true;
    ReadScriptBytes(t, "$DISK1=A\r\n");
    EXPECT_EQ(t.Group, "Earlier");
    EXPECT_FALSE(t.SetCheckBox);
}

// Drive A: plays the installation disk and C:\WORK the current directory, so a test can tell in
// which of the two places a script was found.
class LoadScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        map.SetDrive('A', tmp.filePath("a"));
        map.SetDrive('C', tmp.filePath("c"));
        QDir().mkpath(tmp.filePath("a"));
        QDir().mkpath(tmp.filePath("c/work"));
    }
    QTemporaryDir tmp;
    DriveMap map;
};

TEST_F(LoadScriptTest, WhereTheScriptIsFoundAndTheFatalMessages) {
    DosSystem dos(map);
    ASSERT_TRUE(dos.ChangeDir("C:\\WORK"));
    // The backslash is added when the directory lacks one: "A:\" is used as it is, "A:\DISK1" gets
    // one.
    EXPECT_EQ(ScriptNames({}, "A:\\").Primary, "A:\\QUILLSET.INF");
    EXPECT_EQ(ScriptNames({}, "A:\\DISK1").Fallback, "A:\\DISK1\\INSTALL.INF");
    // With a script given on the command line the fallback has no directory, so it is looked up in
    // the current directory and not on the installation disk.
    EXPECT_EQ(ScriptNames({"B:\\MY.INF", "A:\\"}, "A:\\").Fallback, "INSTALL.INF");

    InstallScript s;
    LoadResult r = LoadScript(dos, ScriptNames({}, "A:\\"), s);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Caption, "Error");
    // When both names are missing, the message gives the primary one.
    EXPECT_EQ(r.Message, "I cannot find A:\\QUILLSET.INF");

    WriteBytes(tmp.filePath("a/install.inf"), "$DISK1=FALLBACK.EXE\r\n");
    r = LoadScript(dos, ScriptNames({}, "A:\\"), s);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.Name, "A:\\INSTALL.INF");
    // The same settings object is used for the loads that follow, so each load must replace the
    // disk 1 names and not add to them.
    EXPECT_EQ(s.Disk1Names, (std::vector<std::string>{"FALLBACK.EXE"}));

    // A script named on the command line that is missing gives way to
    // INSTALL.INF of the current directory.
    WriteBytes(tmp.filePath("c/work/INSTALL.INF"), "$DISK1=CURRENT.EXE\r\n");
    r = LoadScript(dos, ScriptNames({"A:\\MISSING.INF"}, "A:\\"), s);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(s.Disk1Names, (std::vector<std::string>{"CURRENT.EXE"}));

    WriteBytes(tmp.filePath("a/QUILLSET.INF"), "; only comments\r\n$TITLE=x\r\n");
    r = LoadScript(dos, ScriptNames({}, "A:\\"), s);
    // A script that exists but has no disk line is an error of its own. INSTALL.INF is still on A:
    // from above and is not tried instead.
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Caption, "Install Error");
    EXPECT_EQ(r.Message, "No information on the installation disks\nwas found in A:\\QUILLSET.INF");

    WriteBytes(tmp.filePath("a/QUILLSET.INF"), "$DISK1=  \r\n$DISK2=B.EXE\r\n");
    // A disk line without a value is ignored: the next one is disk 1.
    EXPECT_TRUE(LoadScript(dos, ScriptNames({}, "A:\\"), s).Ok);
    EXPECT_EQ(s.Disk1Names, (std::vector<std::string>{"B.EXE"}));

    std::string names = "$DISK1=";
    for (int i = 0; i < 20; ++i)
        names += "N" + std::to_string(i) + (i == 0 ? "LONGERNAME.TXT " : ".TXT ");
    WriteBytes(tmp.filePath("a/QUILLSET.INF"), QByteArray::fromStdString(names));
    r = LoadScript(dos, ScriptNames({}, "A:\\"), s);
    ASSERT_TRUE(r.Ok);
    // The line has 20 names but stays below 222 characters, so it is the limit of 16 names that
    // cuts the list and not the line length.
    ASSERT_EQ(s.Disk1Names.size(), 16u);
    // Disk 1 names are cut to 14 characters, one fewer than SplitNameList allows.
    EXPECT_EQ(s.Disk1Names[0], "N0LONGERNAME.T");

    QFile::setPermissions(tmp.filePath("a/QUILLSET.INF"), QFileDevice::Permissions());
    // Root can open a file whatever its permissions, so the test first tries it and skips the
    // check when the file opens.
    if (!QFile(tmp.filePath("a/QUILLSET.INF")).open(QIODevice::ReadOnly)) { // not as root
        r = LoadScript(dos, ScriptNames({}, "A:\\"), s);
        EXPECT_EQ(r.Message, "Error encountered reading A:\\QUILLSET.INF");
    }
}

TEST_F(LoadScriptTest, DevicesAndPipesAreRefusedWithoutWaiting) {
    // Maps Z: to the root of the host, which makes /dev/zero and /dev/null reachable under DOS
    // names.
    map.SetDrive('Z', "/");
    DosSystem dos(map);
    const QString fifo = tmp.filePath("a/PIPE.INF");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Should opening the pipe wait for a writer, one comes after a while and
    // the test fails on the message instead of hanging.
    std::promise<void> done;
    // With O_NONBLOCK this open fails at once when nobody is reading, so the thread cannot hang
    // either. If LoadScript is stuck opening the pipe, the open succeeds and lets it go on, and
    // the close then gives it the end of the file.
    std::thread writer([&fifo, finished = done.get_future()] {
        if (finished.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
    for (const char* name : {"A:\\PIPE.INF", "Z:\\DEV\\ZERO", "Z:\\DEV\\NULL"}) {
        InstallScript s;
        const LoadResult r = LoadScript(dos, ScriptNames({name}, "A:\\"), s);
        // These checks are EXPECT and not ASSERT: leaving the test early would destroy a thread
        // that has not been joined, which ends the program.
        EXPECT_FALSE(r.Ok) << name;
        EXPECT_EQ(r.Message, std::string("Error encountered reading ") + name);
    }
    // Wakes the thread before the join; without this the join would wait until the five seconds
    // are over.
    done.set_value();
    writer.join();
}

// Loads the script of A:\ with `room` bytes of address space left, then ends
// the process: code 0 when the script's settings came through.
[[noreturn]] void LoadUnderAddressLimit(const DosSystem& dos, long room) {
    // The first number in statm is the size of the process's address space in pages. Times the
    // page size it is what RLIMIT_AS already counts, so adding the room leaves about that much for
    // the load.
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    const auto limit = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + room);
    const struct rlimit r = {limit, limit};
    ::setrlimit(RLIMIT_AS, &r);
    InstallScript s;
    const LoadResult loaded = LoadScript(dos, ScriptNames({}, "A:\\"), s);
    const bool ok =
        loaded.Ok && s.Title == "Big" && s.Disk1Names == std::vector<std::string>{"BIG.EXE"};
    // Leaves without destructors or exit handlers, so that the exit code depends on the load alone
    // and no cleanup has to run under the limit.
    std::_Exit(ok ? 0 : 1);
}

TEST_F(LoadScriptTest, ScriptLargerThanTheMemoryLimitIsReadInPieces) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
#else
    // A 512 MB script (its tail a hole of zero bytes) under a limit that
    // leaves 128 MB of address space: it must never be read whole.
    const QString big = tmp.filePath("a/QUILLSET.INF");
    WriteBytes(big, "$DISK1=BIG.EXE\r\n$TITLE=Big\r\n");
    // The added zeros hold no line end, so they form one line of nearly 512 MB. A reader that
    // collected a line in full before cutting it would run out of memory, even if it read the file
    // in pieces.
    ASSERT_TRUE(QFile(big).resize(qint64(512) << 20));
    DosSystem dos(map);
    // In this style the child starts the test program afresh and runs this test again up to the
    // EXPECT_EXIT, so it builds its own drives and script before the limit is set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadUnderAddressLimit(dos, 128 << 20), ::testing::ExitedWithCode(0), "");
#endif
}
