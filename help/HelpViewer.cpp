/*
 * Keeps one help file and at most one window, reading the file no later than the first page shown.
 * SetHelpFile loads at once, while UseHelpFile only notes the path and leaves the load to
 * EnsureLoaded. The Show methods go through EnsureLoaded, then EnsureWindow, then choose a page
 * and present it; when they return false, ErrorText has the reason. The decoded data is shared
 * with the window, so a change of data_ must also reach an existing window through SetData.
 */
#include "help/HelpViewer.h"

#include "help/HelpFile.h"
#include "help/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orv::help {

HelpViewer::HelpViewer(QObject* parent) : QObject(parent) {}

HelpViewer::~HelpViewer() = default;

bool HelpViewer::SetHelpFile(const QString& path) {
    // Setting the file that is loaded and unchanged keeps the window as it is
    // (its history included); anything else loads afresh.
    const QFileInfo info(path);
    // After a failed load data_ is null, so the same path is tried again even if size and time
    // still match.
    if (data_ && path == path_ && info.exists() && info.size() == loadedSize_ &&
        info.lastModified() == loadedTime_)
        return true;
    path_ = path;
    // Taken before the read, so a file replaced during the load looks changed at the next call.
    loadedSize_ = info.size();
    loadedTime_ = info.lastModified();
    auto data = std::make_shared<HelpFileData>();
    QString error;
    if (!LoadHelpFile(path, *data, error)) {
        error_ = error;
        // path_ stays set, so the next Show call retries the load.
        data_.reset();
        if (window_)
            window_->SetData(nullptr);
        return false;
    }
    error_.clear();
    data_ = std::move(data);
    if (window_)
        window_->SetData(data_);
    return true;
}

void HelpViewer::UseHelpFile(const QString& path) {
    if (path == path_ && data_)
        return;
    path_ = path;
    loadedSize_ = -1;
    error_.clear();
    data_.reset();
    if (window_)
        window_->SetData(nullptr);
}

QString HelpViewer::HelpFile() const {
    return path_;
}

QString HelpViewer::ErrorText() const {
    return error_;
}

QWidget* HelpViewer::Window() const {
    return window_.get();
}

// False for every number until the file is loaded; asking does not load it.
bool HelpViewer::HasContext(int context) const {
    return data_ && data_->TopicForContext(context) != nullptr;
}

bool HelpViewer::EnsureLoaded() {
    if (data_)
        return true;
    if (path_.isEmpty()) {
        error_ = QStringLiteral("No help file has been chosen.");
        return false;
    }
    return SetHelpFile(path_);
}

HelpWindow* HelpViewer::EnsureWindow() {
    if (!window_) {
        window_ = std::make_unique<HelpWindow>();
        // Data loaded before the window existed has not reached it yet.
        window_->SetData(data_);
    }
    return window_.get();
}

bool HelpViewer::ShowContext(int context) {
    if (!EnsureLoaded())
        return false;
    HelpWindow* w = EnsureWindow();
    const HelpTopic* topic = data_->TopicForContext(context);
    if (topic) {
        w->ShowTopic(topic->id);
    } else {
        // An unmapped number still counts as success; HasContext tells the two cases apart.
        w->ShowContentsPage();
    }
    w->Present();
    return true;
}

bool HelpViewer::ShowContents() {
    if (!EnsureLoaded())
        return false;
    HelpWindow* w = EnsureWindow();
    w->ShowContentsPage();
    w->Present();
    return true;
}

bool HelpViewer::ShowIndex() {
    if (!EnsureLoaded())
        return false;
    HelpWindow* w = EnsureWindow();
    w->ShowIndexPage(QString(), false);
    w->Present();
    return true;
}

bool HelpViewer::ShowSearch(const QString& keyword) {
    if (!EnsureLoaded())
        return false;
    HelpWindow* w = EnsureWindow();
    w->ShowIndexPage(keyword, true);
    w->Present();
    return true;
}

namespace {

// The file named fileName in dir, or one whose name differs from it only in case.
QString FindInFolder(const QDir& dir, const QString& fileName) {
    // The exact name wins where the folder holds both Help.hlp and HELP.HLP.
    const QString exact = dir.filePath(fileName);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Readable);
    for (const QString& e : entries)
        if (QString::compare(e, fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

} // namespace

QString HelpFilePath(const QString& fileName) {
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QStringList folders{programDir.path(),
                              programDir.filePath(QStringLiteral("../share/orvalis"))};
    // Folder order outranks case: help.hlp beside the program is taken before an exact HELP.HLP in
    // the share folder.
    for (const QString& folder : folders) {
        const QString found = FindInFolder(QDir(folder), fileName);
        if (!found.isEmpty())
            return QDir::cleanPath(found);
    }
    // Nothing was found, but the path still names the file, so a later load error can too.
    return programDir.filePath(fileName);
}

} // namespace orv::help
