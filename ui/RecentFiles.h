// The most recently opened or saved estimate files, newest first, kept across sessions in
// the user's configuration folder ($XDG_CONFIG_HOME/Orvalis/recent-files, one path a line).
// Paths are the bytes the file system has (LocalFileNames.h), so a name that is not valid
// UTF-8 still opens; each file added is also put on the desktop's shared list of recently
// used files (RecentlyUsed.h).
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace orv::ui {

class RecentFiles {
public:
    static constexpr int kMaxFiles = 4;

    // The list kept in `storePath`; an empty path keeps the list in memory only (the tests').
    // `sharedListPath` is the desktop's recently-used.xbel; empty for none.
    explicit RecentFiles(QString storePath, QString sharedListPath = {});
    // The user's store: the file above, under QStandardPaths' configuration folder.
    static QString DefaultStorePath();

    std::vector<std::string> Files() const { return files_; }
    // Puts the file first (as an absolute path), dropping an older entry for it and the oldest
    // beyond kMaxFiles; saves the list.  Add and Remove change the list as it is stored at
    // that moment (another window's entries stay), under a lock beside the store.
    void Add(const std::string& path);
    void Remove(const std::string& path);

private:
    void load();
    void save() const;

    QString storePath_;
    QString sharedListPath_;
    std::vector<std::string> files_;
};

} // namespace orv::ui
