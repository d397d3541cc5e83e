// The installer's start: the real program on the offscreen platform, and
// the out-of-memory road through its application object.
#include "QtEnvironment.h"
#include "TestFiles.h"

#include "install/InstallApp.h"
#include "install/Installer.h"
#include "install/Messages.h"
#include "install/Startup.h"

#include <QByteArray>
#include <QMetaObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <sys/resource.h>

using namespace orv::install;

#if defined(__SANITIZE_ADDRESS__)
// A failed allocation returns null here, as it does without the sanitizer,
// so that Qt reports it the way the installer meets it.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

static ::testing::Environment* const qtEnv =
    ::testing::AddGlobalTestEnvironment(new QtEnvironmentOf<TInstallApplication>);

TEST(InstallApplication, AllocationFailuresInEventHandlersShowTheMessage) {
    auto* app = qobject_cast<TInstallApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    MessageService messages;
    std::vector<MessageRequest> shown;
    messages.SetResponder([&](const MessageRequest& r) {
        shown.push_back(r);
        return MessageAnswer::Ok;
    });
    app->SetOutOfMemoryHandler([&] { ShowOutOfMemory(messages); });
    QObject receiver;
    // One from operator new, one from a Qt container that cannot grow.
    QMetaObject::invokeMethod(
        &receiver, [] { throw std::bad_alloc(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &receiver,
        [] {
            QByteArray huge(std::numeric_limits<qsizetype>::max() - 64, Qt::Uninitialized);
            huge[0] = 'x';
        },
        Qt::QueuedConnection);
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 2u);
    for (const MessageRequest& r : shown) {
        EXPECT_EQ(r.Caption, " ERROR ");
        EXPECT_EQ(r.Text,
                  "Insufficient memory for the installation!\n I will now abort the process.");
        EXPECT_TRUE(r.Beeped);
    }
    app->SetOutOfMemoryHandler({});
}

TEST(Startup, FatalScriptErrorsEndWithTheirExitStatus) {
    QTemporaryDir home;
    qputenv("QUILLSET_DRIVE_C", home.filePath("c").toUtf8());
    WriteBytes(home.filePath("COMMENTS.INF"), "; only a comment\r\n$TITLE=Orvalis\r\n");
    WriteBytes(home.filePath("EMPTY.INF"), "");
    struct Case {
        QString Script;
        QString Caption;
        QString Text;
    } cases[] = {
        {home.filePath("NOTHERE.INF"), "Error", "I cannot find "},
        {home.filePath("COMMENTS.INF"), "Install Error", "No information on the installation disks"},
        {home.filePath("EMPTY.INF"), "Install Error", "No information on the installation disks"},
        {"/dev/zero", "Error", "Error encountered reading "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script.toStdString());
        MessageService messages;
        std::vector<MessageRequest> shown;
        messages.SetResponder([&](const MessageRequest& r) {
            shown.push_back(r);
            return MessageAnswer::Ok;
        });
        EXPECT_EQ(RunInstaller(messages, {c.Script}), ExitScriptError);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Caption, c.Caption);
        EXPECT_TRUE(shown[0].Text.startsWith(c.Text)) << shown[0].Text.toStdString();
    }
    qunsetenv("QUILLSET_DRIVE_C");
}

TEST(Startup, HelpNamesTheExitStatus) {
    QProcess p;
    p.start(QUILLSET_BINARY, {"--help"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const QString text = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_EQ(text, UsageText());
    for (const char* line : {"Usage: quillset [SCRIPT [SOURCE-DIRECTORY]]", "\n  0  ", "\n  1  ",
                             "\n  2  ", "\n  3  "})
        EXPECT_TRUE(text.contains(line)) << line;
}

#if !defined(__SANITIZE_ADDRESS__)
// Starts quillset with the arguments in a throwaway home and working
// directory, with 1 GB of address space.  A fatal start-up message stays
// on the screen, so the program is ended after a while if it is still
// running; returns whether it crashed.
static bool RunQuillset(const QTemporaryDir& home, const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("QUILLSET_DRIVE_C");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    p.setChildProcessModifier([] {
        const rlim_t limit = rlim_t(1) << 30;
        const struct rlimit r = {limit, limit};
        ::setrlimit(RLIMIT_AS, &r);
    });
    p.start(QUILLSET_BINARY, arguments);
    if (!p.waitForStarted(10000))
        return true;
    if (p.waitForFinished(2000))
        return p.exitStatus() != QProcess::NormalExit || p.exitCode() != ExitScriptError;
    p.kill();
    p.waitForFinished(5000);
    return false;
}

TEST(Startup, FatalScriptErrorsWriteNothingAndDoNotCrash) {
    for (const QString& script :
         {QString("/nonexistent/QUILLSET.INF"), QString("/dev/zero"), QString("Z:\\DEV\\ZERO")}) {
        SCOPED_TRACE(script.toStdString());
        QTemporaryDir home;
        EXPECT_FALSE(RunQuillset(home, {script}));
        // Not even the Windows directory of drive C: is made.
        EXPECT_FALSE(QFileInfo::exists(home.filePath("data/quillset")));
    }
}
#endif
