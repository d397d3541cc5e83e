/*
 * Moves the estimate between files and the document in MainState, and keeps the list of recent
 * files in step. Ways into a file, from the menu, a drop, a path or a recent item, first pass
 * clearBeforeReading and then end in readEstimate or importFile; ways out end in writeEstimate.
 * Whenever the document is replaced, history_ is restarted after it, so the two must be changed
 * together. failedOpen_ links reading to saving: a failed read sets it, and Save asks before
 * replacing that file. Recent files go through rememberFile, which either lists them at once or
 * holds them back.
 */
#include "FileCommands.h"

#include "Choosers.h"
#include "CommandLine.h"
#include "EstimateHistory.h"
#include "HelpContext.h"
#include "LocalFileNames.h"
#include "MainState.h"
#include "Messages.h"
#include "QtText.h"
#include "SystemSeparators.h"

#include "core/EstimateFile.h"
#include "distributions/Distributions.h"
#include "distributions/EstimateJson.h"
#include "distributions/PrnImport.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <sys/stat.h>

#include <utility>
#include <vector>

namespace orv::ui {
namespace {

// The dialogs match these patterns in any case of the extension.
const QString kOpenFilter =
    QStringLiteral("Orvalis Files (*.rsk);;Orvalis Extended Estimates (*.orv)");
const QString kSaveFilter =
    QStringLiteral("Orvalis Files (*.RSK);;Orvalis Extended Estimates (*.orv)");

const QString kFileHolds = QStringLiteral("The file holds");

// The local files a drag carries, when they are files Orvalis can open; else none.
std::vector<std::string> DroppedFiles(const QMimeData* mime) {
    // One file of an unknown kind empties the whole result: a known file dragged together with an
    // unknown one gives no files, not the known one alone.
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        const std::string path = LocalFileOfUrl(url);
        if (path.empty() || FileKindOf(path) == FileKind::Unknown)
            return {};
        files.push_back(path);
    }
    return files;
}

// "&1 /home/me/estimate.rsk", an ampersand in the path shown as itself.
QString RecentItemText(int number, const std::string& path) {
    QString shown = ShownPath(path);
    // A single ampersand in menu text marks the next letter as the access key and is not shown. As
    // item 2, /a/R&D.rsk becomes "&2 /a/R&&D.rsk", with 2 as its key.
    shown.replace(u'&', QStringLiteral("&&"));
    // The path is put in last, so a "%1" within a file name is not taken for a place to fill.
    return QStringLiteral("&%1 %2").arg(number).arg(shown);
}

} // namespace

FileCommands::FileCommands(QWidget* window, MainState& state, EstimateHistory& history,
                           MessageService& messages, DialogChooser& chooser,
                           std::function<void()> showFirstRow)
    : window_(window), state_(state), history_(history), messages_(messages), chooser_(&chooser),
      showFirstRow_(std::move(showFirstRow)) {}

// Files still held are added to recent_ directly, since rememberFile would only put them back on
// the held list.
FileCommands::~FileCommands() {
    // The menu goes with the window; the lists keep what was held.
    for (const std::string& file : heldRecent_)
        recent_.Add(file);
}

// ---- New and Open ----------------------------------------------------------

void FileCommands::ClearEstimate(bool& confirmed) {
    // An unmodified document counts as confirmed without a question. The caller must look at
    // `confirmed` before going on, because a refusal leaves the document and its history
    // untouched.
    confirmed = !state_.Doc.Modified() ||
                messages_.AskYesCancel(window_, MessageKind::Warning,
                                       QStringLiteral("The current spreadsheet will be cleared !\n"
                                                      "             Is this what you want ?"));
    if (!confirmed)
        return;
    state_.Doc.Clear();
    history_.Restart();
}

void FileCommands::fileError(const QString& text) {
    messages_.Error(window_, text);
}

// Clearing and starting anew are two steps: ClearEstimate may be refused, and only then is
// Doc.New() skipped. The name of a failed file is forgotten because the new estimate has nothing
// to do with it.
void FileCommands::New() {
    bool confirmed = false;
    ClearEstimate(confirmed);
    if (!confirmed)
        return;
    state_.Doc.New();
    history_.Restart();
    failedOpen_.clear();
    showFirstRow_();
}

// An empty document passes straight through, without a question. Otherwise true means that the
// estimate has already been emptied, so callers may read into it at once.
bool FileCommands::clearBeforeReading() {
    if (state_.Doc.Empty())
        return true;
    bool confirmed = false;
    ClearEstimate(confirmed);
    return confirmed;
}

std::optional<QString> FileCommands::chooseFileToRead(const QString& filter,
                                                      const QString& suffix) {
    FileDialogRequest request;
    request.Filter = filter;
    request.DefaultSuffix = suffix;
    request.MustExist = true;
    return chooser_->OpenFile(window_, request);
}

// The question about unsaved changes comes before the file dialog, and the estimate is already
// empty when the dialog opens.
void FileCommands::Open() {
    if (!clearBeforeReading())
        return;
    const std::optional<QString> chosen = chooseFileToRead(kOpenFilter, QStringLiteral("rsk"));
    if (!chosen)
        return;
    readEstimate(LocalPathOf(*chosen));
}

// Keeps failedOpen_ true to the outcome of the latest read: empty after a success, the path after
// a failure. The grid goes to its first row in both cases, since a failed read changes the
// document too.
bool FileCommands::readEstimate(const std::string& file) {
    const bool ok = readEstimateFile(file);
    if (ok)
        failedOpen_.clear();
    else
        failedOpen_ = file;
    showFirstRow_();
    return ok;
}

// The extension alone picks the reader: extended estimates are read as JSON, and all other paths
// by ReadEstimateFile. In both branches the history restarts before a message is shown, and only a
// file that was read goes on the recent list.
bool FileCommands::readEstimateFile(const std::string& file) {
    if (IsExtendedEstimatePath(file)) {
        const EstimateJsonResult r = ReadEstimateJsonFile(file);
        if (!r.Ok()) {
            // The document is given the name even though nothing was read. Save later compares
            // that name with failedOpen_ to decide whether to ask.
            state_.Doc.OpenFailed(file);
            history_.Restart();
            fileError(QString::fromStdString(r.Message));
            return false;
        }
        state_.Doc.Open(r.Content, file, true);
        history_.Restart();
        // Must follow Doc.Open, because the seed is taken from the document's settings, not from
        // the read result.
        SetSeed(state_.Generator, state_.Doc.Settings().SeedValue);
        rememberFile(file);
        return true;
    }
    const EstimateReadResult r = ReadEstimateFile(file);
    // OpenRead takes successful and failed results alike and tells which it was, so this branch
    // has no separate call for a failure.
    const bool ok = state_.Doc.OpenRead(r, file);
    history_.Restart();
    if (!ok) {
        fileError(QString::fromStdString(EstimateReadFailureText(r, file)));
    }
    BringSettingsIntoRange(window_, state_.Doc, messages_, kFileHolds);
    if (ok)
        rememberFile(file);
    return ok;
}

// The document makes the corrections and returns a text describing them; an empty text means that
// nothing was changed and no message is shown. `holder` begins the sentence, so "The file holds"
// gives "The file holds settings outside the accepted ranges ...".
void BringSettingsIntoRange(QWidget* parent, EstimateDocument& document, MessageService& messages,
                            const QString& holder) {
    // A run accepts only 100..40000 iterations and 10..100 classes; other
    // settings are brought to the nearest accepted ones, and the user told.
    const std::string corrected = document.BringSettingsIntoRange();
    if (!corrected.empty())
        messages.Show(parent, MessageKind::Information,
                      holder +
                          QStringLiteral(" settings outside the accepted ranges "
                                         "(iterations 100 to 40000, classes 10 to 100):\n") +
                          QString::fromStdString(corrected) + QStringLiteral("."));
}

// ---- Files from outside: the command line, drops and the recent files -----

void FileCommands::OpenLocalFile(const std::string& path) {
    // The user is asked before the kind of file is looked at. A path of unknown kind is also sent
    // to readEstimate, which then reports what went wrong; drops never get that far, as
    // DroppedFiles filters them.
    if (!clearBeforeReading())
        return;
    if (FileKindOf(path) == FileKind::AsciiImport)
        importFile(path);
    else
        readEstimate(path);
}

// A drop is always taken as a copy: a source that deletes what it moved
// would delete the estimate.
void FileCommands::DragEnter(QDragEnterEvent* event) {
    // Several files are accepted here as well, so that the drop takes place and Drop can explain
    // why it refuses them.
    if (!DroppedFiles(event->mimeData()).empty() &&
        (event->possibleActions() & Qt::CopyAction) != 0) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void FileCommands::Drop(QDropEvent* event) {
    const std::vector<std::string> files = DroppedFiles(event->mimeData());
    if (files.empty())
        return;
    if (files.size() > 1) {
        // Refused as the command line refuses two files, but not in silence.
        event->ignore();
        // A timer of zero length runs when control is back in the event loop, so the message does
        // not hold up the drag's source. With window_ as its context, the call is dropped if the
        // window is destroyed first.
        QTimer::singleShot(0, window_, [this] {
            messages_.Error(window_, QStringLiteral("Only one file can be opened at a time."));
        });
        return;
    }
    if ((event->possibleActions() & Qt::CopyAction) == 0)
        return;
    // Copied because the timer's function runs after this method has returned and `files` is gone.
    const std::string path = files.front();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Opened once the drop has finished, so the source's drag ends before any question.
    QTimer::singleShot(0, window_, [this, path] { OpenLocalFile(path); });
}

// This and ShowRecentFilesIn may come in either order: without a menu showRecentFiles does
// nothing, and whichever call comes second fills the menu.
void FileCommands::SetRecentFilesStore(const QString& storePath, const QString& sharedListPath) {
    recent_ = RecentFiles(storePath, sharedListPath);
    showRecentFiles();
}

// While the hold lasts, neither the list nor the menu is touched; the path only waits in
// heldRecent_.
void FileCommands::rememberFile(const std::string& path) {
    if (holdRecent_) {
        heldRecent_.push_back(path);
        return;
    }
    recent_.Add(path);
    showRecentFiles();
}

void FileCommands::HoldRecentFiles() {
    holdRecent_ = true;
}

// The held list is emptied by the exchange before its files are added, so the destructor does not
// add them a second time. The menu is rebuilt once at the end rather than for each file, and not
// at all when nothing was held.
void FileCommands::ReleaseRecentFiles() {
    holdRecent_ = false;
    if (heldRecent_.empty())
        return;
    for (const std::string& file : std::exchange(heldRecent_, {}))
        recent_.Add(file);
    showRecentFiles();
}

// Rebuilds the items from recent_ instead of changing them one by one, so numbers, names and order
// match the list. Deleting an action also takes it out of the menu.
void FileCommands::showRecentFiles() {
    if (!fileMenu_)
        return;
    qDeleteAll(recentActions_);
    recentActions_.clear();
    const std::vector<std::string> files = recent_.Files();
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Items are numbered from 1 while the list counts from 0: files[0] is shown as "1" and
        // named RecentFile1.
        auto* a = new QAction(RecentItemText(static_cast<int>(i) + 1, files[i]), fileMenu_);
        a->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        a->setToolTip(ShownPath(files[i]));
        SetHelpContext(a, HelpContexts::Files);
        const std::string path = files[i];
        QObject::connect(a, &QAction::triggered, window_, [this, path] { openRecentFile(path); });
        // Each item goes directly before the separator and so after the ones already inserted,
        // which keeps the list's order.
        fileMenu_->insertAction(recentSeparator_, a);
        recentActions_ << a;
    }
    recentSeparator_->setVisible(!files.empty());
}

// The file is checked before clearBeforeReading, so choosing one that has gone does not cost the
// user the current estimate. Imports are not put on this list by importFile, which is why
// readEstimate is called without looking at the kind.
void FileCommands::openRecentFile(const std::string& path) {
    if (!IsRegularFile(path)) {
        struct stat st {};
        const bool there = ::stat(path.c_str(), &st) == 0;
        // The mode in `st` is examined only if stat succeeded; otherwise it was never filled in.
        const QString what = !there ? QStringLiteral("no longer exists")
                             : S_ISDIR(st.st_mode)
                                 ? QStringLiteral("is now a folder, not an estimate file")
                                 : QStringLiteral("is now a device, pipe or socket, not an "
                                                  "estimate file");
        messages_.Error(window_,
                        QStringLiteral("The file %1 %2.\n"
                                       "It has been removed from the list of recent files.")
                            .arg(ShownPath(path), what));
        recent_.Remove(path);
        showRecentFiles();
        return;
    }
    if (!clearBeforeReading())
        return;
    readEstimate(path);
}

// ---- Save, Save As and Import ASCII ------------------------------------------

bool FileCommands::writeEstimate(const std::string& file) {
    // Saving as .rsk can bring up two questions, one for correlations and risk events and one for
    // items of other kinds. Refusing either returns false before anything is written. An .orv path
    // skips both.
    const EstimateExtensions& x = state_.Doc.Extensions();
    if (!IsExtendedEstimatePath(file) && !x.Empty() &&
        !messages_.AskYesCancel(
            window_, MessageKind::Warning,
            QStringLiteral("An .rsk file cannot hold the estimate's %1 correlation group(s) and "
                           "%2 risk event(s): they would be lost.\n"
                           "Save as .rsk without them?")
                .arg(x.Correlations.size())
                .arg(x.RiskEvents.size())))
        return false;
    // Items of the kinds only an .orv holds go too, once the user agrees.
    ExtendedEstimateContent content = state_.Doc.Content();
    if (const std::string kinds = OrvOnlyItemsText(content.Base.Items);
        !IsExtendedEstimatePath(file) && !kinds.empty()) {
        if (!messages_.AskYesCancel(window_, MessageKind::Warning,
                                    ToQt(kinds) + QStringLiteral(" They would be lost.\n"
                                                                 "Save as .rsk without them?")))
            return false;
        // The items are removed from the local copy that is written; the open document keeps them.
        std::erase_if(content.Base.Items,
                      [](const CostItem& i) { return !IsRskDistribution(i.Distribution); });
    }
    std::string backup;
    const FileError e = WriteAnyEstimateFile(file, content, WriteMode::Replace, &backup);
    if (e != FileError::None) {
        fileError(QString::fromStdString(WriteFailureText(e, backup, file)));
        return false;
    }
    // Reached only after a successful write, so a refusal or an error leaves the document marked
    // as modified and the history's saved point where it was.
    failedOpen_.clear();
    state_.Doc.SetModified(false);
    history_.MarkSaved();
    return true;
}

// The order of the checks matters: an unnamed estimate goes to SaveAs before its name is compared
// with failedOpen_, since both may be empty and would then match. After a successful write
// failedOpen_ is empty, so the question is not repeated.
void FileCommands::Save() {
    if (state_.Doc.Empty()) {
        messages_.Error(window_, QStringLiteral("There is nothing to save !!"));
        return;
    }
    if (state_.Doc.FileName().empty()) {
        SaveAs();
        return;
    }
    // The file the estimate is named after could not be opened: it may be
    // the one the user hopes to recover, so it is not replaced unasked.
    if (failedOpen_ == state_.Doc.FileName() &&
        !messages_.AskYesCancel(
            window_, MessageKind::Warning,
            QStringLiteral("The file %1 could not be opened.\nReplace it with this estimate?")
                .arg(ShownPath(state_.Doc.FileName()))))
        return;
    writeEstimate(state_.Doc.FileName());
}

void FileCommands::SaveAs() {
    if (state_.Doc.Empty()) {
        messages_.Error(window_, QStringLiteral("There is nothing to save !!"));
        return;
    }
    FileDialogRequest request;
    request.Title = QStringLiteral("Save Orvalis File");
    request.Filter = kSaveFilter;
    request.DefaultSuffix = QStringLiteral("RSK");
    request.InitialPath = ShownPath(state_.Doc.FileName());
    // The dialog is asked to confirm replacing a file, so Save's own question about a failed file
    // is not needed on this path.
    request.ConfirmOverwrite = true;
    const std::optional<QString> chosen = chooser_->SaveFile(window_, request);
    if (!chosen)
        return;
    // The name is taken only when the file was written, so a failed save
    // leaves the estimate as it was.
    const std::string file = LocalPathOf(*chosen);
    if (writeEstimate(file)) {
        state_.Doc.SetFileName(file);
        rememberFile(file);
    }
}

void FileCommands::ImportAscii() {
    if (!clearBeforeReading())
        return;
    const std::optional<QString> chosen =
        chooseFileToRead(QStringLiteral("ASCII Print File (*.prn)"), QStringLiteral("prn"));
    if (!chosen)
        return;
    importFile(LocalPathOf(*chosen));
}

// The path is not remembered and does not become the document's name. If the bytes cannot be read,
// the method stops before the document is touched.
void FileCommands::importFile(const std::string& path) {
    std::string bytes;
    const FileError e = ReadWholeFile(path, bytes);
    if (e != FileError::None) {
        fileError(QString::fromStdString(DescribeFileError(e, path, false)));
        return;
    }
    const PrnImportResult r = ImportPrn(bytes, state_.Buffer, SystemSeparators().Decimal);
    // Messages are shown whether or not the import succeeded, so a successful one may still bring
    // some up.
    for (const ImportMessage& m : r.Messages)
        messages_.Error(window_, QString::fromStdString(m.Text));
    // The imported estimate is a new, nameless one; a failed import leaves an empty one.
    if (!r.Ok || !state_.Doc.Import(r.Items))
        state_.Doc.New();
    history_.Restart();
    // Without this, the name of an earlier failed file would outlast the estimate that bore it.
    failedOpen_.clear();
    showFirstRow_();
}

// The pointers are kept and used at every later change of the list, so the menu and separator must
// outlive those changes.
void FileCommands::ShowRecentFilesIn(QMenu* menu, QAction* separator) {
    fileMenu_ = menu;
    recentSeparator_ = separator;
    showRecentFiles();
}

} // namespace orv::ui
