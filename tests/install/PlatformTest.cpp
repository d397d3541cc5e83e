/*
 * Checks the platform layer by driving it with DOS-style names, command lines and DDE command
 * strings and comparing the outcome with fixed tables or with what lands on the host disk. Pure
 * text functions are tested from tables of input and expected output. The rest work in a temporary
 * directory whose subfolders a DriveMap presents as drives; DosSystem sits on that map, and the
 * process and Program Manager tests sit on DosSystem. Several tests change process-wide state such
 * as the umask or environment variables, so they depend on running one after another in the
 * process.
 */
#include "QtEnvironment.h"
#include "TestFiles.h"

#include "install/platform/Dde.h"
#include "install/platform/DosPath.h"
#include "install/platform/DosSystem.h"
#include "install/platform/Lz.h"
#include "install/platform/Process.h"
#include "install/platform/Profile.h"
#include "install/platform/XdgProgman.h"

#include <QDateTime>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/statvfs.h>

using namespace orv::install;

// The call has to run during static initialisation, before the tests start; the variable exists
// only to give it a place. GoogleTest takes ownership of the environment object and deletes it, so
// nothing here may do so.
static ::testing::Environment* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The table fixes how a name is split and compared. The extension starts at the last dot, so
// "a.b.c" has the extension "c": "*.C" matches it and "A.B" does not. A '?' may stand for no
// character at the end of a part, which lets "ORV?.EXE" match ORV.EXE but not ORVXY.EXE. Whatever
// follows '*' within a part is ignored, so "O*X.HLP" matches ORVHELP.HLP. A pattern without a dot
// asks for an empty extension, hence "*" misses ORV.EXE while "*.*" takes README.
TEST(DosPath, WildcardsFollowTheEightThreeRules) {
    struct Case {
        const char* Pattern;
        const char* Name;
        bool Match;
    } cases[] = {
        {"*.*", "ORV.EXE", true},        {"*.*", "README", true},
        {"*", "README", true},           {"*", "ORV.EXE", false},
        {"*.EXE", "orv.exe", true},      {"*.EX?", "ORV.EX_", true},
        {"*.EX?", "ORV.EX", true},       {"ORV?.EXE", "ORV.EXE", true},
        {"ORV?.EXE", "ORVX.EXE", true},  {"ORV?.EXE", "ORVXY.EXE", false},
        {"O*.HLP", "ORVHELP.HLP", true}, {"O*X.HLP", "ORVHELP.HLP", true},
        {"*.HL_", "ORVHELP.HLP", false}, {"ORV", "orv", true},
        {"ORV", "orv-cli", false},       {"*.*", "a.b.c", true},
        {"*.C", "a.b.c", true},          {"A.B", "a.b.c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosWildcardMatch(c.Pattern, c.Name), c.Match) << c.Pattern << " " << c.Name;
}

// Quotes group text but do not end a word: in "C:\My Apps"\ORV the part after the closing quote
// joins the part inside, giving C:\My Apps\ORV. An empty pair of quotes is a word of its own,
// while blanks and tabs between words yield none, so an empty line gives an empty list.
TEST(DosPath, CommandWordsHonourQuotes) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* Line;
        Words Out;
    } cases[] = {
        {"  ORV.EXE\tA.RSK  ", Words{"ORV.EXE", "A.RSK"}},
        {"\"C:\\My Apps\"\\ORV \"C:\\My Apps\\A B.RSK\"",
         Words{"C:\\My Apps\\ORV", "C:\\My Apps\\A B.RSK"}},
        {"\"C:\\My Apps\\ORV\" X", Words{"C:\\My Apps\\ORV", "X"}},
        {"A \"\" B", Words{"A", "", "B"}},
        {"", Words{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandWords(c.Line), c.Out) << c.Line;
    // Paths that would split a command, a list or a parameter go in quotes.
    const struct {
        // A parenthesis alone needs no quotes, as C:\A(B) shows; C:\A (B) gets them for its blank.
        // A ']' does need them because it can end a DDE command. Bytes above 0x7F pass through as
        // they are.
        const char* Path;
        const char* Word;
    } words[] = {
        {"C:\\ORVALIS", "C:\\ORVALIS"},
        {"C:\\My Apps", "\"C:\\My Apps\""},
        {"C:\\A,B", "\"C:\\A,B\""},
        {"C:\\A;B", "\"C:\\A;B\""},
        {"C:\\6\" Ruler", "\"C:\\6\"\" Ruler\""},
        {"C:\\A)]B", "\"C:\\A)]B\""},
        {"C:\\A]B", "\"C:\\A]B\""},
        {"C:\\A (B)", "\"C:\\A (B)\""},
        {"C:\\A(B)", "C:\\A(B)"},
        {"C:\\Gr\xf6\xdf" "e", "C:\\Gr\xf6\xdf" "e"},
    };
    // A quote inside the path is written twice, so C:\6" Ruler becomes "C:\6"" Ruler". The round
    // trip appends \ORV after the closing quote because callers build program paths that way, and
    // the result must still parse as a single word.
    for (const auto& w : words) {
        EXPECT_EQ(QuotedWord(w.Path), w.Word) << w.Path;
        // And back: one word of a command line, as it was.
        EXPECT_EQ(CommandWords(std::string(QuotedWord(w.Path)) + "\\ORV x"),
                  (std::vector<std::string>{std::string(w.Path) + "\\ORV", "x"}))
            << w.Path;
    }
}

// Upper-casing covers accented letters in the single-byte character set: 0xE9 becomes 0xC9. The
// packed date counts years from 1980, so 2026 is stored as 46, and keeps seconds in steps of two:
// 9 is stored as 4 and reads back as 08. A date before 1980 cannot be expressed and is raised to
// the first representable moment.
TEST(DosPath, UpperCaseAndDatesAsDosShowsThem) {
    EXPECT_EQ(DosUpper("c:\\orv\\d\xe9j\xe0.txt"), "C:\\ORV\\D\xc9J\xc0.TXT");
    const QDateTime t(QDate(2026, 3, 7), QTime(14, 5, 9));
    const std::uint32_t packed = PackDosDateTime(t);
    EXPECT_EQ(packed, (46u << 25) | (3u << 21) | (7u << 16) | (14u << 11) | (5u << 5) | 4u);
    EXPECT_EQ(DosDateTimeText(packed), "07 Mar 2026  14:05:08");
    EXPECT_EQ(DosDateTimeText(PackDosDateTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0)))),
              "01 Jan 1980  00:00:00");
}

// Gives each test a fresh pair of drives, C and D, backed by two subfolders of one temporary
// directory. The folder Orvalis/Data has mixed case on purpose, so that the upper-case DOS names
// used in the tests succeed only if the lookup ignores case on a case-sensitive host.
class DosSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against an
        // invalid directory.
        ASSERT_TRUE(tmp.isValid());
        map.SetDrive('C', tmp.filePath("c"));
        map.SetDrive('D', tmp.filePath("d"));
        QDir().mkpath(tmp.filePath("c/Orvalis/Data"));
        QDir().mkpath(tmp.filePath("d"));
    }
    QTemporaryDir tmp;
    DriveMap map;
};

// A part of the path that exists takes the spelling found on disk, and from the first part that
// does not exist the text is kept as given. That is why C:\orvalis\new\FILE.TXT becomes
// c/Orvalis/new/FILE.TXT. A drive that is not mapped, or a name without a drive, gives an empty
// string.
TEST_F(DosSystemTest, DriveMapResolvesNamesWithoutRegardToCase) {
    EXPECT_EQ(map.HostPath("C:\\ORVALIS\\DATA"), tmp.filePath("c/Orvalis/Data"));
    EXPECT_EQ(map.HostPath("c:\\orvalis\\new\\FILE.TXT"), tmp.filePath("c/Orvalis/new/FILE.TXT"));
    EXPECT_EQ(map.HostPath("C:\\"), tmp.filePath("c"));
    EXPECT_EQ(map.HostPath("E:\\X"), QString());
    EXPECT_EQ(map.HostPath("ORVALIS"), QString());
    EXPECT_EQ(map.DosPathOf(tmp.filePath("c/Orvalis/Data")), "C:\\Orvalis\\Data");
    EXPECT_EQ(map.DosPathOf(tmp.filePath("c")), "C:\\");
    // The folder "cx" starts with the same characters as the root "c" but is not inside it; a bare
    // prefix comparison would wrongly place it on drive C.
    EXPECT_EQ(map.DosPathOf(tmp.filePath("cx")), "");
    // With a drive mapped to "/", a host path outside the other drives also gets a DOS name, and
    // that name must lead back to the same host path.
    map.SetDrive('Z', "/");
    std::string z = map.DosPathOf(tmp.filePath("cx"));
    EXPECT_EQ(z.substr(0, 3), "Z:\\");
    EXPECT_EQ(map.HostPath(z), tmp.filePath("cx"));
}

TEST_F(DosSystemTest, FullPathsAndTheCurrentDirectory) {
    DosSystem dos(map);
    // The relative cases below are resolved against this directory. CurrentDir reports it in upper
    // case even though it was entered in lower case, whereas FullPath raises only the drive letter
    // and leaves the rest of the name as typed.
    ASSERT_TRUE(dos.ChangeDir("C:\\orvalis"));
    EXPECT_EQ(dos.CurrentDir(), "C:\\ORVALIS");
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {
        {"DATA", "C:\\ORVALIS\\DATA"},
        {"..\\X", "C:\\X"},
        {"\\TEMP", "C:\\TEMP"},
        {"C:SUB", "C:\\ORVALIS\\SUB"},
        {"D:SUB", "D:\\SUB"},
        {"D:\\A\\.\\B\\..\\C", "D:\\A\\C"},
        {"C:\\..\\..", "C:\\"},
        {"c:/a/b", "C:\\a\\b"},
        {"1:\\X", ""},
        // Trailing blanks and dots are not part of a name.
        {"C:\\TRAIL  ", "C:\\TRAIL"},
        {"C:\\A. \\B..\\", "C:\\A\\B"},
        {"C:\\A\\ .", "C:\\A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos.FullPath(c.In), c.Out) << c.In;
    // A failed change must leave the current directory untouched, or later relative names would
    // resolve somewhere else.
    EXPECT_FALSE(dos.ChangeDir("C:\\NOWHERE"));
    EXPECT_EQ(dos.CurrentDir(), "C:\\ORVALIS");
    EXPECT_TRUE(dos.ChangeDir("DATA"));
    EXPECT_EQ(dos.CurrentDir(), "C:\\ORVALIS\\DATA");
}

TEST_F(DosSystemTest, DirectoriesDeleteRenameAndAttributes) {
    DosSystem dos(map);
    EXPECT_TRUE(dos.MakeDir("C:\\NEW"));
    EXPECT_FALSE(dos.MakeDir("C:\\NEW"));  // exists
    EXPECT_FALSE(dos.MakeDir("C:\\A\\B")); // one level only
    // MakePath creates the missing parent as well, which is exactly the case MakeDir has just
    // refused.
    EXPECT_TRUE(dos.MakePath("C:\\A\\B"));
    EXPECT_TRUE(QFileInfo(tmp.filePath("c/A/B")).isDir());

    WriteBytes(tmp.filePath("c/one.txt"), "1");
    WriteBytes(tmp.filePath("c/two.txt"), "2");
    EXPECT_FALSE(dos.Rename("C:\\ONE.TXT", "C:\\TWO.TXT")); // target exists
    EXPECT_TRUE(dos.Rename("C:\\ONE.TXT", "C:\\THREE.TXT"));
    EXPECT_EQ(ReadBytes(tmp.filePath("c/THREE.TXT")), "1");

    // A plain file is reported with the archive bit even when only read-only was set, so both bits
    // come back. Delete refuses a read-only file, so the bit has to be cleared before the file can
    // go.
    EXPECT_TRUE(dos.SetAttributes("C:\\TWO.TXT", AttrReadOnly));
    EXPECT_EQ(*dos.Attributes("C:\\TWO.TXT"), AttrReadOnly | AttrArchive);
    EXPECT_FALSE(dos.Delete("C:\\TWO.TXT"));
    EXPECT_TRUE(dos.SetAttributes("C:\\TWO.TXT", AttrArchive));
    EXPECT_TRUE(dos.Delete("c:\\two.txt"));
    EXPECT_FALSE(dos.Attributes("C:\\TWO.TXT").has_value());
    EXPECT_FALSE(dos.Delete("C:\\NEW")); // a directory
    // The exact comparison also shows that a directory does not carry the archive bit that plain
    // files have.
    EXPECT_EQ(*dos.Attributes("C:\\NEW"), unsigned(AttrDirectory));
}

TEST_F(DosSystemTest, FindFilesSkipsHiddenSystemAndDirectories) {
    DosSystem dos(map);
    WriteBytes(tmp.filePath("d/ORV.EXE"), "12345");
    WriteBytes(tmp.filePath("d/ORVHELP.HL_"), "x");
    WriteBytes(tmp.filePath("d/.hidden.EXE"), "x");
    WriteBytes(tmp.filePath("d/readme"), "abc");
    QDir().mkpath(tmp.filePath("d/SUB.EXE"));
    // Joins the names into one string, so a single comparison covers which files were found, how
    // they are spelled and in which order they come.
    auto names = [&](const std::string& pattern, unsigned attrs) {
        std::string out;
        for (const FoundFile& f : dos.FindFiles(pattern, attrs))
            out += f.Name + ";";
        return out;
    };
    EXPECT_EQ(names("D:\\*.*", AttrReadOnly | AttrArchive), "ORV.EXE;ORVHELP.HL_;readme;");
    EXPECT_EQ(names("D:\\*.EXE", AttrReadOnly | AttrArchive), "ORV.EXE;");
    // Hidden entries and directories appear only when their bits are in the mask. A name with a
    // leading dot counts as hidden, which is why .hidden.EXE shows up here and not in the search
    // before. A pattern in a folder that does not exist simply finds nothing.
    EXPECT_EQ(names("D:\\*.EXE", AttrReadOnly | AttrArchive | AttrHidden | AttrDirectory),
              ".hidden.EXE;ORV.EXE;SUB.EXE;");
    EXPECT_EQ(names("D:\\README", AttrArchive), "readme;");
    EXPECT_EQ(names("D:\\NOPE\\*.*", AttrArchive), "");
    const auto found = dos.FindFiles("D:\\ORV.EXE", AttrArchive);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Size, 5);
    EXPECT_EQ(found[0].Attributes, unsigned(AttrArchive));
}

TEST_F(DosSystemTest, FreeSpaceAndTemporaryDirectory) {
    DosSystem dos(map);
    EXPECT_GT(dos.DiskFree('c'), 0);
    EXPECT_EQ(dos.DiskFree('Q'), 0);
    EXPECT_EQ(dos.FreeSpaceFor("Q:\\ORVALIS"), 0);
    // TEMP is consulted first and may already be a DOS path; the folder need not exist, as nothing
    // creates D:\TMP here. An empty TEMP is passed over in favour of TMP, whose host path is
    // translated through the drive map to D:\t. With neither set, the answer is C:\TEMP.
    qputenv("TEMP", "D:\\TMP");
    EXPECT_EQ(TemporaryDirFromEnvironment(map), "D:\\TMP");
    qputenv("TEMP", "");
    qputenv("TMP", tmp.filePath("d/t").toUtf8());
    EXPECT_EQ(TemporaryDirFromEnvironment(map), "D:\\t");
    qunsetenv("TMP");
    EXPECT_EQ(TemporaryDirFromEnvironment(map), "C:\\TEMP");
}

TEST_F(DosSystemTest, FreeSpaceIsThatOfTheFileSystemHoldingThePath) {
    // C:\MOUNT leads to another file system (a tmpfs): a target below it is
    // measured there, not at the drive's root.
    const QByteArray other = "/dev/shm";
    struct statvfs root {
    }, there{};
    // Two different file system ids are needed for the test to mean anything; where the temporary
    // directory lies on the same file system, the test is skipped rather than passed without
    // proof.
    if (::statvfs(tmp.path().toLocal8Bit().constData(), &root) != 0 ||
        ::statvfs(other.constData(), &there) != 0 || root.f_fsid == there.f_fsid)
        GTEST_SKIP() << "no second file system beside " << tmp.path().toStdString();
    QTemporaryDir mounted(QString(other) + "/quillset-XXXXXX");
    ASSERT_TRUE(QFile::link(mounted.path(), tmp.filePath("c/MOUNT")));
    DosSystem dos(map);
    const auto freeAt = [](const QString& host) {
        struct statvfs vs {};
        ::statvfs(host.toLocal8Bit().constData(), &vs);
        // Blocks available to ordinary users times the fragment size gives bytes. Both factors are
        // widened to 64 bits before multiplying, so a large disk does not overflow a narrower
        // type.
        return static_cast<std::int64_t>(vs.f_bavail) * static_cast<std::int64_t>(vs.f_frsize);
    };
    // Free space changes as others write: compare within a margin.
    const auto near = [](std::int64_t a, std::int64_t b) { return std::llabs(a - b) < (64 << 20); };
    // If the two amounts lie within the margin, a wrong answer could not be told from a right one,
    // so there is nothing to check.
    if (near(freeAt(mounted.path()), freeAt(tmp.path())))
        GTEST_SKIP() << "both file systems have the same free space";
    // Only the link itself exists. For the deeper names the measurement has to climb to the
    // nearest existing folder and follow the link there, since an install target is usually not
    // yet created when its space is checked.
    for (const char* path : {"C:\\MOUNT", "C:\\MOUNT\\NEW\\DEEPER", "C:\\mount\\x"})
        EXPECT_TRUE(near(dos.FreeSpaceFor(path), freeAt(mounted.path()))) << path;
    EXPECT_TRUE(near(dos.FreeSpaceFor("C:\\ORVALIS\\NEW"), freeAt(tmp.path())));
    EXPECT_TRUE(near(dos.DiskFree('C'), freeAt(tmp.path())));
}

// Each test works in its own directory. Names such as src/orv are used without creating src first,
// so the tests rely on WriteBytes to make the parent folder.
class LzTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString P(const QString& n) { return tmp.filePath(n); }
};

TEST_F(LzTest, ExpandedNamesFollowTheStoredLastCharacter) {
    WriteBytes(P("ORVHELP.HLP"), SampleBytes(3000, 1));
    const QString packed = Mscompress(P("ORVHELP.HLP"));
    ASSERT_TRUE(QFileInfo::exists(packed));
    // mscompress stores no last character: the '_' is dropped.
    EXPECT_EQ(GetExpandedName(packed, "ORVHELP.HLP_"), std::optional<std::string>("ORVHELP.HLP"));
    QFile::rename(packed, P("ORVHELP.HL_"));
    // A compressed file can record the last letter of its original name in its header. With 'P'
    // stored, the '_' of ORVHELP.HL_ is replaced and gives ORVHELP.HLP. The name to expand is the
    // second argument; the first only says which file's header to read.
    PatchMissingChar(P("ORVHELP.HL_"), 'P');
    EXPECT_EQ(GetExpandedName(P("ORVHELP.HL_"), "ORVHELP.HL_"),
              std::optional<std::string>("ORVHELP.HLP"));
    // A compressed name without '_' and a plain file keep their names.
    QFile::copy(P("ORVHELP.HL_"), P("PACKED.BIN"));
    EXPECT_EQ(GetExpandedName(P("PACKED.BIN"), "PACKED.BIN"),
              std::optional<std::string>("PACKED.BIN"));
    EXPECT_EQ(GetExpandedName(P("ORVHELP.HLP"), "ORVHELP.HLP"),
              std::optional<std::string>("ORVHELP.HLP"));
    // A source that cannot be read has no expanded name at all, which is different from a plain
    // file keeping its own.
    EXPECT_FALSE(GetExpandedName(P("MISSING"), "MISSING").has_value());
}

TEST_F(LzTest, CopiesPlainAndCompressedFilesByteForByte) {
    const QByteArray data = SampleBytes(20000, 3);
    WriteBytes(P("src/orv"), data);
    QFile::setPermissions(P("src/orv"), QFile::permissions(P("src/orv")) | QFile::ExeOwner);
    const QString packed = Mscompress(P("src/orv"));
    // Makes sure the packed file really is smaller, so that the byte counts below can only be
    // those of the expanded data.
    ASSERT_LT(QFileInfo(packed).size(), data.size());
    EXPECT_EQ(LzCopy(packed, P("out1")), data.size());
    EXPECT_EQ(ReadBytes(P("out1")), data);
    EXPECT_EQ(LzCopy(P("src/orv"), P("out2")), data.size());
    EXPECT_EQ(ReadBytes(P("out2")), data);
    EXPECT_TRUE(QFileInfo(P("out2")).isExecutable());
    // Overwriting replaces the old content in full.
    WriteBytes(P("out3"), QByteArray(50000, 'z'));
    // The old file holds 50000 bytes and the new content 20000; a copy that wrote over it without
    // cutting it off would leave a tail of 'z' behind.
    EXPECT_EQ(LzCopy(packed, P("out3")), data.size());
    EXPECT_EQ(ReadBytes(P("out3")), data);
    WriteBytes(P("empty"), "");
    // Zero is a successful copy of an empty file, because failures are reported as negative
    // values. Callers must therefore test for less than zero, not for zero.
    EXPECT_EQ(LzCopy(P("empty"), P("out4")), 0);
    EXPECT_TRUE(QFileInfo::exists(P("out4")));
}

TEST_F(LzTest, CopiesKeepTheSourceDateAndNeverReplaceAReadOnlyFile) {
    const QByteArray data = SampleBytes(9000, 7);
    WriteBytes(P("src/plain.txt"), data);
    const QString packed = Mscompress(P("src/plain.txt"));
    // An ASSERT inside this lambda leaves only the lambda, which has to return void for it to
    // compile; the test itself carries on after such a failure.
    const auto setTime = [](const QString& path, const QDateTime& t) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
    };
    setTime(P("src/plain.txt"), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    // The packed file gets a date different from the plain one, so the check can tell that the
    // copy takes the date of the file it was actually made from.
    setTime(packed, QDateTime(QDate(2002, 3, 4), QTime(5, 6, 8)));
    for (const QString& source : {P("src/plain.txt"), packed}) {
        SCOPED_TRACE(source.toStdString());
        QFile::remove(P("out"));
        ASSERT_EQ(LzCopy(source, P("out")), data.size());
        EXPECT_EQ(QFileInfo(P("out")).lastModified(), QFileInfo(source).lastModified());
    }
    // A read-only destination: the copy fails and the file stays as it was.
    WriteBytes(P("ro.txt"), "keep");
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(P("ro.txt"), readOnly);
    for (const QString& source : {P("src/plain.txt"), packed}) {
        // Replacing a file by renaming another over it needs write permission on the folder, not
        // on the file, so the file's mode alone would not stop such a copy. The content and the
        // mode 0444 are both checked, since the copy must not loosen the permissions either.
        EXPECT_LT(LzCopy(source, P("ro.txt")), 0);
        EXPECT_EQ(ReadBytes(P("ro.txt")), "keep");
        struct stat st {};
        ASSERT_EQ(::stat(P("ro.txt").toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0444u);
    }
}

TEST_F(LzTest, TruncatedCompressedFileIsAFailedCopyAndKeepsTheDestination) {
    const QByteArray data = SampleBytes(20000, 5);
    WriteBytes(P("src/DATA.BIN"), data);
    const QString packed = Mscompress(P("src/DATA.BIN"));
    QByteArray bytes = ReadBytes(packed);
    // Keeps the first half, so the file still starts like a compressed one and the error shows
    // only once expansion runs out of input.
    bytes.truncate(bytes.size() / 2);
    WriteBytes(P("short.BI_"), bytes);
    WriteBytes(P("dest"), "old content");
    // A failed expansion must be noticed before the destination is touched: an existing file keeps
    // its old content, and a new name does not come into being. The listing further down includes
    // hidden entries so that a leftover working file would show as well.
    EXPECT_LT(LzCopy(P("short.BI_"), P("dest")), 0);
    EXPECT_EQ(ReadBytes(P("dest")), "old content");
    EXPECT_LT(LzCopy(P("short.BI_"), P("fresh")), 0);
    EXPECT_FALSE(QFileInfo::exists(P("fresh")));
    // Nothing of the failed copies is left beside the destination.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"dest", "short.BI_", "src"}));
    EXPECT_LT(LzCopy(P("nothing"), P("fresh")), 0);
}

TEST_F(LzTest, CopiesIntoASharedFolderNeverFollowALinkPlacedThere) {
    // A file the installing user may write but did not mean to, and links to
    // it under the names a copy into the folder could guess, kept in place
    // by a second process.
    WriteBytes(P("victim"), "secret");
    QFile::setPermissions(P("victim"), QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray data = SampleBytes(20000, 8);
    WriteBytes(P("src/orv"), data);
    const QString packed = Mscompress(P("src/orv"));
    QDir().mkpath(P("shared"));
    QStringList links;
    for (const char* name : {"orv.quillset-part", "orv.tmp", "orv~", ".orv.tmp"})
        links << P("shared/") + name;
    // The planter has to stay alive during the copies, which is why it is a local that lasts until
    // the end of the test. The loop repeats 50 times, with four copies a round, because a clash
    // with another process depends on timing and one pass could miss it.
    LinkPlanter planter(P("victim"), links);
    for (int i = 0; i < 50; ++i) {
        for (const QString& source : {P("src/orv"), packed}) {
            QFile::remove(P("shared/orv"));
            ASSERT_EQ(LzCopy(source, P("shared/orv")), data.size());
            // Replacing a file that is there already.
            ASSERT_EQ(LzCopy(source, P("shared/orv")), data.size());
        }
    }
    // Writing through a link would change the content of the victim, and setting permissions
    // through it would change its mode, so both are compared. The destination must also end up as
    // a regular file with the copied data.
    EXPECT_EQ(ReadBytes(P("victim")), "secret");
    EXPECT_EQ(ModeOf(P("victim")), 0600u);
    EXPECT_FALSE(QFileInfo(P("shared/orv")).isSymLink());
    EXPECT_EQ(ReadBytes(P("shared/orv")), data);
}

TEST_F(LzTest, InstalledFilesFollowTheUmaskAndKeepTheExecutableBits) {
    struct Case {
        // The expected modes follow one rule: start from 0777 if the owner may execute the source,
        // otherwise from 0666, remove the umask bits, then add read and write for the owner. So
        // 0711 under 027 gives 0750, and a read-only 0444 under 022 becomes 0644. For 0400 under
        // 0277 the umask leaves 0400, and the owner's write bit brings it to 0600.
        unsigned Source, Umask, Installed;
    } cases[] = {
        {0777, 022, 0755}, {0700, 022, 0755}, {0744, 022, 0755}, {0644, 022, 0644},
        {0600, 022, 0644}, {0444, 022, 0644}, {0755, 077, 0700}, {0666, 0, 0666},
        {0711, 027, 0750}, {0755, 0, 0777}, {0400, 0277, 0600},
    };
    WriteBytes(P("src/tool"), SampleBytes(3000, 2));
    const QString packed = Mscompress(P("src/tool"));
    // The umask belongs to the whole process, so the previous value is kept and put back after the
    // loop.
    const mode_t saved = ::umask(022);
    for (const Case& c : cases) {
        for (const QString& source : {P("src/tool"), packed}) {
            SCOPED_TRACE(QString("%1 from %2 under umask %3")
                             .arg(source)
                             .arg(c.Source, 4, 8, QChar('0'))
                             .arg(c.Umask, 3, 8, QChar('0'))
                             .toStdString());
            ASSERT_EQ(::chmod(source.toLocal8Bit().constData(), c.Source), 0);
            ::umask(c.Umask);
            QFile::remove(P("out"));
            // The result is stored instead of asserted at once, so that the umask is back at 022
            // before an ASSERT can leave the test.
            const bool copied = LzCopy(source, P("out")) >= 0;
            ::umask(022);
            ASSERT_TRUE(copied);
            EXPECT_EQ(ModeOf(P("out")), c.Installed);
            EXPECT_EQ(InstalledMode(c.Source, c.Umask), c.Installed);
        }
    }
    ::umask(saved);
}

TEST(Profile, WritesLikeWritePrivateProfileString) {
    QTemporaryDir tmp;
    const QString ini = tmp.filePath("ORV.INI");
    // Created with section when missing.
    EXPECT_TRUE(WritePrivateProfileString(ini, "Paths", "Data", std::string("C:\\ORVALIS\\DATA")));
    EXPECT_EQ(ReadBytes(ini), "[Paths]\r\nData=C:\\ORVALIS\\DATA\r\n");

    // The sample mixes both kinds of line end, blanks around key and value, a section whose name
    // merely starts with "paths" and a last line without a line end. Lines that are not edited
    // must come through byte for byte.
    WriteBytes(ini, "; comment kept\n[Paths]\r\n  data = old  "
                    "\r\nOther=1\r\n\r\n[More]\nX=1\n[paths2]\nData=no");
    // Section and key are found without regard to case. The edited line is rewritten whole, with
    // the caller's spelling of the key, no blanks and a CR LF end, while the section header keeps
    // its own spelling.
    EXPECT_TRUE(WritePrivateProfileString(ini, "PATHS", "DATA", std::string("new")));
    EXPECT_EQ(
        ReadBytes(ini),
        "; comment kept\n[Paths]\r\nDATA=new\r\nOther=1\r\n\r\n[More]\nX=1\n[paths2]\nData=no");
    // A new key goes after the last entry of its section, before blank lines.
    EXPECT_TRUE(WritePrivateProfileString(ini, " paths ", "Added", std::string("2")));
    EXPECT_EQ(
        ReadBytes(ini),
        "; comment "
        "kept\n[Paths]\r\nDATA=new\r\nOther=1\r\nAdded=2\r\n\r\n[More]\nX=1\n[paths2]\nData=no");
    // Deleting an entry, deleting a missing one, and a new section at the end.
    EXPECT_TRUE(WritePrivateProfileString(ini, "more", "x", std::nullopt));
    EXPECT_TRUE(WritePrivateProfileString(ini, "more", "missing", std::nullopt));
    EXPECT_TRUE(WritePrivateProfileString(ini, "New", "K", std::string("v")));
    EXPECT_EQ(ReadBytes(ini),
              "; comment kept\n[Paths]\r\nDATA=new\r\nOther=1\r\nAdded=2\r\n\r\n[More]\n"
              "[paths2]\nData=no\r\n\r\n[New]\r\nK=v\r\n");
    // A file in a directory that does not exist cannot be written.
    EXPECT_FALSE(
        WritePrivateProfileString(tmp.filePath("no/where.ini"), "S", "K", std::string("v")));
}

TEST(Process, CommandsMapThroughTheDriveMapAndWaitsKeepEventsFlowing) {
    QTemporaryDir tmp;
    DriveMap map;
    map.SetDrive('C', tmp.filePath("c"));
    QDir().mkpath(tmp.filePath("c/APP"));
    const QString script = tmp.filePath("c/APP/touch.sh");
    // The script writes its arguments to a file named after the first one plus ".out", so the test
    // can see both that it ran and which paths it was given.
    WriteBytes(script, "#!/bin/sh\necho \"$@\" > \"$1.out\"\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    DosSystem dos(map);
    ASSERT_TRUE(dos.ChangeDir("C:\\APP"));

    // There is no TOUCH.SH.EXE on the disk, so the lookup drops the .EXE and finds touch.sh
    // whatever its case. An argument that is a DOS path becomes a host path, while "/x" is left
    // alone. The working directory is the current DOS directory in host form.
    auto cmd = MapCommand(dos, "c:\\app\\TOUCH.SH.EXE  C:\\APP\\result  /x");
    ASSERT_TRUE(cmd.has_value());
    EXPECT_EQ(cmd->Program, script);
    EXPECT_EQ(cmd->Arguments, QStringList({tmp.filePath("c/APP/result"), "/x"}));
    EXPECT_EQ(cmd->WorkingDirectory, tmp.filePath("c/APP"));
    EXPECT_TRUE(MapCommand(dos, "touch.sh").has_value());   // current directory
    EXPECT_TRUE(MapCommand(dos, "sh -c true").has_value()); // host PATH
    EXPECT_FALSE(MapCommand(dos, "C:\\APP\\NONE.EXE").has_value());
    EXPECT_FALSE(MapCommand(dos, "   ").has_value());

    int ticks = 0;
    QTimer timer;
    // The timer can only fire while events are processed, so the counter shows whether a wait
    // keeps the event loop turning.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    EXPECT_TRUE(RunProgramAndWait(dos, "C:\\APP\\TOUCH.SH C:\\APP\\waited", false));
    // The output can be read straight away because the call comes back only after the script has
    // ended.
    EXPECT_EQ(ReadBytes(tmp.filePath("c/APP/waited.out")),
              tmp.filePath("c/APP/waited").toUtf8() + "\n");
    EXPECT_FALSE(RunProgramAndWait(dos, "C:\\APP\\NONE.EXE", false));
    // The count is taken after the programs have run, so that any growth belongs to the wait below
    // alone.
    const int before = ticks;
    WaitProcessingEvents(50);
    EXPECT_GT(ticks, before);

    EXPECT_TRUE(StartProgram(dos, "C:\\APP\\TOUCH.SH C:\\APP\\started"));
    // StartProgram does not wait for the script, so the test polls for its output and processes
    // events in between. The limit of 3000 rounds keeps a script that never ran from hanging the
    // test.
    for (int i = 0; i < 3000 && !QFileInfo::exists(tmp.filePath("c/APP/started.out")); ++i)
        WaitProcessingEvents(10);
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath("c/APP/started.out")));
    EXPECT_FALSE(StartProgram(dos, "C:\\APP\\NONE.EXE"));
}

TEST(Dde, AtomsAndBlocksAreCountedAndPostsAreQueued) {
    dde::Bus bus;
    // Atoms compare without regard to case and keep the spelling first added. Each AddAtom counts
    // one use, so after two additions the first DeleteAtom leaves the atom in place and only the
    // second removes it.
    const dde::Atom a = bus.AddAtom("PROGMAN");
    EXPECT_EQ(bus.AddAtom("progman"), a);
    EXPECT_EQ(bus.AtomName(a), "PROGMAN");
    bus.DeleteAtom(a);
    EXPECT_EQ(bus.AtomCount(), 1u);
    bus.DeleteAtom(a);
    EXPECT_EQ(bus.AtomCount(), 0u);

    // Notes the kind of every message it receives, so the test can tell a message that was queued
    // from one that was delivered.
    struct Recorder : dde::Window {
        using Window::Window;
        std::vector<dde::Kind> Got;
        void Receive(const dde::Message& m) override { Got.push_back(m.Type); }
    };
    Recorder r(bus);
    dde::Message m;
    m.Type = dde::Kind::Terminate;
    // Success means the message was queued for a known window. Receive runs only once events are
    // processed, so a sender is never called back in the middle of its own Post.
    EXPECT_TRUE(bus.Post(r.Id(), m));
    EXPECT_TRUE(r.Got.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(r.Got.size(), 1u);
    EXPECT_FALSE(bus.Post(r.Id() + 100, m));
    {
        // The window is destroyed at the end of this block while its message is still queued.
        // Delivery must look the window up again by its id instead of using a pointer kept from
        // the time of the post.
        Recorder gone(bus);
        bus.Post(gone.Id(), m);
    }
    QCoreApplication::processEvents(); // a post to a window that went is dropped

    const dde::Handle h = bus.Alloc(10);
    ASSERT_NE(bus.Lock(h), nullptr);
    EXPECT_EQ(bus.Lock(h)->size(), 10u);
    // Freeing reports whether the handle was still valid, so a second attempt gives false, and
    // locking a freed handle gives null.
    EXPECT_TRUE(bus.Free(h));
    EXPECT_FALSE(bus.Free(h));
    EXPECT_EQ(bus.Lock(h), nullptr);
}

TEST(XdgProgman, ParsesCommandsAndQuotesExecLines) {
    std::vector<DdeCommand> cmds;
    ASSERT_TRUE(ParseDdeCommands(
        "[CreateGroup(Orvalis)][AddItem(C:\\ORV\\ORV.EXE C:\\ORV\\A.RSK,Risk Tool)]"
        "[AddItem(\"x,y\")] [ShowGroup]",
        cmds));
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].Name, "CreateGroup");
    EXPECT_EQ(cmds[0].Parameters, std::vector<std::string>({"Orvalis"}));
    EXPECT_EQ(cmds[1].Parameters,
              std::vector<std::string>({"C:\\ORV\\ORV.EXE C:\\ORV\\A.RSK", "Risk Tool"}));
    // The quotes stay in the parsed parameter, because in a command line they still mark where
    // words end. A caller that wants plain text, such as an item name, removes them with Unquoted.
    EXPECT_EQ(cmds[2].Parameters, std::vector<std::string>({"\"x,y\""}));
    EXPECT_EQ(Unquoted(cmds[2].Parameters[0]), "x,y");
    EXPECT_TRUE(cmds[3].Parameters.empty());
    // A ')' that does not end the command is text; quotes stay in a command line.
    ASSERT_TRUE(
        ParseDdeCommands("[CreateGroup(Tools (old))][AddItem(C:\\APPS (X)\\ORV,Caf\xe9 (new) )]"
                         "[AddItem(\"C:\\My Apps\"\\ORV \"C:\\A,B\",\"Risk, Tool\")]",
                         cmds));
    // The list was filled by the earlier call and now holds just the three new commands, so
    // parsing replaces its content and does not append.
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].Parameters, std::vector<std::string>({"Tools (old)"}));
    // In "(new) )]" the first ')' is followed by a blank and counts as text; the one right before
    // ']' closes the command. The blank left in front of it is trimmed from the parameter.
    EXPECT_EQ(cmds[1].Parameters, std::vector<std::string>({"C:\\APPS (X)\\ORV", "Caf\xe9 (new)"}));
    EXPECT_EQ(cmds[2].Parameters,
              std::vector<std::string>({"\"C:\\My Apps\"\\ORV \"C:\\A,B\"", "\"Risk, Tool\""}));
    // A quote opens quoted text only where a parameter or a word begins; in
    // it a doubled quote is text.
    ASSERT_TRUE(ParseDdeCommands("[AddItem(C:\\X,6\" Ruler)][AddItem(C:\\X,\"6\"\", a)]\")]"
                                 "[AddItem(\"C:\\6\"\" R\"\\X \"a,b\",\"A]B\")]",
                                 cmds));
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].Parameters, std::vector<std::string>({"C:\\X", "6\" Ruler"}));
    EXPECT_EQ(cmds[1].Parameters, std::vector<std::string>({"C:\\X", "\"6\"\", a)]\""}));
    EXPECT_EQ(Unquoted(cmds[1].Parameters[1]), "6\", a)]");
    EXPECT_EQ(cmds[2].Parameters, std::vector<std::string>({"\"C:\\6\"\" R\"\\X \"a,b\"", "\"A]B\""}));
    EXPECT_EQ(CommandWords(cmds[2].Parameters[0]),
              std::vector<std::string>({"C:\\6\" R\\X", "a,b"}));
    EXPECT_EQ(Unquoted(cmds[2].Parameters[1]), "A]B");
    // The inner quote is not doubled, so the outer pair cannot be one quoted text and the string
    // comes back unchanged.
    EXPECT_EQ(Unquoted("\"a\"b\""), "\"a\"b\""); // not one quoted text
    // Malformed input is refused: text between the closing parenthesis and the bracket, a missing
    // parenthesis, and a command without brackets.
    EXPECT_FALSE(ParseDdeCommands("[AddItem(x) y]", cmds));
    EXPECT_FALSE(ParseDdeCommands("[AddItem(x]", cmds));
    EXPECT_FALSE(ParseDdeCommands("CreateGroup(x)", cmds));

    // An Exec line has its own quoting. An argument with a blank is put in quotes, and a percent
    // sign is doubled because a single one introduces a field code. The quote in q"x gets a
    // backslash, which is doubled in turn since desktop files unescape the value before the Exec
    // quoting is read.
    EXPECT_EQ(DesktopExecText("/opt/orv/orv", {"a b", "50%", "q\"x"}),
              "/opt/orv/orv \"a b\" 50%% \"q\\\\\"x\"");
}

TEST(XdgProgman, ServerWritesTheMenuGroupAndItems) {
    QTemporaryDir tmp;
    // Points the XDG folders into the temporary directory before the server is used, so the test
    // does not write into the menus of the user running it.
    qputenv("XDG_DATA_HOME", tmp.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", tmp.filePath("config").toUtf8());
    DriveMap map;
    map.SetDrive('C', tmp.filePath("c"));
    WriteBytes(tmp.filePath("c/ORVALIS/orv"), "#!/bin/sh\n");
    QFile::setPermissions(tmp.filePath("c/ORVALIS/orv"),
                          QFile::permissions(tmp.filePath("c/ORVALIS/orv")) | QFile::ExeOwner);
    DosSystem dos(map);
    dde::Bus bus;
    XdgProgmanServer server(bus, dos);
    // The path C:\ORVALIS\MY FILE.RSK is not quoted, so it splits at the blank: the first half is
    // mapped as a DOS path and FILE.RSK stays a separate argument, as the Exec check below
    // expects. The second item has no name and takes that of its file, README.TXT giving "readme".
    EXPECT_TRUE(server.Execute("[CreateGroup(Orvalis Tools)][AddItem(C:\\ORVALIS\\ORV.EXE "
                               "C:\\ORVALIS\\MY FILE.RSK,Orvalis)]"
                               "[AddItem(C:\\ORVALIS\\README.TXT)]"));
    const QString desktop =
        ReadBytes(tmp.filePath("data/applications/quillset-orvalis-tools-orvalis.desktop"));
    EXPECT_TRUE(desktop.contains("Name=Orvalis\n"));
    EXPECT_TRUE(desktop.contains("Exec=" + tmp.filePath("c/ORVALIS/orv") + " " +
                                 tmp.filePath("c/ORVALIS/MY") + " FILE.RSK\n"))
        << desktop.toStdString();
    EXPECT_TRUE(desktop.contains("Categories=Utility;X-quillset-orvalis-tools;\n"));
    EXPECT_TRUE(
        QFileInfo::exists(tmp.filePath("data/applications/quillset-orvalis-tools-readme.desktop")));
    EXPECT_TRUE(ReadBytes(tmp.filePath("data/desktop-directories/quillset-orvalis-tools.directory"))
                    .contains("Name=Orvalis Tools\n"));
    const QString menu =
        ReadBytes(tmp.filePath("config/menus/applications-merged/quillset-orvalis-tools.menu"));
    EXPECT_TRUE(menu.contains("<Filename>quillset-orvalis-tools-orvalis.desktop</Filename>"));
    EXPECT_TRUE(menu.contains("<Filename>quillset-orvalis-tools-readme.desktop</Filename>"));
    // A second installation into the same group keeps the first items.
    EXPECT_TRUE(
        server.Execute("[CreateGroup(Orvalis Tools)][AddItem(C:\\ORVALIS\\ORV.EXE,Second)]"));
    const QString menu2 =
        ReadBytes(tmp.filePath("config/menus/applications-merged/quillset-orvalis-tools.menu"));
    EXPECT_TRUE(menu2.contains("quillset-orvalis-tools-readme.desktop"));
    EXPECT_TRUE(menu2.contains("quillset-orvalis-tools-second.desktop"));
    // A command the server does not know makes the whole call report failure.
    EXPECT_FALSE(server.Execute("[Reboot]"));

    // Names that differ only in letters outside ASCII or in punctuation get
    // files of their own; a program that is not there yet keeps its
    // arguments; quoted paths with blanks are one word each.
    WriteBytes(tmp.filePath("c/MY APPS/orv"), "#!/bin/sh\n");
    QFile::setPermissions(tmp.filePath("c/MY APPS/orv"),
                          QFile::permissions(tmp.filePath("c/MY APPS/orv")) | QFile::ExeOwner);
    EXPECT_TRUE(
        server.Execute("[CreateGroup(Caf\xe9 (new))][AddItem(C:\\ORVALIS\\TOOL hello.txt "
                       "C:\\ORVALIS\\A.RSK,Gr\xf6\xdf"
                       "e)]"
                       "[AddItem(C:\\ORVALIS\\TOOL,Gr\xfc\xdf"
                       "e)][AddItem(C:\\ORVALIS\\TOOL,Risk-Tool)]"
                       "[AddItem(C:\\ORVALIS\\TOOL,Risk Tool)]"
                       "[AddItem(\"C:\\MY APPS\"\\ORV \"C:\\MY APPS\\A B.RSK\",Orvalis (new))]"));
    QStringList items;
    QString grosse, quoted;
    // WrittenFiles covers the latest Execute only, so the items of the earlier groups do not
    // appear in this count.
    for (const QString& f : server.WrittenFiles()) {
        if (!f.endsWith(".desktop"))
            continue;
        items << QFileInfo(f).fileName();
        const QString text = QString::fromUtf8(ReadBytes(f));
        // The name arrived in a single-byte character set, with 0xF6 for the o-umlaut, and must be
        // stored as UTF-8, where the same letter takes the two bytes C3 B6.
        if (text.contains(QString::fromUtf8("Name=Gr\xc3\xb6\xc3\x9f"
                                            "e\n")))
            grosse = text;
        if (text.contains("Name=Orvalis (new)\n"))
            quoted = text;
    }
    EXPECT_EQ(items.size(), 5);
    EXPECT_EQ(QSet<QString>(items.begin(), items.end()).size(), 5) << items.join(' ').toStdString();
    EXPECT_TRUE(grosse.contains("Exec=" + tmp.filePath("c/ORVALIS/TOOL") + " hello.txt " +
                                tmp.filePath("c/ORVALIS/A.RSK") + "\n"))
        << grosse.toStdString();
    EXPECT_TRUE(quoted.contains("Exec=\"" + tmp.filePath("c/MY APPS/orv") + "\" \"" +
                                tmp.filePath("c/MY APPS/A B.RSK") + "\"\n"))
        << quoted.toStdString();
    // A plain name that ends like a hashed one keeps a file of its own.
    EXPECT_TRUE(server.Execute("[CreateGroup(G)][AddItem(C:\\ORVALIS\\TOOL,Risk-Tool)]"));
    ASSERT_EQ(server.WrittenFiles().size(), 3);
    // For one group with one item the list has three entries, and the one at index 1 is the item's
    // desktop file. Its base name carries a suffix after "quillset-g-risk-tool-", since
    // "Risk-Tool" would otherwise share a file with "Risk Tool".
    const QString hashed = QFileInfo(server.WrittenFiles()[1]).completeBaseName();
    ASSERT_TRUE(hashed.startsWith("quillset-g-risk-tool-")) << hashed.toStdString();
    // The prefix is 21 characters long, so mid(21) is the suffix alone. Put after "Risk Tool ", it
    // makes a name whose simple conversion would be exactly the file name already taken.
    const std::string lookalike = "Risk Tool " + hashed.mid(21).toStdString();
    EXPECT_TRUE(server.Execute("[CreateGroup(G)][AddItem(C:\\ORVALIS\\TOOL," + lookalike + ")]"));
    ASSERT_EQ(server.WrittenFiles().size(), 3);
    EXPECT_NE(QFileInfo(server.WrittenFiles()[1]).completeBaseName(), hashed);
    // The first item must still be in its own file, which shows that the lookalike did not
    // overwrite it.
    EXPECT_TRUE(ReadBytes(tmp.filePath("data/applications/" + hashed + ".desktop"))
                    .contains("Name=Risk-Tool\n"));
    EXPECT_TRUE(ReadBytes(server.WrittenFiles()[1]).contains(QByteArray::fromStdString("Name=" + lookalike + "\n")));
    // The same name gives the same file again.
    EXPECT_TRUE(server.Execute("[CreateGroup(Caf\xe9 (new))][AddItem(C:\\ORVALIS\\TOOL,Gr\xf6\xdf"
                               "e)]"));
    ASSERT_EQ(server.WrittenFiles().size(), 3);
    // File names have to be stable, so that installing again replaces an item instead of adding a
    // second entry to the menu.
    EXPECT_TRUE(items.contains(QFileInfo(server.WrittenFiles()[1]).fileName()));
    // The temporary directory goes away with this test, so the variables must not keep pointing
    // into it for whatever runs next.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
}
