// End-to-end runs of the installer on a two-disk distribution in a
// temporary drive map, driven headless through the message responder.
#include "InstallFixture.h"
#include "QtEnvironment.h"

#include "install/CopyEngine.h"
#include "install/Helpers.h"
#include "install/PercentDlg.h"
#include "install/platform/DosPath.h"

#include <QCheckBox>
#include <QDateTime>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace orv::install;

// Runs the installer through its real main dialog: a fixture writes disk contents and a script,
// Start builds the dialog, a test fills in fields and clicks, then checks files, messages and exit
// counts. Questions are answered by onMessage and disk prompts by inputAnswers, while shown and
// inputs record what was asked. Since the answers come synchronously, a click on the start button
// returns only when the run has ended. Smaller tests at the end take the overwrite text, the
// percent dialog and the real message boxes alone. The Qt environment is registered during static
// initialisation, before the tests run, and googletest owns and deletes the pointer.
static ::testing::Environment* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

namespace {

// The shell script names its output after its first argument, so each command a test starts leaves
// its own trace: the argument FINAL gives FINAL.out in the current directory, and a full path
// gives a file beside that path. The content shows whether arguments arrived whole.
const QByteArray kOrv =
    "#!/bin/sh\n# Orvalis stand-in: records its arguments.\necho \"$@\" > \"$1.out\"\n";

// Holds the uncompressed contents of the distribution, so that a test can compare installed files
// with what went in before compression. The tests change the scenario mainly through lines added
// to the script, files already at the target and the answers they give.
class EndToEnd : public InstallFixture {
protected:
    // Rebuilds both disks from nothing and leaves one answer ready for the disk prompt. Compressed
    // files are made from a plain copy that is then removed, so the installer can find only the
    // packed form.
    void SetUp() override {
        InstallFixture::SetUp();
        help = SampleBytes(5000, 2);
        sample = SampleBytes(3000, 4);
        tool = SampleBytes(2000, 6);
        readme = QByteArray("Orvalis read-me\r\n").repeated(20);
        ini = "[Other]\r\nKeep=1\r\nRemove=2\r\n";
        WriteBytes(Host("a/DISK1/ORV"), kOrv);
        // The installer has to carry the execute bit over to the target, because the script later
        // starts the installed ORV. Without the bit here, neither PRE.out nor FINAL.out would
        // appear.
        QFile::setPermissions(Host("a/DISK1/ORV"),
                              QFile::permissions(Host("a/DISK1/ORV")) | QFile::ExeOwner);
        WriteBytes(Host("a/DISK1/ORVHELP.HLP"), help);
        QFile::rename(Mscompress(Host("a/DISK1/ORVHELP.HLP")), Host("a/DISK1/ORVHELP.HL_"));
        QFile::remove(Host("a/DISK1/ORVHELP.HLP"));
        // The packed name ends in an underscore and so has lost its last letter. The header
        // supplies it: ORVHELP.HL_ with P becomes ORVHELP.HLP.
        PatchMissingChar(Host("a/DISK1/ORVHELP.HL_"), 'P');
        WriteBytes(Host("a/DISK1/README.TXT"), readme);
        // The pattern *.TXT in the script would match this name too, but dot files are expected to
        // stay on the disk. It is therefore left out of the total below.
        WriteBytes(Host("a/DISK1/.HIDDEN.TXT"), "hidden");
        WriteBytes(Host("a/DISK1/JUNK.TMP"), "junk");
        WriteBytes(Host("a/DISK1/ORV.INI"), ini);
        WriteBytes(Host("a/DISK2/SAMPLE.RSK"), sample);
        QFile::rename(Mscompress(Host("a/DISK2/SAMPLE.RSK")), Host("a/DISK2/SAMPLE.RS_"));
        QFile::remove(Host("a/DISK2/SAMPLE.RSK"));
        PatchMissingChar(Host("a/DISK2/SAMPLE.RS_"), 'K');
        WriteBytes(Host("a/DISK2/TOOL"), tool);
        // TOOL has no extension, and no character is patched into its header: the installed name
        // is simply TOOL_ without the underscore.
        Mscompress(Host("a/DISK2/TOOL"));
        QFile::remove(Host("a/DISK2/TOOL"));
        // Sums the expanded sizes, since progress is measured in bytes written and not in bytes
        // read from the disk. The 4 is the length of "junk", which is copied first and cleaned up
        // later. The read-me adds 17 * 20 = 340 bytes. A file added to the script's disk lists
        // must be added here as well, or the percentages no longer fit.
        total = kOrv.size() + help.size() + readme.size() + 4 + ini.size() + sample.size() +
                tool.size();
        WriteBytes(Host("c/AUTOEXEC.BAT"), "@ECHO OFF\r\npath c:\\dos\r\n");
        inputAnswers = {QString("A:\\DISK2")};
    }

    // Builds a script that uses each kind of step once or more, with extra lines put at the end.
    // The second disk has the key $DISK3, yet the prompt expected for it says Disk 2. The $INI
    // lines cover a plain value, a quoted key with a blank, a removal through nil, and a line with
    // only three fields, which must leave no trace in the profile.
    std::string ScriptText(const std::string& extra = "") const {
        return "; Orvalis sample distribution\r\n"
               "$TITLE=Orvalis\r\n"
               "$TARGET=C:\\ORVALIS\r\n"
               "$GROUP=Orvalis\r\n"
               "$SPACE=" +
               std::to_string(total) +
               "\r\n"
               "$DISK1=ORV ORVHELP.HL_ *.TXT JUNK.TMP ORV.INI\r\n"
               "$DISK3=SAMPLE.RS_ TOOL_\r\n"
               "$WINDIR=ORV.INI\r\n"
               "$DEST\\DATA=sample.rsk\r\n"
               "$INI=ORV.INI;Paths;Data;$DEST\\DATA\r\n"
               "$INI=ORV.INI;Paths;\"Last File\";$DEST\\DATA\\SAMPLE.RSK\r\n"
               "$INI=ORV.INI;Other;Remove;nil\r\n"
               "$INI=ORV.INI;Other;only three\r\n"
               "$CLEANUP=$DEST\\JUNK.TMP\r\n"
               "$ICON=$DEST\\ORV;Orvalis\r\n"
               "$ICON=$DEST\\ORV $DEST\\DATA\\SAMPLE.RSK;Sample Estimate\r\n"
               "$PRE-EXEC=HID $DEST\\ORV $DEST\\PRE\r\n"
               "$EXEC=$DEST\\ORV FINAL\r\n" +
               extra;
    }

    // Checks the state that a complete run leaves behind, whatever was answered about the group,
    // the path or the end message. It assumes the target C:\ORVALIS and an overwritten README.TXT,
    // so tests with another target or a refused overwrite make their own checks.
    void ExpectInstalledFiles() {
        EXPECT_EQ(ReadBytes(Host("c/ORVALIS/ORV")), kOrv);
        EXPECT_TRUE(QFileInfo(Host("c/ORVALIS/ORV")).isExecutable());
        EXPECT_EQ(ReadBytes(Host("c/ORVALIS/ORVHELP.HLP")), help);
        EXPECT_EQ(ReadBytes(Host("c/ORVALIS/README.TXT")), readme);
        EXPECT_EQ(ReadBytes(Host("c/ORVALIS/DATA/SAMPLE.RSK")), sample);
        EXPECT_EQ(ReadBytes(Host("c/ORVALIS/TOOL")), tool);
        EXPECT_FALSE(QFileInfo::exists(Host("c/ORVALIS/.HIDDEN.TXT")));
        EXPECT_FALSE(QFileInfo::exists(Host("c/ORVALIS/ORVHELP.HL_")));
        EXPECT_FALSE(QFileInfo::exists(Host("c/ORVALIS/ORV.INI"))); // went to the Windows directory
        EXPECT_FALSE(QFileInfo::exists(Host("c/ORVALIS/JUNK.TMP"))); // cleaned up
        // The name of the file with which the installer tries whether it can write to the target.
        // It must be gone after a run.
        EXPECT_FALSE(QFileInfo::exists(Host("c/ORVALIS/$INST$$$.$$$")));
        // One comparison covers several steps in order: ORV.INI went to the Windows directory,
        // Remove was deleted, Keep survived, and the two Paths entries were added in a new section
        // after a blank line. The quotes around Last File are not part of the key.
        EXPECT_EQ(ReadBytes(Host("c/WINDOWS/ORV.INI")),
                  "[Other]\r\nKeep=1\r\n\r\n[Paths]\r\nData=C:\\ORVALIS\\DATA\r\n"
                  "Last File=C:\\ORVALIS\\DATA\\SAMPLE.RSK\r\n");
        // The preliminary command ran to its end before the installer went on.
        EXPECT_EQ(ReadBytes(Host("c/ORVALIS/PRE.out")), Host("c/ORVALIS/PRE").toUtf8() + "\n");
    }

    // Size 0 stands for a file not yet there as well as for an empty one, so the loop covers both
    // waits. A new QFileInfo in each round avoids a cached size. After 3000 rounds it returns
    // without a failure of its own, and the caller's next check reports the problem.
    void WaitForFile(const QString& path) {
        // A started program may take a while on a loaded machine, and its
        // output file exists a moment before it holds the output.
        for (int i = 0; i < 3000 && QFileInfo(path).size() == 0; ++i)
            WaitProcessingEvents(10);
    }

    QByteArray help, sample, tool, readme, ini;
    qint64 total = 0;
};

} // namespace

TEST_F(EndToEnd, FullInstallationWithTheGroup) {
    Script(ScriptText());
    QDir().mkpath(Host("c/ORVALIS"));
    WriteBytes(Host("c/ORVALIS/README.TXT"), "old");
    {
        // QFile sets a time only on an open file, and the braces close it before the installer
        // looks. The year 2030 makes the old file newer than the one on the disk, which selects
        // the "A NEWER COPY" wording. The seconds are even because DOS times count in steps of
        // two.
        QFile f(Host("c/ORVALIS/README.TXT"));
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 6)),
                      QFileDevice::FileModificationTime);
    }
    Start();
    EXPECT_EQ(dialog->windowTitle(), "Orvalis Installation Program");
    EXPECT_EQ(dialog->SourceField()->text(), "A:\\DISK1");
    EXPECT_EQ(dialog->TargetField()->text(), "C:\\ORVALIS");
    // Integer division cuts the size down to whole thousands, so 10445 bytes would show as 10Kb.
    EXPECT_EQ(dialog->SpaceLine()->text(),
              QString("Required Disk Space :  %1Kb").arg(total / 1000));
    dialog->GroupBox()->setChecked(true);
    std::vector<int> percents;
    onMessage = [&](const MessageRequest& r) {
        // The overwrite question has the file's name as its caption, so this picks the moment when
        // README.TXT is being copied. The percent dialog can only be inspected from inside the
        // callback, as the click below does not return until the run is over.
        if (r.Caption == "README.TXT" && dialog->PercentDialog()) {
            percents.push_back(dialog->PercentDialog()->Percent());
            EXPECT_EQ(dialog->PercentDialog()->ItemText(0), "Orvalis Install");
            EXPECT_EQ(dialog->PercentDialog()->ItemText(1), "INSTALLING to:");
            EXPECT_EQ(dialog->PercentDialog()->ItemText(2), "C:\\ORVALIS");
            EXPECT_EQ(dialog->PercentDialog()->ItemText(3), "README.TXT");
        }
        return r.Buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    };
    dialog->StartButton()->click();

    EXPECT_EQ(exits, 1);
    ExpectInstalledFiles();
    // The order matters: the overwrite question comes during the copy, then the question about
    // AUTOEXEC.BAT and its confirmation, and the end message last.
    ASSERT_EQ(Captions(),
              (std::vector<QString>{"README.TXT", " Install ", " Install ", "INSTALL"}));
    const Shown& question = shown[0];
    EXPECT_EQ(question.Buttons, MessageButtons::YesNo);
    EXPECT_FALSE(question.Owned);
    EXPECT_TRUE(question.Text.startsWith(
        "A NEWER COPY of this file already exists in the\ndirectory: C:\\ORVALIS\n\n"
        "Source File :  340 bytes; "))
        << question.Text.toStdString();
    EXPECT_TRUE(question.Text.contains("\nTarget File  :  3 bytes; 02 Jan 2030  03:04:06\n\n"
                                       "Should I over-write the existing file?"));
    EXPECT_EQ(
        shown[1].Text,
        " Should I now add the program's directory \n to your AUTOEXEC.BAT file? (the old file \n"
        " will be saved as AUTOEXEC.1ST).");
    EXPECT_FALSE(shown[1].Owned);
    EXPECT_EQ(shown[2].Text, " The program path has been added to AUTOEXEC.BAT ");
    EXPECT_EQ(shown[3].Text, "The installation is now complete");
    EXPECT_EQ(shown[3].Icon, MessageIcon::None);
    // Only the second disk is asked for, because the first is read from the source field. The
    // prompt offers the current source directory as its default.
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].Caption, "Orvalis Install");
    EXPECT_EQ(inputs[0].Prompt, "Please Insert Disk 2 in drive and click OK.");
    EXPECT_EQ(inputs[0].Default, "A:\\DISK1");
    EXPECT_EQ(dialog->Session().Percent, 100);
    EXPECT_TRUE(dialog->Session().Complete);

    // The new directory is appended to the existing path line with a semicolon on both sides, and
    // the line keeps its own spelling. The untouched file is kept under the name AUTOEXEC.1ST.
    EXPECT_EQ(ReadBytes(Host("c/AUTOEXEC.BAT")), "@ECHO OFF\r\npath c:\\dos;C:\\ORVALIS;\r\n");
    EXPECT_EQ(ReadBytes(Host("c/AUTOEXEC.1ST")), "@ECHO OFF\r\npath c:\\dos\r\n");

    const QString item = ReadBytes(Host("xdg/data/applications/quillset-orvalis-orvalis.desktop"));
    EXPECT_TRUE(item.contains("Exec=" + Host("c/ORVALIS/ORV") + "\n")) << item.toStdString();
    const QString sampleItem =
        ReadBytes(Host("xdg/data/applications/quillset-orvalis-sample-estimate.desktop"));
    EXPECT_TRUE(sampleItem.contains("Name=Sample Estimate\n"));
    EXPECT_TRUE(sampleItem.contains("Exec=" + Host("c/ORVALIS/ORV") + " " +
                                    Host("c/ORVALIS/DATA/SAMPLE.RSK") + "\n"));
    EXPECT_TRUE(
        QFileInfo::exists(Host("xdg/config/menus/applications-merged/quillset-orvalis.menu")));
    EXPECT_TRUE(QFileInfo::exists(Host("xdg/data/desktop-directories/quillset-orvalis.directory")));
    EXPECT_EQ(bus.LiveBlocks(), 0u); // the execute block was freed on the acknowledgement

    // The final command runs in the target directory, not waited for.
    WaitForFile(Host("c/ORVALIS/FINAL.out"));
    EXPECT_EQ(ReadBytes(Host("c/ORVALIS/FINAL.out")), "FINAL\n");
}

// Shows how the two switches, the group box and Program Manager's reply decide which messages
// appear. $NO-PATH-DIALOG takes away both " Install " boxes and $NO-END-DIALOG the last message.
// Without the group the last message is "Information", with it "INSTALL". "Please Note" appears
// when the group was wanted but no server answered, even if the end message is switched off.
TEST_F(EndToEnd, EndMessagesAndQuestionsWithoutTheGroup) {
    struct Case {
        const char* Extra;
        bool GroupBox;
        bool Server;
        std::vector<QString> Captions;
    } cases[] = {
        {"", false, true, {"README.TXT", " Install ", " Install ", "Information"}},
        {"$NO-END-DIALOG\r\n", false, true, {"README.TXT", " Install ", " Install "}},
        {"$NO-PATH-DIALOG\r\n", false, true, {"README.TXT", "Information"}},
        {"$NO-END-DIALOG\r\n$NO-PATH-DIALOG\r\n", true, false, {"README.TXT", "Please Note"}},
        {"$NO-PATH-DIALOG\r\n", true, false, {"README.TXT", "Please Note", "INSTALL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Extra);
        // Each row needs a fresh set of drives and empty records. Files from the previous row
        // would otherwise raise more overwrite questions and change the captions.
        Restart();
        Script(ScriptText(c.Extra));
        WriteBytes(Host("c/ORVALIS/README.TXT"), "old");
        Start({}, c.Server);
        dialog->GroupBox()->setChecked(c.GroupBox);
        dialog->StartButton()->click();
        EXPECT_EQ(exits, 1);
        ExpectInstalledFiles();
        EXPECT_EQ(Captions(), c.Captions);
        if (const Shown* info = Find("Information")) {
            EXPECT_EQ(info->Text, "The Installation is now Complete. The files\nare in "
                                  "C:\\ORVALIS. You should now create\n"
                                  "a new Program Item under Program Manager.");
            EXPECT_TRUE(info->Beeped);
        }
        if (const Shown* note = Find("Please Note")) {
            EXPECT_EQ(note->Text, "I could not create the Program Manager items because\n"
                                  "Program Manager did not respond to my DDE messages ");
        }
        WaitForFile(Host("c/ORVALIS/FINAL.out"));
        EXPECT_TRUE(QFileInfo::exists(Host("c/ORVALIS/FINAL.out")));
    }
}

// Quit stops the copy but not the program: no exit is counted, the dialog is ready again, and a
// second run must not inherit anything from the first, neither its place in the disk list nor its
// expanded macros.
TEST_F(EndToEnd, QuitInTheMiddleThenASecondRun) {
    Script(ScriptText());
    WriteBytes(Host("c/ORVALIS/README.TXT"), "old");
    Start();
    bool quit = true;
    onMessage = [&](const MessageRequest& r) {
        // Quit is clicked while the question is still open, and the answer No then keeps the old
        // file. The flag is captured by reference and limits this to the first run.
        if (r.Caption == "README.TXT" && quit) {
            EXPECT_TRUE(dialog->PercentDialog()->QuitButton()->isVisible());
            dialog->PercentDialog()->QuitButton()->click();
            return MessageAnswer::No;
        }
        return r.Buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    };
    dialog->TargetField()->setText("C:\\ORVALIS");
    dialog->StartButton()->click();
    EXPECT_EQ(exits, 0);
    EXPECT_FALSE(dialog->Session().Busy);
    EXPECT_FALSE(dialog->PercentDialog()->isVisible());
    EXPECT_EQ(Captions(), (std::vector<QString>{"README.TXT"})); // no "Attention" after a Quit
    EXPECT_TRUE(inputs.empty());
    // The old content shows that the file in question was left alone, and the absent sample shows
    // that the second disk was never reached.
    EXPECT_EQ(ReadBytes(Host("c/ORVALIS/README.TXT")), "old");
    EXPECT_FALSE(QFileInfo::exists(Host("c/ORVALIS/DATA/SAMPLE.RSK")));
    EXPECT_EQ(dialog->TargetField()->text(), "C:\\ORVALIS");
    EXPECT_EQ(dialog->SourceField()->text(), "A:\\DISK1");

    // The second run starts again from disk 1 and completes.
    quit = false;
    shown.clear();
    onMessage = [&](const MessageRequest& r) {
        return r.Buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    };
    dialog->GroupBox()->setChecked(true);
    dialog->StartButton()->click();
    EXPECT_EQ(exits, 1);
    ExpectInstalledFiles();
    // Files copied before the Quit are asked about again.
    EXPECT_EQ(Captions(), (std::vector<QString>{"ORV", "ORVHELP.HLP", "README.TXT", " Install ",
                                                " Install ", "INSTALL"}));
    // The first run ended before its disk prompt, so the single recorded prompt belongs to the
    // second run, although the list was not cleared in between.
    ASSERT_EQ(inputs.size(), 1u);
    // Item lines were prepared afresh: the item still starts the installed program.
    const QString item = ReadBytes(Host("xdg/data/applications/quillset-orvalis-orvalis.desktop"));
    EXPECT_TRUE(item.contains("Exec=" + Host("c/ORVALIS/ORV") + "\n")) << item.toStdString();
}

// Installs twice from the same disks. The first run must copy file dates, because the second
// relies on them to tell an identical file from a newer one. The fixture's exit counter goes on
// counting, so the second run ends at 2.
TEST_F(EndToEnd, SecondInstallationFindsTheSameFilesAndKeepsReadOnlyOnes) {
    Script(ScriptText("$NO-PATH-DIALOG\r\n$NO-END-DIALOG\r\n"));
    {
        QFile f(Host("a/DISK1/README.TXT"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // A date far in the past cannot be confused with the time of the copy, so an equal date on
        // the installed file shows that it was carried over.
        f.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)),
                      QFileDevice::FileModificationTime);
    }
    Start();
    dialog->StartButton()->click();
    ExpectInstalledFiles();
    EXPECT_TRUE(shown.empty());
    // Each installed file has the date of its file on the disk (the
    // compressed one's for an expanded file).
    for (const auto& [installed, source] :
         {std::pair{"c/ORVALIS/README.TXT", "a/DISK1/README.TXT"},
          std::pair{"c/ORVALIS/ORVHELP.HLP", "a/DISK1/ORVHELP.HL_"},
          std::pair{"c/ORVALIS/DATA/SAMPLE.RSK", "a/DISK2/SAMPLE.RS_"}})
        EXPECT_EQ(QFileInfo(Host(installed)).lastModified(), QFileInfo(Host(source)).lastModified())
            << installed;

    // The same disks again, every question answered Yes: only the file
    // changed since is newer, and being read-only it is not replaced.
    WriteBytes(Host("c/ORVALIS/README.TXT"), "keep");
    // Set only after the new content is written, as the file could not be opened for writing
    // afterwards.
    QFile::setPermissions(Host("c/ORVALIS/README.TXT"), QFile::ReadOwner);
    // The dialog works on the installer object and has to be destroyed before it. The script is
    // cleared too, so that Start fills it afresh, and the disk prompt needs a new answer because
    // the first run used up the old one.
    dialog.reset();
    installer.reset();
    script = InstallScript();
    shown.clear();
    inputAnswers = {QString("A:\\DISK2")};
    Start();
    dialog->StartButton()->click();
    EXPECT_EQ(exits, 2);
    ASSERT_FALSE(shown.empty());
    for (const Shown& q : shown) {
        SCOPED_TRACE(q.Caption.toStdString());
        if (q.Caption != "ORV.INI") { // written in the same seconds as the disk's
            // Both wordings are checked at once: README.TXT, rewritten just now against a disk
            // file of 2001, must be called newer, and the others, whose dates were copied, must
            // not.
            EXPECT_EQ(q.Text.startsWith("A NEWER COPY"), q.Caption == "README.TXT");
        }
    }
    EXPECT_EQ(ReadBytes(Host("c/ORVALIS/README.TXT")), "keep");
    EXPECT_FALSE(QFileInfo(Host("c/ORVALIS/README.TXT")).permissions() & QFile::WriteOwner);
}

// The fields keep the text exactly as typed, while the run itself works with a tidied path. With
// "C:\TRAIL  " the files go to C:\TRAIL, and no directory with trailing blanks is made.
TEST_F(EndToEnd, TargetWithTrailingBlanksAndSourceFieldsAfterAQuit) {
    Script(ScriptText("$NO-PATH-DIALOG\r\n"));
    WriteBytes(Host("c/TRAIL/README.TXT"), "old");
    Start();
    // Quit at the first question: the source the user typed stays.
    onMessage = [&](const MessageRequest&) {
        dialog->PercentDialog()->QuitButton()->click();
        return MessageAnswer::No;
    };
    dialog->SourceField()->setText("A:\\DISK1\\.");
    dialog->TargetField()->setText("C:\\TRAIL  ");
    dialog->StartButton()->click();
    EXPECT_EQ(dialog->SourceField()->text(), "A:\\DISK1\\.");
    EXPECT_EQ(dialog->TargetField()->text(), "C:\\TRAIL  ");
    // Then to the end: the files go to C:\TRAIL, as the profile says.
    onMessage = nullptr;
    // With no callback set, the fixture's own default answers take over and the run goes to its
    // end.
    dialog->StartButton()->click();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(ReadBytes(Host("c/TRAIL/ORV")), kOrv);
    EXPECT_FALSE(QFileInfo::exists(Host("c/TRAIL  ")));
    EXPECT_TRUE(ReadBytes(Host("c/WINDOWS/ORV.INI")).contains("Data=C:\\TRAIL\\DATA\r\n"));
}

// The same file name lies in the root and in the current directory C:\BIN with different contents,
// so the installed text tells which of the two was read.
TEST_F(EndToEnd, EmptySourceFieldMeansTheRootOfTheCurrentDrive) {
    Script("$DISK1=ROOT.TXT\r\n$TARGET=C:\\ORVALIS\r\n$NO-PATH-DIALOG\r\n$NO-END-DIALOG\r\n");
    WriteBytes(Host("c/ROOT.TXT"), "from the root");
    WriteBytes(Host("c/BIN/ROOT.TXT"), "from the current directory");
    ASSERT_TRUE(dos->ChangeDir("C:\\BIN"));
    Start();
    dialog->SourceField()->clear();
    dialog->StartButton()->click();
    EXPECT_EQ(ReadBytes(Host("c/ORVALIS/ROOT.TXT")), "from the root");
}

// Names on the host are Unicode and case sensitive and may contain backslashes, none of which a
// DOS path can express directly. The Polish names must reach the target unchanged, also when the
// last letter comes from the header of a packed file.
TEST_F(EndToEnd, HostNamesOutsideWindows1252AndNamesThatWouldLeaveTheTarget) {
    Script("$DISK1=*.TXT *.TX_\r\n$TARGET=C:\\ORVALIS\r\n$NO-PATH-DIALOG\r\n$NO-END-DIALOG\r\n");
    const QString turtle = QString::fromUtf8("\xc5\xbc\xc3\xb3\xc5\x82w.txt"); // żółw.txt
    WriteBytes(Host("a/DISK1/" + turtle), "turtle");
    const QString packed = QString::fromUtf8("\xc5\xbc\xc3\xb3\xc5\x82w2.txt");
    WriteBytes(Host("a/DISK1/" + packed), SampleBytes(3000, 9));
    QFile::rename(Mscompress(Host("a/DISK1/" + packed)),
                  Host("a/DISK1/" + packed.chopped(1) + "_"));
    QFile::remove(Host("a/DISK1/" + packed));
    PatchMissingChar(Host("a/DISK1/" + packed.chopped(1) + "_"), 't');
    // A Linux name with backslashes, and the file it would name as a DOS path.
    WriteBytes(Host("a/DISK1/..\\..\\C\\EVIL.TXT"), "evil");
    WriteBytes(Host("a/C/EVIL.TXT"), "evil");
    Start();
    dialog->StartButton()->click();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(ReadBytes(Host("c/ORVALIS/" + turtle)), "turtle");
    EXPECT_EQ(ReadBytes(Host("c/ORVALIS/" + packed)), SampleBytes(3000, 9));
    EXPECT_FALSE(QFileInfo::exists(Host("c/EVIL.TXT")));
    EXPECT_FALSE(QFileInfo::exists(Host("c/C/EVIL.TXT")));
    // The full listing also catches a file installed under an unexpected name, which the single
    // checks above would not see.
    EXPECT_EQ(QDir(Host("c/ORVALIS")).entryList(QDir::Files),
              QStringList({"README.TXT", turtle, packed}));
}

// A blank in the target means that each path has to be quoted in commands and in desktop entries.
// In the command lines a semicolon separates two commands: the first must run with its path whole,
// and the second cannot start and is reported by name without stopping the rest.
TEST_F(EndToEnd, TargetWithBlanksAndNamesWithParentheses) {
    Script(ScriptText("$NO-PATH-DIALOG\r\n$GROUP=Orvalis (new)\r\n"
                      "$ICON=$DEST\\ORV;Caf\xe9 (new)\r\n"
                      "$PRE-EXEC=HID $DEST\\ORV $DEST\\PRE;NOTHERE.EXE\r\n"
                      "$EXEC=$DEST\\ORV $DEST\\FINAL;C:\\NOSUCH\\TOOL ARG\r\n"));
    QDir().mkpath(Host("c/My Apps"));
    Start();
    dialog->TargetField()->setText("C:\\My Apps\\Orvalis");
    dialog->GroupBox()->setChecked(true);
    dialog->StartButton()->click();
    EXPECT_EQ(exits, 1);
    const QString target = Host("c/My Apps/Orvalis");
    EXPECT_EQ(ReadBytes(target + "/ORV"), kOrv);
    // The commands ran with their paths whole; those that cannot start are reported.
    EXPECT_EQ(ReadBytes(target + "/PRE.out"), (target + "/PRE\n").toUtf8());
    WaitForFile(target + "/FINAL.out");
    // The whole path in the output tells this command from the one in the basic script, which
    // would write only FINAL into the same file.
    EXPECT_EQ(ReadBytes(target + "/FINAL.out"), (target + "/FINAL\n").toUtf8());
    std::vector<QString> errors;
    for (const Shown& m : shown)
        if (m.Caption == "Error")
            errors.push_back(m.Text);
    EXPECT_EQ(errors, (std::vector<QString>{"I cannot start NOTHERE.EXE",
                                            "I cannot start C:\\NOSUCH\\TOOL ARG"}));
    EXPECT_EQ(Find("Please Note"), nullptr);
    // Every item, its group and its name with parentheses.
    const QString apps = Host("xdg/data/applications/");
    QStringList execs;
    for (const QString& f : QDir(apps).entryList({"*.desktop"})) {
        for (const QString& line : QString::fromUtf8(ReadBytes(apps + f)).split('\n'))
            if (line.startsWith("Exec=") || line.startsWith("Name="))
                execs << line;
    }
    // Directory order says nothing about the order of items, so the lines are sorted first. Three
    // items give three Exec and three Name lines.
    execs.sort();
    EXPECT_EQ(execs, (QStringList{"Exec=\"" + target + "/ORV\"", "Exec=\"" + target + "/ORV\"",
                                  "Exec=\"" + target + "/ORV\" \"" + target + "/DATA/SAMPLE.RSK\"",
                                  QString::fromUtf8("Name=Caf\xc3\xa9 (new)"), "Name=Orvalis",
                                  "Name=Sample Estimate"}));
}

TEST_F(EndToEnd, PunctuationInTargetsAndItemNames) {
    // Targets as typed (Windows-1252), and item names, that hold what splits
    // a command, a list, a parameter or a command string.
    const char* targets[] = {
        "C:\\My Orvalis", "C:\\A,B", "C:\\A;B", "C:\\6\" Ruler",
        "C:\\A)]B",             "C:\\A]B",  "C:\\Gr\xf6\xdf" "e", "C:\\Orvalis",
    };
    // The strings are in Windows-1252. The literal is split before the e because a hex escape
    // takes in all hex digits that follow, and "\xdfe" would be read as one number too large for a
    // char.
    const char* names[] = {"Risk, Cost", "6\" Ruler", "Tool )]", "A]B", "Gr\xf6\xdf" "e",
                           "Risk Tool", "A;B"};
    for (const char* typed : targets) {
        SCOPED_TRACE(typed);
        Restart();
        std::string extra = "$NO-PATH-DIALOG\r\n";
        for (const char* n : names)
            extra += std::string("$ICON=$DEST\\ORV;") + n + "\r\n";
        Script(ScriptText(extra));
        Start();
        dialog->TargetField()->setText(HostText(typed));
        dialog->GroupBox()->setChecked(true);
        dialog->StartButton()->click();
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(installer->ExitCode(), ExitCompleted);
        // A single caption rules out several faults at once: no overwrite question, no command
        // that failed to start, no "Please Note" and no "Attention".
        EXPECT_EQ(Captions(), (std::vector<QString>{"INSTALL"}));
        // Made as typed; the upper-case path of the profile entries finds it.
        const QString target = Host("c/" + HostText(typed + 3));
        EXPECT_TRUE(QFileInfo(target).isDir());
        const std::string upper = DosUpper(typed);
        EXPECT_EQ(dos->HostPath(upper + "\\DATA"), target + "/DATA");
        EXPECT_TRUE(ReadBytes(Host("c/WINDOWS/ORV.INI"))
                        .contains(QByteArray::fromStdString("Data=" + upper + "\\DATA\r\n")));
        EXPECT_EQ(ReadBytes(target + "/ORV"), kOrv);
        EXPECT_EQ(ReadBytes(target + "/DATA/SAMPLE.RSK"), sample);
        // The commands got their paths whole.
        EXPECT_EQ(ReadBytes(target + "/PRE.out"), (target + "/PRE\n").toUtf8());
        WaitForFile(target + "/FINAL.out");
        EXPECT_EQ(ReadBytes(target + "/FINAL.out"), "FINAL\n");
        // Every item with its name, starting the installed program.
        const QString apps = Host("xdg/data/applications/");
        QStringList entries;
        for (const QString& f : QDir(apps).entryList({"*.desktop"})) {
            QString name, exec;
            for (const QString& line : QString::fromUtf8(ReadBytes(apps + f)).split('\n')) {
                if (line.startsWith("Name="))
                    name = line.mid(5);
                if (line.startsWith("Exec="))
                    exec = line.mid(5);
            }
            entries << name + " | " + exec;
        }
        // Two items from the basic script and seven names make nine entries. All nine must be
        // found, so names that differ only in punctuation, such as A]B and A;B, must not end up in
        // the same desktop file.
        entries.sort();
        const QString orv = DesktopExecText(target + "/ORV", {});
        QStringList expected{"Orvalis | " + orv,
                             "Sample Estimate | " +
                                 DesktopExecText(target + "/ORV", {target + "/DATA/SAMPLE.RSK"})};
        for (const char* n : names)
            expected << HostText(n) + " | " + orv;
        expected.sort();
        EXPECT_EQ(entries, expected);
        const QString menu =
            ReadBytes(Host("xdg/config/menus/applications-merged/quillset-orvalis.menu"));
        EXPECT_EQ(menu.count("<Filename>"), expected.size());
    }
}

// A file the user chose to keep still counts towards the required space, so the run reaches its
// full percentage and no "Attention" is shown. A copy that was allowed but failed is treated
// differently and counts nothing.
TEST_F(EndToEnd, NoToTheOverwriteQuestionStillCountsTheExistingFile) {
    Script(ScriptText("$NO-PATH-DIALOG\r\n"));
    WriteBytes(Host("c/ORVALIS/README.TXT"), readme); // same size as the new one
    Start();
    onMessage = [](const MessageRequest& r) {
        return r.Buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    };
    dialog->StartButton()->click();
    EXPECT_EQ(Captions(), (std::vector<QString>{"README.TXT", "Information"}));
    EXPECT_TRUE(dialog->Session().Complete);
    EXPECT_TRUE(shown[0].Text.startsWith("Another copy of this file"));
}

// The status tells a finished or deliberately ended program from one that fell short: Cancel,
// closing the window, and Cancel after a Quit all give ExitCompleted, although nothing or little
// was installed. Each way out must count exactly one exit.
TEST_F(EndToEnd, ExitStatusOfEachEnd) {
    struct Case {
        const char* Name;
        std::function<void()> Run;
        int Status;
    };
    // The lambdas capture this and read the dialog member only when called. That matters because
    // the table is built once, while every row creates a new dialog and installer.
    const std::vector<Case> cases = {
        {"complete", [this] { dialog->StartButton()->click(); }, ExitCompleted},
        {"incomplete",
         [this] {
             inputAnswers = {std::nullopt};
             dialog->StartButton()->click();
         },
         ExitIncomplete},
        {"cancelled", [this] { dialog->btnCancelClick(); }, ExitCompleted},
        {"closed", [this] { dialog->close(); }, ExitCompleted},
        {"quit, then cancelled",
         [this] {
             onMessage = [this](const MessageRequest& r) {
                 if (r.Caption == "README.TXT" && dialog->PercentDialog())
                     dialog->PercentDialog()->QuitButton()->click();
                 return MessageAnswer::Yes;
             };
             dialog->StartButton()->click();
             EXPECT_EQ(exits, 0);
             dialog->btnCancelClick();
         },
         ExitCompleted},
        {"target lost",
         [this] {
             InstallSession session(*installer);
             session.Target = "C:\\NOWHERE";
             session.ResolveTargetPath();
         },
         ExitAborted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        Script(ScriptText("$NO-PATH-DIALOG\r\n"));
        WriteBytes(Host("c/ORVALIS/README.TXT"), "old");
        Start();
        c.Run();
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(installer->ExitCode(), c.Status);
    }
}

// The percent and waiting dialogs are created together with the main dialog, hidden but with their
// native windows already made. Later runs show the same windows again instead of building new
// ones, so the pointers and the window id must stay the same.
TEST_F(EndToEnd, PercentDialogsHaveTheirNativeWindowsBeforeTheCopy) {
    Script(ScriptText("$NO-PATH-DIALOG\r\n"));
    WriteBytes(Host("c/ORVALIS/README.TXT"), "old");
    Start();
    TPercentDialog* percent = dialog->PercentDialog();
    TPercentDialog* waiting = dialog->WaitingDialog();
    for (TPercentDialog* d : {percent, waiting}) {
        ASSERT_NE(d, nullptr);
        // Has to be tested before winId is called further down, since winId creates the native
        // window itself if there is none and would hide the difference.
        EXPECT_TRUE(d->testAttribute(Qt::WA_WState_Created));
        EXPECT_NE(d->windowHandle(), nullptr);
        EXPECT_FALSE(d->isVisible());
    }
    const WId made = percent->winId();
    // The copy shows the window made before; a second run after a Quit
    // shows it again, set up afresh.
    int asked = 0;
    onMessage = [&](const MessageRequest& r) {
        if (r.Caption == "README.TXT") {
            EXPECT_EQ(dialog->PercentDialog(), percent);
            EXPECT_TRUE(percent->isVisible());
            EXPECT_EQ(percent->winId(), made) << "question " << asked + 1;
            // The first question quits the run, the second lets it finish. The second run also
            // asks about files copied before the Quit, but only README.TXT is counted, which gives
            // 2 in the end.
            if (++asked == 1)
                percent->QuitButton()->click();
        }
        return r.Buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    };
    dialog->StartButton()->click();
    EXPECT_FALSE(percent->isVisible());
    EXPECT_EQ(exits, 0);
    inputAnswers = {QString("A:\\DISK2")};
    dialog->StartButton()->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(dialog->Session().Complete);
    EXPECT_EQ(ReadBytes(Host("c/ORVALIS/PRE.out")), Host("c/ORVALIS/PRE").toUtf8() + "\n");
    EXPECT_FALSE(waiting->isVisible());
    EXPECT_EQ(dialog->WaitingDialog(), waiting);
}

// The existing file has the right size, so only the outcome of the copy can show that the new one
// did not arrive. The overwrite is allowed by the default answer, but the file is read-only.
TEST_F(EndToEnd, AFailedCopyCountsNothingAndShowsInThePercent) {
    Script(ScriptText("$NO-PATH-DIALOG\r\n"));
    // A read-only file of the same size at the destination is not replaced.
    WriteBytes(Host("c/ORVALIS/README.TXT"), QByteArray(readme.size(), 'x'));
    QFile::setPermissions(Host("c/ORVALIS/README.TXT"), QFile::ReadOwner);
    Start();
    dialog->StartButton()->click();
    EXPECT_EQ(ReadBytes(Host("c/ORVALIS/README.TXT")), QByteArray(readme.size(), 'x'));
    // The expected counter is one more than the bytes installed. The 340 bytes of the read-me are
    // not in it, about 3 percent of the whole, which is enough to keep the session from being
    // complete.
    EXPECT_EQ(dialog->Session().BytesInstalled, 1 + total - readme.size());
    EXPECT_FALSE(dialog->Session().Complete);
    EXPECT_EQ(Captions(), (std::vector<QString>{"README.TXT", "Attention", "Information"}));
}

// The installer creates a file of its own in the target to find out whether it can write there. If
// that name is already taken, it must report an error and stop before copying, and must not open
// what it finds, since opening a link would write to the file behind it.
TEST_F(EndToEnd, WriteProbeThatIsAlreadyThereIsNeverOpened) {
    Script(ScriptText("$NO-PATH-DIALOG\r\n"));
    WriteBytes(Host("c/victim"), "secret");
    // The mode is set explicitly so that the comparison with 0600 below also notices a change of
    // permissions, not only of content.
    QFile::setPermissions(Host("c/victim"), QFile::ReadOwner | QFile::WriteOwner);
    QDir().mkpath(Host("c/ORVALIS"));
    const QString probe = Host("c/ORVALIS/$INST$$$.$$$");
    // A link to a file, then one to nothing yet, each re-created by a second
    // process as soon as it is gone.
    for (const QString& linkTarget : {Host("c/victim"), Host("c/not-yet")}) {
        SCOPED_TRACE(linkTarget.toStdString());
        {
            // The inner block ends the planter's life before the link is removed. While it runs,
            // the link would come back as soon as it was deleted.
            LinkPlanter planter(linkTarget, {probe});
            Start();
            dialog->StartButton()->click();
            EXPECT_EQ(exits, 0);
            EXPECT_FALSE(dialog->PercentDialog()->isVisible());
        }
        QFile::remove(probe);
        EXPECT_EQ(ReadBytes(Host("c/victim")), "secret");
        EXPECT_EQ(ModeOf(Host("c/victim")), 0600u);
        // For the second link this is the decisive check: opening a link to nothing for writing
        // would create the file it points to.
        EXPECT_FALSE(QFileInfo::exists(Host("c/not-yet")));
        EXPECT_FALSE(QFileInfo::exists(Host("c/ORVALIS/ORV")));
        ASSERT_EQ(Captions(), std::vector<QString>{"ERROR"});
        EXPECT_EQ(shown[0].Text, "I cannot create C:\\ORVALIS\\$INST$$$.$$$");
        dialog.reset();
        installer.reset();
        script = InstallScript();
        shown.clear();
    }
}

// Covers names up to the 255 bytes that common Linux file systems allow for one name, and names
// with the characters that separate lists, commands and parameters in the installer's own formats.
TEST_F(EndToEnd, DiskFilesOfEveryNameTheFileSystemAllows) {
    // Name on the disk, its content's seed, whether it is compressed (with
    // the last character its header stores), and the installed name.
    struct Case {
        QString OnDisk;
        bool Packed;
        char Missing;
        QString Installed;
    };
    const QString a241 = QString(237, 'a') + ".txt";
    const QString b242 = QString(238, 'b') + ".txt";
    const QString c255 = QString(251, 'c') + ".txt";
    const QString d255 = QString(251, 'd') + ".tx_";
    const QString e254 = QString(253, 'e') + "_";
    // The limit is in bytes and not in characters: the letter takes two bytes in UTF-8, so 126 of
    // them and ".tx" make 252 + 3 = 255 bytes in only 129 characters.
    const QString z255 = QString::fromUtf8(QByteArray("\xc5\xbc").repeated(126)) + ".tx";
    const std::vector<Case> cases = {
        {a241, false, 0, a241},
        {b242, false, 0, b242},
        {c255, false, 0, c255},
        {d255, true, 't', d255.chopped(1) + "t"},
        {e254, true, 0, e254.chopped(1)},
        {z255, false, 0, z255},
        {"a b.txt", false, 0, "a b.txt"},
        {"a,b.txt", false, 0, "a,b.txt"},
        {"a;b.txt", false, 0, "a;b.txt"},
        {"6\" Ruler.txt", false, 0, "6\" Ruler.txt"},
        {"a)]b.txt", true, 't', "a)]b.txt"},
        {"a]b.txt", false, 0, "a]b.txt"},
        {QString::fromUtf8("Gr\xc3\xb6\xc3\x9f" "e.txt"), false, 0,
         QString::fromUtf8("Gr\xc3\xb6\xc3\x9f" "e.txt")},
    };
    qint64 space = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        ASSERT_LE(c.OnDisk.toUtf8().size(), 255) << c.OnDisk.toStdString();
        // Size and seed both depend on the index, so two files that were swapped would be noticed.
        // The check loop further down repeats the same formula and has to be changed with it.
        const QByteArray bytes = SampleBytes(1000 + static_cast<int>(i) * 10, static_cast<int>(i));
        space += bytes.size();
        if (c.Packed) {
            // Packing is done under a short name in a directory of its own. The long names leave
            // no room for additions, and a leftover plain file in DISK1 would be picked up by *.*
            // as well.
            WriteBytes(Host("a/plain/x"), bytes);
            QFile::rename(Mscompress(Host("a/plain/x")), Host("a/DISK1/" + c.OnDisk));
            PatchMissingChar(Host("a/DISK1/" + c.OnDisk), c.Missing);
        } else {
            WriteBytes(Host("a/DISK1/" + c.OnDisk), bytes);
        }
    }
    // Only the files of the table are in the required space. The fixture's own files come on top,
    // so the run goes beyond 100 percent and must still count as complete.
    Script("$DISK1=*.*\r\n$TARGET=C:\\ORVALIS\r\n$SPACE=" + std::to_string(space) +
           "\r\n$NO-PATH-DIALOG\r\n$NO-END-DIALOG\r\n");
    Start();
    dialog->StartButton()->click();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QByteArray bytes = SampleBytes(1000 + static_cast<int>(i) * 10, static_cast<int>(i));
        EXPECT_EQ(ReadBytes(Host("c/ORVALIS/" + cases[i].Installed)), bytes)
            << cases[i].Installed.toStdString();
    }
    // Every file of the disk counted, the fixture's own ones and the script too.
    const qint64 others = kOrv.size() + help.size() + readme.size() + 4 + ini.size() +
                          ReadBytes(Host("a/DISK1/QUILLSET.INF")).size();
    EXPECT_EQ(dialog->Session().BytesInstalled, 1 + space + others);
    EXPECT_TRUE(dialog->Session().Complete);
    EXPECT_TRUE(shown.empty());
}

// An empty optional stands for Cancel in the disk prompt. The second disk is then skipped, but the
// installation goes on to its later steps and ends with the less cheerful version of the final
// message.
TEST_F(EndToEnd, CancelledDiskPromptLeavesTheInstallationIncomplete) {
    Script(ScriptText("$NO-PATH-DIALOG\r\n"));
    inputAnswers = {std::nullopt};
    Start();
    dialog->StartButton()->click();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(QFileInfo::exists(Host("c/ORVALIS/TOOL")));
    EXPECT_EQ(Captions(), (std::vector<QString>{"Attention", "Information"}));
    EXPECT_EQ(shown[0].Text,
              "This program has not been completely\ninstalled. Please re-install, or you may\n"
              "have problems running the program.");
    EXPECT_TRUE(shown[0].Beeped);
    EXPECT_EQ(shown[1].Text, "The Installation is NOT complete, but the files\nare in C:\\ORVALIS. "
                             "You should now create a new\n"
                             "Program Item under Program Manager. As this is not\ncomplete, I wish "
                             "you good luck with the program!");
    // The post-copy steps still ran.
    EXPECT_TRUE(QFileInfo::exists(Host("c/WINDOWS/ORV.INI")));
}

TEST_F(EndToEnd, EmptyAnswerToTheDiskPromptAndNoSpaceKey) {
    std::string text = ScriptText("$NO-PATH-DIALOG\r\n$NO-END-DIALOG\r\n");
    const auto at = text.find("$SPACE=");
    // The + 2 takes the line end away together with the line, so that no blank line stays in the
    // script.
    text.erase(at, text.find("\r\n", at) + 2 - at);
    Script(text);
    // An answer of blanks only has the same effect as Cancel: the second disk is not read, and
    // TOOL is absent at the end.
    inputAnswers = {QString("   ")};
    Start();
    EXPECT_EQ(dialog->SpaceLine()->text(), "Required Disk Space :  0Kb");
    dialog->StartButton()->click();
    // Without a required space every byte is a percent: complete, no "Attention".
    EXPECT_TRUE(dialog->Session().Complete);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(QFileInfo::exists(Host("c/ORVALIS/TOOL")));
}

// Three faults found before the copy starts: a blank target, a drive without room and a directory
// that cannot be made. After each the dialog stays open and usable, so the three can be tried one
// after the other in the same dialog.
TEST_F(EndToEnd, PreparationFailuresKeepTheDialogOpen) {
    Script(ScriptText());
    Start();
    // The counter is compared with its value before the click, because earlier beeps remain in it.
    const int beeps = messages.BeepCount();
    dialog->TargetField()->setText("   ");
    dialog->StartButton()->click();
    EXPECT_EQ(messages.BeepCount(), beeps + 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(dialog->TargetField()->text(), "C:\\ORVALIS"); // the default put back

    dialog->TargetField()->setText("Q:\\ORVALIS");
    dialog->StartButton()->click();
    ASSERT_EQ(Captions(), (std::vector<QString>{"ERROR"}));
    EXPECT_EQ(shown[0].Text, "Insufficient space on drive Q");
    EXPECT_TRUE(shown[0].Beeped);

    shown.clear();
    // Only the last level of a target is created, and C:\ONE does not exist. The message repeats
    // the path in the user's own spelling.
    dialog->TargetField()->setText("c:\\one\\two");
    dialog->StartButton()->click();
    ASSERT_EQ(Captions(), (std::vector<QString>{"ERROR"}));
    EXPECT_EQ(shown[0].Text, "I cannot create c:\\one\\two");
    EXPECT_EQ(exits, 0);
    EXPECT_FALSE(dialog->Session().Busy);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(EndToEnd, StartUpValuesAndTheMainDialog) {
    Script(ScriptText("$TEXT-BACKGROUND=192 192 192\r\n$WINDOW-BACKGROUND=1\r\n$SETCHECKBOX\r\n"));
    // The second argument takes the place of the script's own directory as the source, which would
    // otherwise be A:\DISK1.
    Start({"A:\\DISK1\\QUILLSET.INF", "A:\\OTHER"});
    EXPECT_EQ(dialog->SourceField()->text(), "A:\\OTHER");
    EXPECT_TRUE(dialog->GroupBox()->isChecked());
    EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(dialog->TargetField()->palette().color(QPalette::Base), QColor(192, 192, 192));
    // No help file in the current directory or along the search path.
    EXPECT_TRUE(dialog->HelpButton()->isHidden());
    // Whether the help button is shown is decided when the dialog is built, so a help file added
    // later needs a new dialog to be noticed.
    dialog.reset();
    WriteBytes(Host("c/BIN/install.hlp"), "x");
    dialog = std::make_unique<TInstallDialog>(*installer);
    EXPECT_FALSE(dialog->HelpButton()->isHidden());
    QString opened;
    dialog->SetHelpOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    dialog->HelpButton()->click();
    EXPECT_EQ(opened, Host("c/BIN/install.hlp"));
    // The search is repeated at every click: the same dialog now opens another file, because one
    // with a preferred name and place has appeared since the last click.
    WriteBytes(Host("c/QUILLSET.HLP"), "x"); // the current directory, and the first name, win
    dialog->HelpButton()->click();
    EXPECT_EQ(opened, Host("c/QUILLSET.HLP"));

    // Cancel ends the program at once.
    dialog->findChild<QPushButton*>("btnCancel")->click();
    EXPECT_EQ(exits, 1);
}

// Without $WINDOW the dialog has a fixed size, with its minimum and maximum both equal to the
// template. With maximize it may grow, but the controls stay where the template puts them and do
// not move with the window.
TEST_F(EndToEnd, IconsAndTheMaximisedMainDialog) {
    for (const bool maximize : {false, true}) {
        SCOPED_TRACE(maximize);
        Restart();
        Script(ScriptText(maximize ? "$WINDOW=maximize\r\n" : ""));
        Start();
        const QFont f = dialog->font();
        const QSize templateSize = DialogRect(f, 0, 0, 285, 154).size();
        EXPECT_EQ(dialog->minimumSize(), templateSize);
        EXPECT_EQ(dialog->maximumSize() == templateSize, !maximize);
        const QRect start = dialog->StartButton()->geometry();
        if (maximize) {
            dialog->showMaximized();
            // The new size arrives through events, so the width and height are only right after
            // these have been handled.
            QCoreApplication::processEvents();
            EXPECT_GT(dialog->width(), templateSize.width());
            EXPECT_GT(dialog->height(), templateSize.height());
        }
        EXPECT_EQ(dialog->StartButton()->geometry(), start); // the template's place
        EXPECT_EQ(start.topLeft(), DialogRect(f, 215, 21, 0, 0).topLeft());
        // The icon at the template's place, and as the window's icon.
        const auto* icon = dialog->findChild<QLabel*>("icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->pos(), DialogRect(f, 236, 115, 0, 0).topLeft());
        EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
        EXPECT_FALSE(dialog->windowIcon().isNull());
    }
    TPercentDialog percent(nullptr, false);
    const auto* icon = percent.findChild<QLabel*>("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pos(), DialogRect(percent.font(), 10, 44, 0, 0).topLeft());
    EXPECT_FALSE(percent.windowIcon().isNull());
    // The picture is drawn: the disk's navy and the arrow's green are there.
    const QImage image = icon->pixmap().toImage();
    EXPECT_EQ(QColor(image.pixel(4, 12)), QColor(0, 0, 128));
    EXPECT_EQ(QColor(image.pixel(26, 20)), QColor(0, 176, 0));
}

// Cancel on the main dialog ends the program during a copy, where Quit on the percent dialog only
// stops the copy. The file in hand may still be finished, but no further file, disk prompt,
// profile entry or message may follow.
TEST_F(EndToEnd, CancelWhileCopyingEndsAtOnce) {
    Script(ScriptText());
    WriteBytes(Host("c/ORVALIS/README.TXT"), "old");
    Start();
    onMessage = [&](const MessageRequest&) {
        dialog->findChild<QPushButton*>("btnCancel")->click();
        return MessageAnswer::Yes;
    };
    dialog->StartButton()->click();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Captions(), (std::vector<QString>{"README.TXT"}));
    EXPECT_TRUE(inputs.empty());
    EXPECT_FALSE(QFileInfo::exists(Host("c/ORVALIS/JUNK.TMP"))); // nothing after the current file
    EXPECT_FALSE(QFileInfo::exists(Host("c/WINDOWS/ORV.INI")));
}

TEST_F(EndToEnd, LinuxPathsInTheFieldsAndTheDiskPrompt) {
    Script(ScriptText("$NO-PATH-DIALOG\r\n"));
    // A Linux path can only be used if some drive covers it, so Z is mapped to the root. The DOS
    // layer is then built again from the changed map and needs its current directory set once
    // more.
    map.SetDrive('Z', "/");
    dos = std::make_unique<DosSystem>(map);
    dos->ChangeDir("C:\\");
    inputAnswers = {Host("a/DISK2")};
    Start();
    dialog->SourceField()->setText(Host("a/DISK1"));
    dialog->StartButton()->click();
    EXPECT_EQ(ReadBytes(Host("c/ORVALIS/TOOL")), tool);
    EXPECT_TRUE(dialog->Session().Complete);
}

// Calls the session directly with a directory that does not exist, as if the target had vanished
// after it was prepared. This ends the program, unlike the faults found earlier, which return to
// the dialog.
TEST_F(EndToEnd, TargetThatCannotBeEnteredEndsTheProgram) {
    Script(ScriptText());
    Start();
    InstallSession session(*installer);
    session.Target = "C:\\NOWHERE";
    EXPECT_FALSE(session.ResolveTargetPath());
    EXPECT_EQ(exits, 1);
    ASSERT_EQ(Captions(), (std::vector<QString>{" ERROR "}));
    EXPECT_EQ(shown[0].Text, "I cannot find C:\\NOWHERE\n I will now abort the process.");
}

// The lists are searched in a fixed order, so BOTH.DLL, named in three of them, goes to the
// Windows directory. Case and blanks around the names do not matter. An empty result means the
// file belongs in the target itself.
TEST_F(EndToEnd, DestinationDirectoriesInTheirOrder) {
    Script("$DISK1=X\r\n$WINDIR=BOTH.DLL WIN.INI\r\n$SYSDIR=BOTH.DLL SYS.DRV\r\n$TEMPDIR=T.TMP\r\n"
           "$DEST\\DATA=both.dll;data.rsk ; other.rsk\r\n$DEST\\A\\B=DEEP.TXT\r\n");
    // TEMP has to be set before Start, and it is removed right after. The lookup further down
    // still finds C:\TMPDIR, so the value was taken over during the start.
    qputenv("TEMP", "C:\\TMPDIR");
    Start();
    qunsetenv("TEMP");
    InstallSession session(*installer);
    // The session is used without a run, so the lines are copied and the macro is expanded by
    // hand. The target must exist as well, because a destination is created only one level deep.
    session.DestLines = script.DestLines;
    for (std::string& l : session.DestLines)
        ReplaceMacro("$$DEST", "C:\\ORVALIS", l);
    QDir().mkpath(Host("c/ORVALIS"));
    EXPECT_EQ(session.DestinationDirFor("both.dll"), "C:\\WINDOWS\\");
    EXPECT_EQ(session.DestinationDirFor("SYS.DRV"), "C:\\WINDOWS\\SYSTEM\\");
    EXPECT_EQ(session.DestinationDirFor("T.TMP"), "C:\\TMPDIR\\");
    EXPECT_TRUE(QFileInfo(Host("c/TMPDIR")).isDir()); // created on demand
    EXPECT_EQ(session.DestinationDirFor("OTHER.RSK"), "C:\\ORVALIS\\DATA\\");
    EXPECT_TRUE(QFileInfo(Host("c/ORVALIS/DATA")).isDir());
    EXPECT_EQ(session.DestinationDirFor("DEEP.TXT"), ""); // two levels cannot be made: the default
    EXPECT_EQ(session.DestinationDirFor("ORV"), "");
}

// The space is divided by 100 and rounded to the nearest whole number, but never below 1: 149
// gives 1, 150 gives 2, and 1050 gives 11. The minimum keeps a zero or negative $SPACE from
// causing a division by zero.
TEST(CopyEngine, BytesPerPercentAndTheOverwriteText) {
    struct Case {
        std::int64_t Space;
        std::int64_t Bpp;
    } cases[] = {{0, 1},   {-5, 1},    {49, 1},    {50, 1},   {149, 1},
                 {150, 2}, {1000, 10}, {1049, 10}, {1050, 11}};
    for (const Case& c : cases)
        EXPECT_EQ(BytesPerPercentFor(c.Space), c.Bpp) << c.Space;
    OverwriteFacts f;
    f.DestinationDir = "C:\\ORV";
    f.Plain = false;
    // A packed DOS date and time: 14 years after 1980, month 3, day 9, then 8 hours, 7 minutes and
    // 3 units of two seconds, which reads 09 Mar 1994 08:07:06. Plain is false, so the question
    // leaves out the source size.
    f.SourceTime = (14u << 25) | (3u << 21) | (9u << 16) | (8u << 11) | (7u << 5) | 3u;
    f.DestinationSize = 12;
    f.DestinationTime = f.SourceTime;
    EXPECT_EQ(OverwriteQuestionText(f),
              "Another copy of this file already exists in the\ndirectory: C:\\ORV\n\n"
              "Source File :  Date: 09 Mar 1994  08:07:06\n"
              "Target File  :  12 bytes; 09 Mar 1994  08:07:06\n\nShould I over-write the existing "
              "file?");
    // Dates compare as signed numbers: a year from 2044 on is "older".
    f.DestinationTime = 64u << 25 | (1u << 21) | (1u << 16);
    EXPECT_TRUE(OverwriteQuestionText(f).starts_with("Another copy"));
}

// Runs the dialog without an installation. The second constructor argument chooses between a
// progress display, whose texts start empty, and the plain waiting box, which keeps the texts of
// its template.
TEST(PercentDialog, GaugesAndQuit) {
    bool quit = false;
    TPercentDialog d(nullptr, false, [&] { quit = true; });
    d.show();
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(d.ItemText(i), QString()) << i; // template texts cleared
    d.SetLine2("");
    EXPECT_EQ(d.ItemText(2), QString());
    // The text shows the number as it comes, even above 100, but the gauge stops at 100.
    // Percentages over 100 do occur, when a script states less space than its files need.
    d.SetPercent(150);
    EXPECT_EQ(d.ItemText(4), "150%");
    EXPECT_EQ(d.Gauge(2)->Value(), 100);
    d.SetPercent(50);
    EXPECT_EQ(d.Gauge(2)->LastDrawn(), 50);
    EXPECT_EQ(d.Gauge(1)->Value(), 0);
    const QImage img = d.Gauge(2)->Render().toImage();
    const int w = img.width();
    const int h = img.height();
    // Raised block: white top-left edge, grey face, mid-grey lower edge; the rest light grey.
    EXPECT_EQ(QColor(img.pixel(2, 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(5, h / 2)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(img.pixel(5, h - 2)), QColor(127, 127, 127));
    EXPECT_EQ(QColor(img.pixel(w - 5, h / 2)), QColor(192, 192, 192));
    bool navy = false;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (QColor(img.pixel(x, y)) == QColor(0, 0, 128))
                navy = true;
    EXPECT_TRUE(navy);
    // Escape does not close it; Quit does and sets the flag.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&d, &esc);
    EXPECT_TRUE(d.isVisible());
    d.QuitButton()->click();
    EXPECT_TRUE(quit);
    EXPECT_FALSE(d.isVisible());
    // The plain dialog keeps the template's texts.
    TPercentDialog plain(nullptr, true);
    EXPECT_EQ(plain.ItemText(2), "The Installation is still processing");
    EXPECT_EQ(plain.ItemText(3), "Please wait .....");
}

// Show and Input block in an event loop of their own until the box is closed. The timer is
// therefore set before the call, and its function runs inside that loop, where it finds the box as
// the active modal widget and answers it.
TEST(MessageService, RealBoxesAnsweredThroughTheModalWidget) {
    MessageService service;
    QString seenTitle, seenText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        seenText = box->text();
        box->button(QMessageBox::No)->click();
    });
    service.Beep();
    EXPECT_EQ(service.Show(nullptr, " Install ", "line one\nline \xe9", MessageIcon::Question,
                           MessageButtons::YesNo),
              MessageAnswer::No);
    EXPECT_EQ(seenTitle, " Install ");
    // The service takes Windows-1252 text, and the single byte e9 must arrive in the box as the
    // proper Unicode letter.
    EXPECT_EQ(seenText, QString::fromUtf8("line one\nline \xc3\xa9"));
    EXPECT_EQ(service.BeepCount(), 1);

    QTimer::singleShot(0, [&] {
        auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(input, nullptr);
        seenText = input->labelText();
        EXPECT_EQ(input->textValue(), "A:\\");
        input->setTextValue("B:\\DISK2");
        input->accept();
    });
    EXPECT_EQ(
        service.Input(nullptr, "T Install", "Please Insert Disk 2 in drive and click OK.", "A:\\"),
        std::optional<std::string>("B:\\DISK2"));
    EXPECT_EQ(seenText, "Please Insert Disk 2 in drive and click OK.");
    QTimer::singleShot(0, [&] { QApplication::activeModalWidget()->close(); });
    // Closing the prompt gives no value at all, which the caller can tell apart from an empty
    // string that was confirmed.
    EXPECT_EQ(service.Input(nullptr, "T", "P", ""), std::nullopt);
}
