/*
 * Shows the Qt file, folder and print dialogs and turns each outcome into an optional path or a
 * bool. Opening and saving share one path: runFileDialog builds a TFileDialog from the request,
 * runs it modally and reads the selection after it closes. TFileDialog::accept sits between the
 * user's confirmation and the closing of that dialog, so a bad folder is dealt with while the user
 * can still correct it.
 */
#include "Choosers.h"

#include "Messages.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace orv::ui {
namespace {

std::optional<QString> runFileDialog(QWidget* parent, const FileDialogRequest& r, bool save,
                                     MessageService& messages) {
    TFileDialog dialog(parent, r, save, messages);
    // An accepted dialog with an empty selection counts as cancelled, so first() below is never
    // called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

TFileDialog::TFileDialog(QWidget* parent, const FileDialogRequest& r, bool save,
                         MessageService& messages)
    : QFileDialog(parent, r.Title), messages_(messages) {
    // Qt's own dialog, whose name filters can ignore case (native ones may not).
    setOption(QFileDialog::DontUseNativeDialog, true);
    // Clearing this flag lets a pattern such as *.rsk also list PLAN.RSK.
    setFilter(filter() & ~QDir::CaseSensitive);
    setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    setNameFilter(r.Filter);
    setDefaultSuffix(r.DefaultSuffix);
    setOption(QFileDialog::DontConfirmOverwrite, !r.ConfirmOverwrite);
    if (!r.InitialPath.isEmpty())
        selectFile(r.InitialPath);
}

// Returning without the base call leaves exec() running, so the dialog stays open with the typed
// name. For /a/b/x.rsk with no folder /a/b, absolutePath() gives /a/b, which is reported. Open
// mode skips the check.
void TFileDialog::accept() {
    const QStringList files = selectedFiles();
    if (acceptMode() == QFileDialog::AcceptSave && !files.isEmpty()) {
        const QFileInfo chosen(files.first());
        // A folder is opened by the dialog itself; a file needs its folder.
        if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
            messages_.Error(this, QStringLiteral("Path not found\n") +
                                      QDir::toNativeSeparators(chosen.absolutePath()));
            return;
        }
    }
    QFileDialog::accept();
}

std::optional<QString> QtDialogChooser::OpenFile(QWidget* parent, const FileDialogRequest& r) {
    return runFileDialog(parent, r, false, messages_);
}

std::optional<QString> QtDialogChooser::SaveFile(QWidget* parent, const FileDialogRequest& r) {
    return runFileDialog(parent, r, true, messages_);
}

bool QtDialogChooser::PrinterSetup(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QObject::tr("Printer Setup"));
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtDialogChooser::ChooseFolder(QWidget* parent, const QString& title) {
    const QString folder = QFileDialog::getExistingDirectory(parent, title);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

bool QtDialogChooser::Print(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace orv::ui
