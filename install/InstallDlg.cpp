/*
 * Runs the installer's main window: it takes the two directories from the user, drives the copy
 * and ends the program. Building the dialog fills the fields from the script and the start-up
 * values and makes two progress dialogs in advance. Start Install takes the shared session_
 * through PrepareInstall, ResolveTargetPath and CopyAllDisks, then returns to idle after a quit or
 * goes on to FinishInstall. The user can end the program while events are being processed, so
 * Ended() is checked between the long steps.
 */
#include "InstallDlg.h"

#include "Helpers.h"
#include "InstallIcon.h"
#include "PercentDlg.h"
#include "install/platform/DosPath.h"
#include "install/platform/Process.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace orv::install {

// A positive Space is added to SwapSpace and divided by 1000, dropping the remainder: 1500000 and
// 250900 give 1750Kb. The cast comes before the addition so that the sum is formed in 64 bits. A
// Space of zero or less is shown as it is, without the swap space.
std::string TInstallDialog::SpaceLineText(const InstallScript& s) {
    const std::int64_t kb =
        s.Space > 0 ? (static_cast<std::int64_t>(s.Space) + s.SwapSpace) / 1000 : s.Space;
    return "Required Disk Space :  " + std::to_string(kb) + "Kb";
}

std::string TInstallDialog::FindHelpFile(const DosSystem& dos) {
    // The name decides before the place: QUILLSET.HLP found anywhere wins over INSTALL.HLP.
    for (const char* name : {"QUILLSET.HLP", "INSTALL.HLP"})
        if (auto found = FindFile(dos, name))
            return *found;
    return {};
}

TInstallDialog::TInstallDialog(Installer& app, QWidget* parent)
    : QDialog(parent), app_(app), session_(app) {
    setObjectName("INSTALL");
    progman_ = std::make_unique<ProgmanClient>(app, [this] { activateWindow(); });
    const InstallScript& script = app.Script();
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    // f must have its final size by now, because it turns the template units into pixels; the
    // controls below use the same f and so keep their proportions to the window.
    const QSize templateSize = DialogRect(f, 0, 0, 285, 154).size();
    if (script.Maximize) {
        // Maximised the window may grow; the controls keep their places.
        setMinimumSize(templateSize);
        resize(templateSize);
        setWindowFlag(Qt::WindowMaximizeButtonHint);
    } else {
        setFixedSize(templateSize);
    }
    setWindowTitle(HostText(script.Title + " Installation Program"));
    setWindowIcon(InstallIcon());

    // Window background brush and text background colour of the script.
    const unsigned grey = StockBrushGrey(script.WindowBackground);
    const QColor brush(grey, grey, grey);
    const std::uint32_t tb = script.TextBackground;
    // The script's colour holds red in the lowest byte, then green, then blue: 0x00FF8000 gives
    // red 0, green 128, blue 255.
    const QColor textBack(tb & 0xFF, (tb >> 8) & 0xFF, (tb >> 16) & 0xFF);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, brush);
    setPalette(pal);
    setAutoFillBackground(true);
    auto textControl = [&](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, textBack);
        p.setColor(QPalette::Base, textBack);
        p.setColor(QPalette::Button, textBack);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    };

    lblSpace_ = new QLabel(this);
    lblSpace_->setGeometry(DialogRect(f, 19, 9, 117, 8));
    auto* lblSource = new QLabel("Install from SOURCE directory", this);
    lblSource->setGeometry(DialogRect(f, 19, 30, 102, 8));
    editSource_ = new QLineEdit(this);
    editSource_->setObjectName("editSource");
    editSource_->setGeometry(DialogRect(f, 19, 44, 160, 12));
    editSource_->setMaxLength(86);
    auto* lblTarget = new QLabel("Install to TARGET directory", this);
    lblTarget->setGeometry(DialogRect(f, 19, 73, 92, 8));
    editTarget_ = new QLineEdit(this);
    editTarget_->setObjectName("editTarget");
    editTarget_->setGeometry(DialogRect(f, 19, 86, 160, 12));
    editTarget_->setMaxLength(86);
    chkGroup_ = new QCheckBox("Create Program Manager Group", this);
    chkGroup_->setObjectName("chkGroup");
    chkGroup_->setGeometry(DialogRect(f, 19, 121, 114, 10));
    btnStart_ = new QPushButton("&Start Install", this);
    btnStart_->setObjectName("btnStartInstall");
    btnStart_->setGeometry(DialogRect(f, 215, 21, 56, 22));
    btnStart_->setDefault(true);
    btnCancel_ = new QPushButton("&Cancel", this);
    btnCancel_->setObjectName("btnCancel");
    btnCancel_->setGeometry(DialogRect(f, 215, 51, 54, 22));
    btnHelp_ = new QPushButton("&Help", this);
    btnHelp_->setObjectName("btnHelp");
    btnHelp_->setGeometry(DialogRect(f, 224, 81, 36, 18));
    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    icon->setPixmap(InstallIconPixmap());
    icon->setGeometry(QRect(DialogRect(f, 236, 115, 0, 0).topLeft(), icon->pixmap().size()));
    for (QWidget* w : std::initializer_list<QWidget*>{lblSpace_, lblSource, lblTarget, editSource_,
                                                      editTarget_, chkGroup_})
        textControl(w);
    // Texts keep their template position but get the room their font needs.
    for (QWidget* w : std::initializer_list<QWidget*>{lblSpace_, lblSource, lblTarget, chkGroup_})
        w->resize(std::max(w->width(), w->sizeHint().width()), w->height());
    connect(btnStart_, &QPushButton::clicked, this, &TInstallDialog::btnStartInstallClick);
    connect(btnCancel_, &QPushButton::clicked, this, &TInstallDialog::btnCancelClick);
    connect(btnHelp_, &QPushButton::clicked, this, &TInstallDialog::btnHelpClick);

    // Set-up: centred, space line, fields, check box, help button.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    lblSpace_->setText(HostText(SpaceLineText(script)));
    // The label was still empty when the texts were widened above, so it is measured again;
    // std::max lets it grow but not shrink.
    lblSpace_->resize(std::max(lblSpace_->width(), lblSpace_->sizeHint().width()),
                      lblSpace_->height());
    session_.Abort = false;
    // An empty target falls back to the current directory. It is stored in the script itself, so
    // later readers of script.Target get it too, and this has to happen before the target field is
    // filled.
    if (app.Script().Target.empty())
        app.Script().Target = app.Dos().CurrentDir();
    if (editSource_->text().isEmpty())
        editSource_->setText(HostText(app.Values().DefaultSource));
    editTarget_->setText(HostText(app.Script().Target));
    chkGroup_->setChecked(script.SetCheckBox);
    if (FindHelpFile(app.Dos()).empty())
        btnHelp_->hide();

    // Both percent dialogs get their native windows now, while memory is
    // plentiful: the platform allocates sizeable blocks for each, and one
    // failing in the middle of the copy would end the program inside the
    // platform's own code, before any message could be shown.
    percent_ = std::make_unique<TPercentDialog>(this, false, [this] { session_.Abort = true; });
    waiting_ = std::make_unique<TPercentDialog>(nullptr, true);
    percent_->winId();
    waiting_->winId();
}

TInstallDialog::~TInstallDialog() {
    // Dropped first, while the dialog is still whole: the client was given a callback that calls
    // activateWindow() on this object.
    progman_.reset();
}

// The functions capture this, so they must not outlive the dialog. The getters read the edit
// fields at each call and so see later typing; they return DOS paths, while the setters convert
// the text for display.
DialogFields TInstallDialog::Fields() {
    DialogFields f;
    f.Source = [this] { return DosPathFromUser(app_.Dos().Drives(), editSource_->text()); };
    f.Target = [this] { return DosPathFromUser(app_.Dos().Drives(), editTarget_->text()); };
    f.SetSource = [this](const std::string& s) { editSource_->setText(HostText(s)); };
    f.SetTarget = [this](const std::string& s) { editTarget_->setText(HostText(s)); };
    return f;
}

void TInstallDialog::btnCancelClick() {
    app_.EndProgram();
}

void TInstallDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    app_.EndProgram();
}

// QDialog turns Escape into reject(), which would merely hide the window; here it ends the
// program, as Cancel does.
void TInstallDialog::reject() {
    app_.EndProgram();
}

void TInstallDialog::btnHelpClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string found;
    for (const char* name : {"QUILLSET.HLP", "INSTALL.HLP"}) {
        std::string n = name;
        if (FileExists(app_.Dos(), n)) {
            found = n;
            break;
        }
        if (auto f = FindFile(app_.Dos(), name)) {
            found = *f;
            break;
        }
    }
    QApplication::restoreOverrideCursor();
    // With no opener set the click shows nothing. The opener takes a host path, so the DOS name is
    // converted first.
    if (!found.empty() && helpOpener_)
        helpOpener_(app_.Dos().HostPath(found));
}

void TInstallDialog::btnStartInstallClick() {
    InstallScript& script = app_.Script();
    session_.Abort = false;
    // The progress dialog processes events during the copy, so the button can be clicked again in
    // a run; Busy turns such a click away.
    if (session_.Busy)
        return;
    const DialogFields fields = Fields();
    const bool prepared = session_.PrepareInstall(fields, [this, &script] {
        progman_->Initiate();
        ItemLineContext c;
        c.TargetEntered = session_.Target;
        c.TargetDirectory = script.Target;
        c.WindowsDir = app_.Values().WindowsDir;
        c.SystemDir = app_.Values().SystemDir;
        itemLines_ = PrepareItemLines(app_.Dos(), script.ItemLines, c);
    });
    if (!prepared)
        return;
    session_.Busy = true;
    if (!session_.ResolveTargetPath())
        return;

    TPercentDialog* dialog = percent_.get();
    // Cleared before it is shown, so that texts and gauge values of an aborted run do not
    // reappear.
    dialog->Clear();
    dialog->show();
    dialog->SetLine1("INSTALLING to:");
    dialog->SetCaption(HostText(script.Title + " Install"));
    dialog->SetLine2(HostText(WithoutTrailingBackslash(session_.FullTarget)));

    const bool complete = session_.CopyAllDisks(*dialog);
    session_.Complete = complete;
    // The main window may have been closed while events were processed; nothing more is done then.
    if (app_.Ended())
        return;
    percent_->CloseDialog();
    // Only a quit leads back to idle. A copy that ended incomplete without Abort still goes on to
    // FinishInstall, with complete false.
    if (session_.Abort) {
        itemLines_.clear(); // prepared afresh from the script next time
        session_.ReturnToIdle(fields);
        return;
    }
    FinishInstall(complete);
}

void TInstallDialog::FinishInstall(bool complete) {
    InstallScript& script = app_.Script();
    session_.WriteProfileEntries();
    session_.RunPreliminaryCommands(this, *waiting_);
    if (app_.Ended())
        return;
    session_.DeleteCleanupFiles();
    const std::vector<std::string> finals = SplitCommandList(script.FinalCommands);
    const std::string fullTarget = WithoutTrailingBackslash(session_.FullTarget);
    // Makes the target the current directory before the final commands are started.
    app_.Dos().ChangeDir(fullTarget);
    if (script.PathQuestion) {
        const MessageAnswer a = app_.Messages().Show(nullptr, " Install ",
                                                     " Should I now add the program's directory \n "
                                                     "to your AUTOEXEC.BAT file? (the old file \n"
                                                     " will be saved as AUTOEXEC.1ST).",
                                                     MessageIcon::Question, MessageButtons::YesNo);
        if (a == MessageAnswer::Yes)
            AddToAutoexec(app_, fullTarget, autoexecHook_);
    }
    if (app_.Ended())
        return;
    // Macros are expanded just before each command starts. One that cannot be started is reported
    // and the loop goes on, so the rest still get their turn.
    auto runFinals = [&] {
        for (const std::string& c : finals) {
            const std::string command = session_.CommandMacros(c);
            if (!StartProgram(app_.Dos(), command))
                session_.ReportCommandNotStarted(command);
        }
    };
    // The box is read only now, so a change made during the copy still counts. Either branch runs
    // the final commands last, after the group or the closing message.
    if (chkGroup_->isChecked()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        WaitProcessingEvents(100);
        showNormal();
        showMinimized();
        WaitProcessingEvents(100);
        QApplication::restoreOverrideCursor();
        progman_->CreateProgmanGroup(itemLines_, this);
        WaitProcessingEvents(100);
        // Events were processed during the pause, so the program may have been ended meanwhile;
        // the final commands are then left out.
        if (app_.Ended())
            return;
        runFinals();
    } else {
        if (script.EndMessages) {
            app_.Messages().Beep();
            const std::string text =
                complete
                    ? "The Installation is now Complete. The files\nare in " + session_.Target +
                          ". You should now create\na new Program Item under Program Manager."
                    : "The Installation is NOT complete, but the files\nare in " + session_.Target +
                          ". You should now create a new\nProgram Item under Program Manager. As "
                          "this is not\n"
                          "complete, I wish you good luck with the program!";
            app_.Messages().Show(QApplication::activeWindow(), "Information", text);
        }
        runFinals();
    }
    app_.EndProgram(complete ? ExitCompleted : ExitIncomplete);
}

} // namespace orv::install
