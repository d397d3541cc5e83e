#include "RecentFiles.h"

#include "core/FileAccess.h"

#include <QDir>
#include <QFileInfo>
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
    // A list that cannot be read is no list; it is rewritten at the next Add.
    std::string text;
    if (ReadWholeFile(QFile::encodeName(storePath_).toStdString(), text, 64 * 1024) !=
        FileError::None)
        return;
    const QStringList lines = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                                  .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines)
        if (QDir::isAbsolutePath(line) && !files_.contains(line) && files_.size() < kMaxFiles)
            files_ << line;
}

void RecentFiles::save() const {
    if (storePath_.isEmpty())
        return;
    QDir().mkpath(QFileInfo(storePath_).absolutePath());
    QByteArray text;
    for (const QString& file : files_)
        text += file.toUtf8() + '\n';
    // Losing the list is no loss worth a message: a failed write leaves the old one.
    WriteWholeFile(QFile::encodeName(storePath_).toStdString(),
                   std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

} // namespace orv::ui
