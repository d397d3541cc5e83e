// The help window behind HelpViewer: contents tree and keyword list on the
// left, the topic on the right, Contents / Index / Back / Forward on top.
#pragma once

#include <QTextBrowser>
#include <QWidget>

#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace orv::help {

struct ContentsNode;
struct HelpFileData;

// A text browser that takes its topics from the loaded help file.  Topics are
// addressed as "help://topic/<id>.html"; nothing outside the file is loaded.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    void SetData(std::shared_ptr<const HelpFileData> data);
    QVariant loadResource(int type, const QUrl& name) override;

    static QUrl TopicUrl(const QString& id);
    static QString TopicId(const QUrl& url); // empty when the url names no topic

private:
    std::shared_ptr<const HelpFileData> data_;
};

class HelpWindow : public QWidget {
public:
    HelpWindow();

    // Takes a (re)loaded help file: rebuilds contents and keywords, clears the history.
    void SetData(std::shared_ptr<const HelpFileData> data);

    void ShowTopic(const QString& id);
    void ShowContentsPage();
    void ShowIndexPage(const QString& filterText, bool keepTopic);
    // Shows the window in front.  While a modal dialog is open the window is
    // made modal itself, since a modal dialog blocks every other window.
    void Present();

    QString CurrentTopic() const;

private:
    void FillContents(QTreeWidgetItem* parent, const std::vector<ContentsNode>& nodes);
    void FilterKeywords(const QString& text);
    void KeywordChosen(int row);
    void KeywordActivated();
    void TopicChosen();
    void SyncContents(const QString& id);

    std::shared_ptr<const HelpFileData> data_;
    QPushButton* btnContents_ = nullptr;
    QPushButton* btnIndex_ = nullptr;
    QPushButton* btnBack_ = nullptr;
    QPushButton* btnForward_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QListWidget* keywords_ = nullptr;
    QListWidget* found_ = nullptr;
    HelpBrowser* browser_ = nullptr;
    std::vector<int> shownKeywords_; // row -> index into data_->keywords
    int keywordTopics_ = 0;          // rows of topicList that belong to the chosen keyword
};

} // namespace orv::help
