// A temporary machine for end-to-end installer tests: a drive map with a
// floppy drive A: holding two disk folders and a hard disk C:, throwaway
// XDG directories, the message responder and the installer's objects.
#pragma once

#include "TestFiles.h"

#include "install/InstallDlg.h"
#include "install/Installer.h"
#include "install/Messages.h"
#include "install/Script.h"
#include "install/platform/Dde.h"
#include "install/platform/DosSystem.h"
#include "install/platform/Process.h"
#include "install/platform/XdgProgman.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One message as the installer asked for it. The values are copied out of the request, so tests
// can check texts and order after the run has ended.
struct Shown {
    QString Caption;
    QString Text;
    orv::install::MessageButtons Buttons;
    orv::install::MessageIcon Icon;
    bool Beeped;
    bool Owned;
};

class InstallFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tmpDir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(tmpDir->isValid());
        // TearDown puts this value back, since HOME belongs to the whole test process.
        savedHome = qgetenv("HOME");
        qputenv("HOME", Host("home").toUtf8());
        qputenv("XDG_DATA_HOME", Host("xdg/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", Host("xdg/config").toUtf8());
        qputenv("QUILLSET_PATH", "C:\\BIN");
        // TEMP and TMP of the machine running the tests must not reach the installer's start-up
        // values.
        qunsetenv("TEMP");
        qunsetenv("TMP");
        map.SetDrive('A', Host("a"));
        map.SetDrive('C', Host("c"));
        QDir().mkpath(Host("a"));
        QDir().mkpath(Host("c/WINDOWS/SYSTEM"));
        QDir().mkpath(Host("c/BIN"));
        dos = std::make_unique<orv::install::DosSystem>(map);
        dos->ChangeDir("C:\\");
        // Each message is recorded before it is answered, so shown is complete whatever onMessage
        // does. Without onMessage the answer is Yes to a question and Ok to the rest.
        messages.SetResponder([this](const orv::install::MessageRequest& r) {
            shown.push_back({r.Caption, r.Text, r.Buttons, r.Icon, r.Beeped, r.Owned});
            if (onMessage)
                return onMessage(r);
            return r.Buttons == orv::install::MessageButtons::YesNo
                       ? orv::install::MessageAnswer::Yes
                       : orv::install::MessageAnswer::Ok;
        });
        // Answers are used up from the front, one per prompt. An empty queue, like an entry of
        // nullopt, means the user cancelled.
        messages.SetInputResponder(
            [this](const orv::install::InputRequest& r) -> std::optional<QString> {
                inputs.push_back(r);
                if (inputAnswers.empty())
                    return std::nullopt;
                const std::optional<QString> a = inputAnswers.front();
                inputAnswers.erase(inputAnswers.begin());
                return a;
            });
    }

    // A fresh machine for the next case of a table.
    void Restart() {
        // TearDown and SetUp are virtual, so a derived fixture's own SetUp runs too and fills the
        // new disks. The old temporary directory goes when SetUp replaces tmpDir. The fields
        // between the two calls have to be cleared by hand, because gtest does not build a new
        // fixture here.
        TearDown();
        shown.clear();
        inputs.clear();
        inputAnswers.clear();
        onMessage = nullptr;
        exits = 0;
        script = orv::install::InstallScript();
        SetUp();
    }

    // Destroys in the reverse order of Start: the dialog refers to the installer, and the
    // installer to the bus and the DOS system.
    void TearDown() override {
        dialog.reset();
        installer.reset();
        server.reset();
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("QUILLSET_PATH");
        qputenv("HOME", savedHome);
    }

    QString Host(const QString& rel) const { return tmpDir->filePath(rel); }

    void Script(const std::string& text) {
        WriteBytes(Host("a/DISK1/QUILLSET.INF"), QByteArray::fromStdString(text));
    }

    // Loads the script from A:\DISK1 and opens the main dialog.
    void Start(std::vector<std::string> arguments = {}, bool withServer = true) {
        const auto where = orv::install::ScriptNames(arguments, "A:\\DISK1");
        const auto loaded = orv::install::LoadScript(*dos, where, script);
        // A failed assertion returns from Start only; the calling test goes on, with no new dialog
        // made.
        ASSERT_TRUE(loaded.Ok) << loaded.Message;
        // Without the server nobody answers on the bus, which is how tests get the "Please Note"
        // message.
        if (withServer)
            server = std::make_unique<orv::install::XdgProgmanServer>(bus, *dos);
        installer = std::make_unique<orv::install::Installer>(
            *dos, script, messages, bus,
            orv::install::ComputeStartupValues(*dos, arguments, "A:\\DISK1"));
        // Leaving the program is only counted, so code after an exit request keeps running and
        // tests can check that it does nothing more.
        installer->SetExitHandler([this] { ++exits; });
        dialog = std::make_unique<orv::install::TInstallDialog>(*installer);
        dialog->show();
    }

    std::vector<QString> Captions() const {
        std::vector<QString> c;
        for (const Shown& s : shown)
            c.push_back(s.Caption);
        return c;
    }
    // Returns the first message with this caption, or null. The pointer goes into shown and is
    // invalid once another message is recorded or the list is cleared.
    const Shown* Find(const QString& caption) const {
        for (const Shown& s : shown)
            if (s.Caption == caption)
                return &s;
        return nullptr;
    }

    std::unique_ptr<QTemporaryDir> tmpDir;
    orv::install::DriveMap map;
    std::unique_ptr<orv::install::DosSystem> dos;
    orv::install::MessageService messages;
    orv::install::InstallScript script;
    orv::install::dde::Bus bus;
    std::unique_ptr<orv::install::XdgProgmanServer> server;
    std::unique_ptr<orv::install::Installer> installer;
    std::unique_ptr<orv::install::TInstallDialog> dialog;
    std::vector<Shown> shown;
    std::vector<orv::install::InputRequest> inputs;
    // Fill this before the run reaches a disk prompt; what a run does not use stays for the next
    // one.
    std::vector<std::optional<QString>> inputAnswers;
    std::function<orv::install::MessageAnswer(const orv::install::MessageRequest&)> onMessage;
    int exits = 0;
    QByteArray savedHome;
};
