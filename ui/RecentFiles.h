// The most recently opened or saved estimate files, newest first, kept across sessions in
// the user's configuration folder ($XDG_CONFIG_HOME/Orvalis/recent-files, one path a line).
#pragma once

#include <QString>
#include <QStringList>

namespace orv::ui {

class RecentFiles {
public:
    static constexpr int kMaxFiles = 4;

    // The list kept in `storePath`; an empty path keeps the list in memory only (the tests').
    explicit RecentFiles(QString storePath);
    // The user's store: the file above, under QStandardPaths' configuration folder.
    static QString DefaultStorePath();

    QStringList Files() const { return files_; }
    // Puts the file first (as an absolute path), dropping an older entry for it and the oldest
    // beyond kMaxFiles; saves the list.
    void Add(const QString& path);
    void Remove(const QString& path);

private:
    void load();
    void save() const;

    QString storePath_;
    QStringList files_;
};

} // namespace orv::ui
