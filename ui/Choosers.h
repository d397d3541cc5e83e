// The file and printer dialogs are reached through this interface, so tests
// can answer them without a native dialog.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace orv::ui {

struct FileDialogRequest {
    QString Title;          // empty: the system's default title
    QString Filter;         // e.g. "Orvalis Files (*.rsk *.RSK)"
    QString DefaultSuffix;  // added when the user types none
    QString InitialPath;    // preset file name
    bool MustExist = false; // open: the file must exist
    bool ConfirmOverwrite = false;
};

class DialogChooser {
public:
    virtual ~DialogChooser() = default;
    virtual std::optional<QString> OpenFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<QString> SaveFile(QWidget* parent, const FileDialogRequest& request) = 0;
    // The printer set-up dialog; true when the user confirmed a choice.
    virtual bool PrinterSetup(QWidget* parent, QPrinter& printer) = 0;
    // The print dialog before a printout; true to print.
    virtual bool Print(QWidget* parent, QPrinter& printer) = 0;
    // A folder to write files into; nothing when cancelled (and from a
    // chooser that offers no folders).
    virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& title) {
        (void)parent;
        (void)title;
        return std::nullopt;
    }
};

class MessageService;

// The file dialog the real chooser shows.  Its filter patterns match a file
// name in any case of the extension ("*.rsk" shows A.RSK too), and a save
// dialog stays open, with "Path not found", while the chosen folder does not
// exist.
class TFileDialog : public QFileDialog {
public:
    TFileDialog(QWidget* parent, const FileDialogRequest& request, bool save,
                MessageService& messages);

    void accept() override;

private:
    MessageService& messages_;
};

// The real dialogs.
class QtDialogChooser : public DialogChooser {
public:
    explicit QtDialogChooser(MessageService& messages) : messages_(messages) {}
    std::optional<QString> OpenFile(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QString> SaveFile(QWidget* parent, const FileDialogRequest& request) override;
    bool PrinterSetup(QWidget* parent, QPrinter& printer) override;
    bool Print(QWidget* parent, QPrinter& printer) override;
    std::optional<QString> ChooseFolder(QWidget* parent, const QString& title) override;

private:
    MessageService& messages_;
};

} // namespace orv::ui
