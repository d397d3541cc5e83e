// The estimate's file commands, owned by the main window: File > New, Open,
// Import ASCII, Save and Save As, the file named on the command line or
// dropped on the window, and the File menu's recent files (each also added
// to the desktop's shared recently-used list).  They work over the document
// and its history, the message service and the file dialogs; the main
// window's own views follow the document as for any change.
#pragma once

#include "RecentFiles.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QWidget;

namespace orv {
class EstimateDocument;
}

namespace orv::ui {

class DialogChooser;
class EstimateHistory;
class MessageService;
struct MainState;

// Clamps iterations and classes into a run's ranges, with a message
// "<holder> settings outside the accepted ranges ..." when it must: after a
// file is read ("The file holds") and before a run ("The estimate has").
void BringSettingsIntoRange(QWidget* parent, EstimateDocument& document, MessageService& messages,
                            const QString& holder);

class FileCommands {
public:
    // `window` is the parent of every message and dialog; `showFirstRow` puts
    // the grid on its first row after New, Open and Import.
    FileCommands(QWidget* window, MainState& state, EstimateHistory& history,
                 MessageService& messages, DialogChooser& chooser,
                 std::function<void()> showFirstRow);
    ~FileCommands();
    FileCommands(const FileCommands&) = delete;
    FileCommands& operator=(const FileCommands&) = delete;

    void SetChooser(DialogChooser& chooser) { chooser_ = &chooser; }

    void New();
    void Open();
    void ImportAscii();
    void Save();
    void SaveAs();
    // Empties the estimate after asking when it has unsaved changes.
    void ClearEstimate(bool& confirmed);

    // Opens an estimate (.rsk, .orv) or imports an ASCII file (.prn), by its
    // extension, as Open or Import ASCII would once the file is chosen. The
    // name is the file system's bytes (LocalFileNames.h).
    void OpenLocalFile(const std::string& path);

    // A drag of one file Orvalis can open is taken as a copy, and the file
    // opened once the drop has finished; two or more are refused with a message.
    void DragEnter(QDragEnterEvent* event);
    void Drop(QDropEvent* event);

    // The recent files go into `menu` above `separator`, which shows only
    // while there are any.
    void ShowRecentFilesIn(QMenu* menu, QAction* separator);
    void SetRecentFilesStore(const QString& storePath, const QString& sharedListPath);
    QList<QAction*> RecentFileActions() const { return recentActions_; }
    // While held, a file opened or saved goes on the recent files (the File menu, the store
    // and the desktop's list) only when the hold ends, or when this ends if it never does:
    // the program's start holds the file of its command line until its main window has its
    // first picture, so that the window does not wait for the lists to be written.
    void HoldRecentFiles();
    void ReleaseRecentFiles();

private:
    // Writes the estimate; false (after the message) when it failed.
    bool writeEstimate(const std::string& path);
    // Open and Import: empties a non-empty estimate first (asking when it
    // has unsaved changes); false when the user declined.
    bool clearBeforeReading();
    std::optional<QString> chooseFileToRead(const QString& filter, const QString& suffix);
    void fileError(const QString& text);
    // Reads the estimate file into the emptied estimate; false (after the message) on failure.
    bool readEstimate(const std::string& path);
    bool readEstimateFile(const std::string& path);
    // Imports the ASCII file into the emptied estimate.
    void importFile(const std::string& path);
    void rememberFile(const std::string& path);
    void showRecentFiles();
    void openRecentFile(const std::string& path);

    QWidget* window_;
    MainState& state_;
    EstimateHistory& history_;
    MessageService& messages_;
    DialogChooser* chooser_;
    std::function<void()> showFirstRow_;
    RecentFiles recent_{QString()};
    QMenu* fileMenu_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QList<QAction*> recentActions_;
    bool holdRecent_ = false;
    std::vector<std::string> heldRecent_; // in the order they were opened or saved
    // The file the last Open could not read, while the estimate still bears
    // its name: the first Save asks before it replaces that file.
    std::string failedOpen_;
};

} // namespace orv::ui
