// Item lines, the Program Manager conversation and AUTOEXEC.BAT.
#include "TestFiles.h"

#include "install/Installer.h"
#include "install/Messages.h"
#include "install/Shell.h"
#include "install/platform/Process.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv::install;

namespace {

// Each test gets its own temporary directory as drive C:, with WINDOWS\SYSTEM, ORV and
// BIN\TOOL.EXE in it. The responder answers every message with Ok and stores it as "caption|text",
// so a test can compare the whole run of messages, in order, with shown.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment belongs to the whole process, so TearDown takes this out again;
        // otherwise later tests in the same program would still search C:\BIN.
        qputenv("QUILLSET_PATH", "C:\\BIN");
        map.SetDrive('C', tmp.filePath("c"));
        QDir().mkpath(tmp.filePath("c/WINDOWS/SYSTEM"));
        QDir().mkpath(tmp.filePath("c/ORV"));
        WriteBytes(tmp.filePath("c/BIN/TOOL.EXE"), "x");
        dos = std::make_unique<DosSystem>(map);
        dos->ChangeDir("C:\\");
        messages.SetResponder([this](const MessageRequest& r) {
            shown.push_back(r.Caption + "|" + r.Text);
            return MessageAnswer::Ok;
        });
        values.WindowsDir = "C:\\WINDOWS";
        values.SystemDir = "C:\\WINDOWS\\SYSTEM";
        values.TempDir = "C:\\TEMP";
        app = std::make_unique<Installer>(*dos, script, messages, bus, values);
    }
    void TearDown() override { qunsetenv("QUILLSET_PATH"); }

    QString Host(const QString& rel) { return tmp.filePath(rel); }

    QTemporaryDir tmp;
    DriveMap map;
    std::unique_ptr<DosSystem> dos;
    // The tests set Group and EndMessages here after app has been built and expect the change to
    // take effect, so app has to work on this very object and not on a copy.
    InstallScript script;
    MessageService messages;
    dde::Bus bus;
    StartupValues values;
    // Declared after everything it is given, so that it is destroyed before them.
    std::unique_ptr<Installer> app;
    std::vector<QString> shown;
};

} // namespace

// The first semicolon becomes the comma before the title, and blanks around it go. A name found
// along the path gets its full path, as TOOL.EXE does. Further words without a drive get the
// target directory in front, while A:\DATA.RSK stays. A lone unknown name gets that directory only
// without a semicolon: ORV.EXE is completed, ORV.EXE;Orvalis is not. A slash starts a new word, so
// X.EXE/Q splits in two.
TEST_F(ShellTest, ItemLinesForTheProgramManager) {
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {
        {"ORV.EXE", "C:\\ORV\\ORV.EXE"},
        {"ORV.EXE;Orvalis", "ORV.EXE,Orvalis"},
        {"ORV.EXE;", "ORV.EXE,"},
        {"TOOL.EXE", "C:\\BIN\\TOOL.EXE"},
        {"TOOL.EXE ; Tool ", "C:\\BIN\\TOOL.EXE,Tool"},
        {"$DEST\\ORV.EXE DATA.RSK;Data", "C:\\ORV\\ORV.EXE C:\\ORV\\DATA.RSK,Data"},
        {"$dest\\ORV.EXE A:\\DATA.RSK", "C:\\ORV\\ORV.EXE A:\\DATA.RSK"},
        {"ORV.EXE   X.RSK", "C:\\ORV\\ORV.EXE C:\\ORV\\X.RSK"},
        {"$WINDIR\\NOTEPAD.EXE $DEST\\README.TXT;Read Me",
         "C:\\WINDOWS\\NOTEPAD.EXE C:\\ORV\\README.TXT,Read Me"},
        {"$SYSDIR\\X.EXE/Q", "C:\\WINDOWS\\SYSTEM\\X.EXE C:\\ORV\\/Q"},
    };
    // The target directory is given twice: the form without the backslash replaces $DEST, the form
    // with it goes in front of bare names.
    ItemLineContext c{"C:\\ORV", "C:\\ORV\\", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM"};
    for (const Case& k : cases)
        EXPECT_EQ(PrepareItemLines(*dos, {k.In}, c), std::vector<std::string>{k.Out}) << k.In;
    // A target with blanks goes in quoted, so that the command keeps its words.
    const Case blanks[] = {
        {"$DEST\\ORV $DEST\\A.RSK;Orvalis (new)",
         "\"C:\\My Apps\"\\ORV \"C:\\My Apps\"\\A.RSK,Orvalis (new)"},
        {"ORV hello.txt", "\"C:\\My Apps\\\"ORV \"C:\\My Apps\\\"hello.txt"},
        {"TOOL.EXE;Tool", "C:\\BIN\\TOOL.EXE,Tool"},
    };
    // Only the directory itself is quoted, in whichever form is inserted. $DEST\ORV therefore
    // gives "C:\My Apps"\ORV with the backslash outside the quotes, and a bare ORV gives "C:\My
    // Apps\"ORV with it inside.
    const ItemLineContext spaced{"C:\\My Apps", "C:\\My Apps\\", "C:\\WINDOWS",
                                 "C:\\WINDOWS\\SYSTEM"};
    for (const Case& k : blanks)
        EXPECT_EQ(PrepareItemLines(*dos, {k.In}, spaced), std::vector<std::string>{k.Out}) << k.In;
    // The group comes first, then one command per item in the order given. The comma in b,c passes
    // through as it is, because it separates the fields of the item.
    EXPECT_EQ(ProgmanCommands("G", {"a", "b,c"}),
              (std::vector<std::string>{"[CreateGroup(G)]", "[AddItem(a)]", "[AddItem(b,c)]"}));
    // A group name holding a comma or quotes would break up the command, so it is quoted as a
    // whole and each quote inside it is doubled.
    EXPECT_EQ(ProgmanCommands("Tools, \"new\"", {}),
              std::vector<std::string>{"[CreateGroup(\"Tools, \"\"new\"\"\")]"});
}

namespace {

// A server that answers like the Program Manager and records what it gets.
struct TestServer : dde::Window {
    // The two switches give three kinds of server: one that answers fully, one that connects but
    // leaves commands unacknowledged (true, false), and one that is on the bus but silent (false,
    // false).
    TestServer(dde::Bus& bus, bool answerInitiate, bool answerExecute)
        : Window(bus), AnswerInitiate(answerInitiate), AnswerExecute(answerExecute) {}
    void Receive(const dde::Message& m) override {
        dde::Bus& bus = DdeBus();
        // With AnswerInitiate off, an Initiate matches none of the branches and is dropped.
        if (m.Type == dde::Kind::Initiate && AnswerInitiate) {
            EXPECT_EQ(bus.AtomName(m.Application), "PROGMAN");
            EXPECT_EQ(bus.AtomName(m.Topic), "PROGMAN");
            dde::Message ack;
            ack.Type = dde::Kind::Ack;
            ack.From = Id();
            // These atoms are not deleted here. The client has to give them up, which the atom
            // count of zero in the conversation test checks.
            ack.Application = bus.AddAtom("PROGMAN");
            ack.Topic = bus.AddAtom("PROGMAN");
            // Sent, not posted: the tests read client.Server() right after Initiate(), without a
            // turn of the event loop in between.
            bus.Send(m.From, ack);
        } else if (m.Type == dde::Kind::Execute) {
            const std::string* block = bus.Lock(m.Data);
            // A block freed before its acknowledgement shows up in Executed as "<freed>" and fails
            // the comparison there.
            Executed.push_back(block ? *block : std::string("<freed>"));
            if (AnswerExecute) {
                dde::Message ack;
                ack.Type = dde::Kind::Ack;
                ack.From = Id();
                // Handing the block back tells the client which one it may free now.
                ack.Data = m.Data;
                // The command in the block ends with a NUL that is part of the string, so
                // comparing the strings themselves would find no match. c_str() stops at that NUL.
                // An empty Refuse equals no real command and so refuses nothing.
                ack.Positive = AcceptExecute && (!block || block->c_str() != Refuse);
                bus.Post(m.From, ack);
            }
        } else if (m.Type == dde::Kind::Terminate) {
            ++Terminates;
        }
    }
    bool AnswerInitiate;
    bool AnswerExecute;
    // Unlike AnswerExecute, switching this off still sends an acknowledgement, but a negative one.
    bool AcceptExecute = true;
    std::string Refuse; // a command refused even when the others are accepted
    std::vector<std::string> Executed;
    int Terminates = 0;
};

} // namespace

TEST_F(ShellTest, ConversationWithAnsweringServers) {
    script.Group = "Orvalis";
    TestServer first(bus, true, true);
    TestServer second(bus, true, true);
    TestServer silent(bus, false, false);
    {
        int focused = 0;
        ProgmanClient client(*app, [&] { ++focused; });
        client.Initiate();
        // Both servers answer; first was created first, and the client keeps the first answer it
        // gets.
        EXPECT_EQ(client.Server(), first.Id());
        EXPECT_EQ(bus.AtomCount(), 0u); // every atom deleted again
        QCoreApplication::processEvents();
        EXPECT_EQ(second.Terminates, 1); // a second answer is sent away
        EXPECT_EQ(first.Terminates, 0);
        client.Initiate(); // the known server answering again stays
        EXPECT_EQ(client.Server(), first.Id());
        QCoreApplication::processEvents();
        EXPECT_EQ(first.Terminates, 0);

        client.CreateProgmanGroup({"C:\\ORV\\ORV.EXE,Orvalis", "C:\\ORV\\README.TXT"}, nullptr);
        // One execute per command, each block freed on its acknowledgement.
        const std::string nul(1, '\0');
        EXPECT_EQ(first.Executed,
                  (std::vector<std::string>{"[CreateGroup(Orvalis)]" + nul,
                                            "[AddItem(C:\\ORV\\ORV.EXE,Orvalis)]" + nul,
                                            "[AddItem(C:\\ORV\\README.TXT)]" + nul}));
        EXPECT_EQ(bus.LiveBlocks(), 0u);
        EXPECT_EQ(client.PendingOperation(), ProgmanClient::Pending::None);
        // Three, as many as there were commands: one for the group and two for the items.
        EXPECT_EQ(focused, 3);
        EXPECT_TRUE(second.Executed.empty());
        EXPECT_EQ(shown, std::vector<QString>{"INSTALL|The installation is now complete"});
    }
    // Ending the conversation when the dialog goes.
    QCoreApplication::processEvents();
    // The client went out of scope at the end of the inner block while the servers live on, so its
    // Terminate can still be delivered by the event loop.
    EXPECT_EQ(first.Terminates, 1);
}

TEST_F(ShellTest, RefusedCommandsAreReported) {
    script.Group = "Orvalis";
    TestServer server(bus, true, true);
    server.AcceptExecute = false;
    ProgmanClient client(*app);
    client.Initiate();
    client.CreateProgmanGroup({"C:\\ORV\\ORV.EXE"}, nullptr);
    // A refusal frees the block just as an acceptance does.
    EXPECT_EQ(bus.LiveBlocks(), 0u);
    EXPECT_EQ(shown, (std::vector<QString>{
                         "Please Note|I could not create all the Program Manager items because\n"
                         "Program Manager refused my DDE commands \n[CreateGroup(Orvalis)]\n"
                         "[AddItem(C:\\ORV\\ORV.EXE)]",
                         "INSTALL|The installation is now complete"}));
    // One refused item: the others are still sent, and it alone is named.
    shown.clear();
    server.Executed.clear();
    server.Refuse = "[AddItem(C:\\ORV\\B.EXE,\"6\"\" Ruler\")]";
    server.AcceptExecute = true;
    client.CreateProgmanGroup(
        {"C:\\ORV\\A.EXE,A", "C:\\ORV\\B.EXE,\"6\"\" Ruler\"", "C:\\ORV\\C.EXE,C"}, nullptr);
    // The group and three items: the refusal of B.EXE does not keep C.EXE from being sent.
    EXPECT_EQ(server.Executed.size(), 4u);
    EXPECT_EQ(shown, (std::vector<QString>{
                         "Please Note|I could not create all the Program Manager items because\n"
                         "Program Manager refused my DDE commands \n"
                         "[AddItem(C:\\ORV\\B.EXE,\"6\"\" Ruler\")]",
                         "INSTALL|The installation is now complete"}));
    server.Refuse.clear();
    // An accepted one afterwards says nothing more.
    shown.clear();
    server.AcceptExecute = true;
    // The list of refused commands has to start empty for each group, or the earlier refusals
    // would be named again here.
    client.CreateProgmanGroup({"C:\\ORV\\ORV.EXE"}, nullptr);
    EXPECT_EQ(shown, std::vector<QString>{"INSTALL|The installation is now complete"});
}

TEST_F(ShellTest, ServerThatNeverAnswers) {
    script.Group = "Orvalis";
    TestServer silent(bus, false, false);
    ProgmanClient client(*app);
    client.Initiate();
    EXPECT_EQ(client.Server(), 0);
    client.CreateProgmanGroup({"C:\\ORV\\ORV.EXE"}, nullptr);
    EXPECT_TRUE(silent.Executed.empty());
    EXPECT_EQ(bus.LiveBlocks(), 0u);
    EXPECT_EQ(shown, (std::vector<QString>{
                         "Please Note|I could not create the Program Manager items because\n"
                         "Program Manager did not respond to my DDE messages ",
                         "INSTALL|The installation is now complete"}));
    shown.clear();
    // This drops the completion message, so the one message left is the note.
    script.EndMessages = false;
    client.CreateProgmanGroup({}, nullptr);
    EXPECT_EQ(shown.size(), 1u); // "Please Note" still comes without end messages
}

TEST_F(ShellTest, ExecuteNotAcknowledgedKeepsTheBlockAndNoMessage) {
    script.Group = "G";
    TestServer mute(bus, true, false);
    ProgmanClient client(*app);
    client.Initiate();
    // Two commands are due, but the second has to wait for the first to be acknowledged. The call
    // gives up waiting and returns with the block still alive, since the server may yet read it.
    client.CreateProgmanGroup({"X"}, nullptr);
    EXPECT_EQ(mute.Executed.size(), 1u);
    EXPECT_EQ(client.PendingOperation(), ProgmanClient::Pending::Execute);
    EXPECT_EQ(bus.LiveBlocks(), 1u);
    EXPECT_EQ(shown, std::vector<QString>{"INSTALL|The installation is now complete"});
    // Another group while the first execute is pending is not posted.
    shown.clear();
    client.CreateProgmanGroup({"X"}, nullptr);
    EXPECT_EQ(mute.Executed.size(), 1u);
    // An assertion, because shown[0] is read next and must exist.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].startsWith("Please Note|"));
}

TEST_F(ShellTest, WithoutAGroupOnlyTheProgramManagerIsStarted) {
    const QString progman = Host("c/BIN/PROGMAN.EXE");
    // A shell script stands in for the Program Manager and leaves PROGMAN.EXE.started beside
    // itself as proof that it ran.
    WriteBytes(progman, "#!/bin/sh\ntouch \"$0.started\"\n");
    QFile::setPermissions(progman, QFile::permissions(progman) | QFile::ExeOwner);
    TestServer server(bus, true, true);
    ProgmanClient client(*app);
    client.CreateProgmanGroup({"C:\\ORV\\ORV.EXE"}, nullptr);
    EXPECT_EQ(client.Server(), server.Id()); // initiated again after the start
    EXPECT_TRUE(server.Executed.empty());
    EXPECT_EQ(shown, std::vector<QString>{"INSTALL|The installation is now complete"});
    // The started program runs on its own, so its marker may come late; the loop ends as soon as
    // the file is there, and otherwise after 3000 short waits.
    for (int i = 0; i < 3000 && !QFileInfo::exists(progman + ".started"); ++i)
        WaitProcessingEvents(10);
    EXPECT_TRUE(QFileInfo::exists(progman + ".started"));
}

// A line counts when it begins with "path" in either case and has something after it, so PATHS is
// extended and a bare PATH is not. A leading blank or SET keeps it as it was. A semicolon is put
// in between only where the line does not already end with one.
TEST(Autoexec, PathLines) {
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {
        {"path c:\\dos", "path c:\\dos;C:\\ORV;"},
        {"PATH=C:\\DOS;", "PATH=C:\\DOS;C:\\ORV;"},
        {"SET PATH=C:\\DOS", "SET PATH=C:\\DOS"},
        {" PATH=C:\\DOS", " PATH=C:\\DOS"},
        {"PATH", "PATH"},
        {"PATHS", "PATHS;C:\\ORV;"},
        {"@ECHO OFF", "@ECHO OFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtendPathLine(c.In, "C:\\ORV"), c.Out) << c.In;
}

TEST_F(ShellTest, AutoexecIsRewrittenWithItsBackup) {
    // The lone LF and the missing end of the last line are deliberate: the rewritten file has CR
    // LF after every line. Both PATH lines are extended, not just the first.
    const QByteArray original =
        "@ECHO OFF\r\npath c:\\dos\nSET PATH=x\r\n PATH=y\r\nPATH=C:\\WIN;\r\nrem end";
    WriteBytes(Host("c/AUTOEXEC.BAT"), original);
    WriteBytes(Host("c/AUTOEXEC.1ST"), "older backup");
    // Even a write-protected older backup has to make way for the new one.
    QFile::setPermissions(Host("c/AUTOEXEC.1ST"), QFile::ReadOwner);
    AddToAutoexec(*app, "C:\\ORV");
    EXPECT_EQ(ReadBytes(Host("c/AUTOEXEC.BAT")),
              "@ECHO OFF\r\npath c:\\dos;C:\\ORV;\r\nSET PATH=x\r\n "
              "PATH=y\r\nPATH=C:\\WIN;C:\\ORV;\r\nrem end\r\n");
    EXPECT_EQ(ReadBytes(Host("c/AUTOEXEC.1ST")), original);
    EXPECT_EQ(shown,
              std::vector<QString>{" Install | The program path has been added to AUTOEXEC.BAT "});

    shown.clear();
    AddToAutoexec(*app, ""); // nothing happens
    EXPECT_TRUE(shown.empty());
}

TEST_F(ShellTest, AutoexecWithLoneCrLineEnds) {
    struct Case {
        QByteArray Before;
        QByteArray After;
    } cases[] = {
        {"PATH C:\\DOS\rSET TEMP=C:\\TEMP\r", "PATH C:\\DOS;C:\\ORV;\r\nSET TEMP=C:\\TEMP\r\n"},
        {"@ECHO OFF\rPATH C:\\DOS\r", "@ECHO OFF\r\nPATH C:\\DOS;C:\\ORV;\r\n"},
        {"@ECHO OFF\r\rPATH C:\\DOS", "@ECHO OFF\r\n\r\nPATH C:\\DOS;C:\\ORV;\r\n"},
    };
    // If a lone CR did not end a line, the second case would be one long line starting with @ECHO,
    // and its PATH would be missed. Two CRs in a row keep their empty line. The backup holds the
    // old bytes, line ends included.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Before.toStdString());
        // Without this, the backup of the case before would still be there when the next one
        // starts.
        QFile::remove(Host("c/AUTOEXEC.1ST"));
        WriteBytes(Host("c/AUTOEXEC.BAT"), c.Before);
        AddToAutoexec(*app, "C:\\ORV");
        EXPECT_EQ(ReadBytes(Host("c/AUTOEXEC.BAT")), c.After);
        EXPECT_EQ(ReadBytes(Host("c/AUTOEXEC.1ST")), c.Before);
    }
}

TEST_F(ShellTest, AutoexecFoundAlongThePathOrNotAtAll) {
    AddToAutoexec(*app, "C:\\ORV");
    EXPECT_EQ(shown, std::vector<QString>{" Install | I cannot find AUTOEXEC.BAT"});
    shown.clear();
    // The lower-case host name must be found as AUTOEXEC.BAT, and the backup goes into the same
    // directory, not into the root of C:.
    WriteBytes(Host("c/BIN/autoexec.bat"), "PATH=A\r\n");
    AddToAutoexec(*app, "C:\\ORV");
    EXPECT_EQ(ReadBytes(Host("c/BIN/autoexec.bat")), "PATH=A;C:\\ORV;\r\n"); // the same host name
    EXPECT_EQ(ReadBytes(Host("c/BIN/AUTOEXEC.1ST")), "PATH=A\r\n");
}

TEST_F(ShellTest, AutoexecFailuresKeepTheOriginal) {
    const QByteArray original = "@ECHO OFF\r\nPATH=C:\\DOS\r\n";
    WriteBytes(Host("c/AUTOEXEC.BAT"), original);
    // A backup that cannot be deleted.
    QDir().mkpath(Host("c/AUTOEXEC.1ST"));
    AddToAutoexec(*app, "C:\\ORV");
    EXPECT_EQ(shown, std::vector<QString>{"Error| I cannot update AUTOEXEC.BAT."});
    EXPECT_EQ(ReadBytes(Host("c/AUTOEXEC.BAT")), original);
    // The directory has to go, or the second half would stop at the same error before it reaches
    // the write.
    QDir().rmdir(Host("c/AUTOEXEC.1ST"));

    // A write that fails after the rename puts the original back.
    shown.clear();
    int lines = 0;
    // The callback makes a write fail by returning true, here at the second line. By then the
    // original has been renamed and the new file holds its first line, so both must be undone: the
    // old content is back and no AUTOEXEC.1ST remains.
    AddToAutoexec(*app, "C:\\ORV", [&](const std::string&) { return ++lines == 2; });
    EXPECT_EQ(shown, std::vector<QString>{"Error| Error writing to disk."});
    EXPECT_EQ(ReadBytes(Host("c/AUTOEXEC.BAT")), original);
    EXPECT_FALSE(QFileInfo::exists(Host("c/AUTOEXEC.1ST")));
}
