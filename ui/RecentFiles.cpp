#include "RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace orv::ui {

RecentFiles::RecentFiles(QString storePath) : storePath_(std::move(storePath)) {
    load();
}

QString RecentFiles::DefaultStorePath() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return QDir(config).filePath(QStringLiteral("Orvalis/recent-files"));
}

void RecentFiles::Add(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (absolute.contains(u'\n'))
        return; // the store holds one path a line
    files_.removeAll(absolute);
    files_.prepend(absolute);
    while (files_.size() > kMaxFiles)
        files_.removeLast();
    save();
}

void RecentFiles::Remove(const QString& path) {
    if (files_.removeAll(QFileInfo(path).absoluteFilePath()) > 0)
        save();
}

void RecentFiles::load() {
    files_.clear();
    if (storePath_.isEmpty())
        return;
    QFile f(storePath_);
    // A list that cannot be read is no list; it is rewritten at the next Add.
    if (!QFileInfo(storePath_).isFile() || f.size() > 64 * 1024 || !f.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines)
        if (QDir::isAbsolutePath(line) && !files_.contains(line) && files_.size() < kMaxFiles)
            files_ << line;
}

void RecentFiles::save() const {
    if (storePath_.isEmpty())
        return;
    QDir().mkpath(QFileInfo(storePath_).absolutePath());
    // Losing the list is no loss worth a message: a failed write leaves the old one.
    QSaveFile f(storePath_);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (const QString& file : files_)
        f.write(file.toUtf8() + '\n');
    f.commit();
}

} // namespace orv::ui
