#include "RecentFiles.h"

#include "LocalFileNames.h"
#include "RecentlyUsed.h"

#include "core/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orv::ui {
namespace {

// Holds the store's lock file (beside it) locked, so that two windows'
// read-change-write of the list do not interleave.
class StoreLock {
public:
    explicit StoreLock(const QString& storePath) {
        if (storePath.isEmpty())
            return;
        QDir().mkpath(QFileInfo(storePath).absolutePath());
        fd_ = ::open(QFile::encodeName(storePath + QStringLiteral(".lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~StoreLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace

RecentFiles::RecentFiles(QString storePath, QString sharedListPath)
    : storePath_(std::move(storePath)), sharedListPath_(std::move(sharedListPath)) {
    load();
}

QString RecentFiles::DefaultStorePath() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return QDir(config).filePath(QStringLiteral("Orvalis/recent-files"));
}

void RecentFiles::Add(const std::string& path) {
    const std::string absolute = AbsoluteLocalPath(path);
    if (absolute.empty() || absolute.find('\n') != std::string::npos)
        return; // the store holds one path a line
    // What another window stored meanwhile is kept: the change is made to
    // the list as it is stored now.
    const StoreLock lock(storePath_);
    if (!storePath_.isEmpty())
        load();
    files_.erase(std::remove(files_.begin(), files_.end(), absolute), files_.end());
    files_.insert(files_.begin(), absolute);
    if (files_.size() > kMaxFiles)
        files_.resize(kMaxFiles);
    save();
    if (!sharedListPath_.isEmpty())
        AddToRecentlyUsed(sharedListPath_, absolute);
}

void RecentFiles::Remove(const std::string& path) {
    const std::string absolute = AbsoluteLocalPath(path);
    const StoreLock lock(storePath_);
    if (!storePath_.isEmpty())
        load();
    const auto kept = std::remove(files_.begin(), files_.end(), absolute);
    if (kept == files_.end())
        return;
    files_.erase(kept, files_.end());
    save();
}

void RecentFiles::load() {
    files_.clear();
    if (storePath_.isEmpty())
        return;
    // A list that cannot be read is no list; it is rewritten at the next Add.
    std::string text;
    if (ReadWholeFile(QFile::encodeName(storePath_).toStdString(), text, 64 * 1024) !=
        FileError::None)
        return;
    std::size_t start = 0;
    while (start < text.size() && files_.size() < kMaxFiles) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.front() == '/' &&
            std::find(files_.begin(), files_.end(), line) == files_.end())
            files_.push_back(line);
    }
}

void RecentFiles::save() const {
    if (storePath_.isEmpty())
        return;
    QDir().mkpath(QFileInfo(storePath_).absolutePath());
    std::string text;
    for (const std::string& file : files_)
        text += file + '\n';
    // Losing the list is no loss worth a message: a failed write leaves the old one.
    WriteWholeFile(QFile::encodeName(storePath_).toStdString(), text);
}

} // namespace orv::ui
