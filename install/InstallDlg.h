// The installer's main dialog "DIALOG_1": source and target directories,
// the group check box, Start Install, Cancel and Help.
#pragma once

#include "CopyEngine.h"
#include "Installer.h"
#include "PercentDlg.h"
#include "Shell.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv::install {

class TPercentDialog;

class TInstallDialog : public QDialog {
    Q_OBJECT
public:
    explicit TInstallDialog(Installer& app, QWidget* parent = nullptr);
    ~TInstallDialog() override;

    void btnStartInstallClick();
    void btnCancelClick();
    void btnHelpClick();

    InstallSession& Session() { return session_; }
    ProgmanClient& Progman() { return *progman_; }
    QLineEdit* SourceField() const { return editSource_; }
    QLineEdit* TargetField() const { return editTarget_; }
    QCheckBox* GroupBox() const { return chkGroup_; }
    QPushButton* StartButton() const { return btnStart_; }
    QPushButton* HelpButton() const { return btnHelp_; }
    QLabel* SpaceLine() const { return lblSpace_; }
    // The percent dialog of the copy and the plain one shown while the
    // preliminary commands run: made with the main dialog, shown when used.
    TPercentDialog* PercentDialog() const { return percent_.get(); }
    TPercentDialog* WaitingDialog() const { return waiting_.get(); }
    // The item lines prepared for the Program Manager.
    const std::vector<std::string>& ItemLines() const { return itemLines_; }

    // Opens a help file at its index; the default shows nothing.
    void SetHelpOpener(std::function<bool(const QString& hostPath)> opener) {
        helpOpener_ = std::move(opener);
    }
    // Writes an AUTOEXEC.BAT line; tests make it fail.
    void SetAutoexecWriteHook(std::function<bool(const std::string&)> hook) {
        autoexecHook_ = std::move(hook);
    }

    // The text of the space line for a script.
    static std::string SpaceLineText(const InstallScript& script);
    // The help file to open: QUILLSET.HLP, else INSTALL.HLP, found in the
    // current directory or along the search path; empty when neither.
    static std::string FindHelpFile(const DosSystem& dos);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    DialogFields Fields();
    void FinishInstall(bool complete);

    Installer& app_;
    InstallSession session_;
    std::unique_ptr<ProgmanClient> progman_;
    std::vector<std::string> itemLines_;
    QLabel* lblSpace_;
    QLineEdit* editSource_;
    QLineEdit* editTarget_;
    QCheckBox* chkGroup_;
    QPushButton* btnStart_;
    QPushButton* btnCancel_;
    QPushButton* btnHelp_;
    std::unique_ptr<TPercentDialog> percent_;
    std::unique_ptr<TPercentDialog> waiting_;
    std::function<bool(const QString&)> helpOpener_;
    std::function<bool(const std::string&)> autoexecHook_;
};

} // namespace orv::install
