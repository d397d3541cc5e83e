// The help window that both programs use.  One HelpViewer per program; it
// loads one help file and owns one help window, created on first use.  The
// viewer itself shows no message box: callers show ErrorText() through their
// own message service when a Show* call returns false.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>

namespace orv::help {

struct HelpFileData;
class HelpWindow;

class HelpViewer : public QObject {
public:
    explicit HelpViewer(QObject* parent = nullptr);
    ~HelpViewer() override;

    // Loads (or reloads) the file.  False, with ErrorText(), when it is
    // missing or damaged; no file is loaded then.
    bool SetHelpFile(const QString& path);
    // The file to load when help is first asked for (a Show* call); nothing
    // is read now.
    void UseHelpFile(const QString& path);
    QString HelpFile() const;

    // The topic for a context number.  An unknown number shows the contents
    // topic instead (and still returns true).
    bool ShowContext(int context);
    bool ShowContents();
    // The keyword list, with the file's index topic beside it.
    bool ShowIndex();
    // The keyword list filtered by `keyword`, its best match selected.
    bool ShowSearch(const QString& keyword = {});

    // Whether the loaded file maps this context number to a topic.
    bool HasContext(int context) const;

    // The user-facing text of the last failure, e.g.
    // "Cannot open the help file ORVHELP.HLP: file not found".
    QString ErrorText() const;
    // The help window (nullptr before the first successful Show*).
    QWidget* Window() const;

private:
    // A Show* call needs a loaded file: when the last load failed, tries once
    // more (the file may have been put in place since).
    bool EnsureLoaded();
    HelpWindow* EnsureWindow();

    QString path_;
    qint64 loadedSize_ = -1;
    QDateTime loadedTime_;
    QString error_;
    std::shared_ptr<HelpFileData> data_;
    std::unique_ptr<HelpWindow> window_;
};

// Where a program's help file lives: beside the executable
// (QCoreApplication::applicationDirPath()), else in ../share/orvalis from there (an
// installed tree: PREFIX/bin and PREFIX/share/orvalis).  In each folder a file whose name
// differs only in case is taken when none has exactly that name.  When neither folder has
// it, the path beside the executable, so the error names the first place looked.
QString HelpFilePath(const QString& fileName);

} // namespace orv::help
