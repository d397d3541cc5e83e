#include "Choosers.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace orv::ui {
namespace {

std::optional<QString> runFileDialog(QWidget* parent, const FileDialogRequest& r, bool save) {
    QFileDialog dialog(parent, r.Title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(r.Filter);
    dialog.setDefaultSuffix(r.DefaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.ConfirmOverwrite);
    // Estimate files are shown whatever the case of their extension.
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    if (!r.InitialPath.isEmpty())
        dialog.selectFile(r.InitialPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

std::optional<QString> QtDialogChooser::OpenFile(QWidget* parent, const FileDialogRequest& r) {
    return runFileDialog(parent, r, false);
}

std::optional<QString> QtDialogChooser::SaveFile(QWidget* parent, const FileDialogRequest& r) {
    return runFileDialog(parent, r, true);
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
