/*
 * Shows the topics of a loaded help file, found through a contents tree or a keyword search, in a
 * browser with Back and Forward. The tree, the Contents and Index pages and the list of found
 * topics go through ShowTopic, which hands the browser an address; loadResource then builds the
 * page from the shared HelpFileData. Links and history moves bypass ShowTopic, so the tree follows
 * the browser's sourceChanged signal. Text typed in the filter runs FilterKeywords and then
 * KeywordChosen, which fills the list of found topics. Until SetData has supplied a file, there is
 * nothing to show.
 */
#include "help/HelpWindow.h"

#include "help/HelpFile.h"
#include "help/WindowPlacement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orv::help {

namespace {

// Tree items and found topics carry their topic id under this role; their visible text is only the
// title, which need not be unique.
constexpr int kTopicRole = Qt::UserRole;

// Items as wide as the list's visible width at most, so that the view elides what is longer.
class NoWiderThanTheList : public QStyledItemDelegate {
public:
    // The view is also the delegate's parent, so the delegate is deleted with it and view_ does
    // not outlive its target.
    explicit NoWiderThanTheList(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}
    // A title that needs 400 pixels in a viewport of 240 reports 240, and the view then elides it;
    // a title of 100 keeps its 100.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::min(size.width(), view_->viewport()->width()));
        return size;
    }

private:
    QAbstractItemView* view_;
};

const char* const kTopicStyle =
    "body { font-size: 10pt; }"
    "h1 { font-size: 15pt; color: #000080; margin-bottom: 8px; }"
    "h2 { font-size: 12pt; color: #000080; margin-top: 14px; }"
    "h3 { font-size: 10pt; color: #000080; }"
    "table { border-collapse: collapse; margin-top: 4px; margin-bottom: 4px; }"
    "th { background-color: #e8e8f0; text-align: left; }"
    "td, th { padding: 2px 6px; }"
    "code, .msg { font-family: monospace; }"
    ".msg { color: #800000; }"
    ".note { color: #404040; font-style: italic; }";

} // namespace

// ---------------------------------------------------------------------------

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // A clicked link is opened by the browser itself, through loadResource, and an outside address
    // is not passed on to the desktop.
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

// The history goes too, or Back would lead to topics of the file just replaced. Neither call
// changes source(), so the old address stays set over an empty document; ShowTopic looks for
// exactly that state.
void HelpBrowser::SetData(std::shared_ptr<const HelpFileData> data) {
    data_ = std::move(data);
    clearHistory();
    clear();
}

QUrl HelpBrowser::TopicUrl(const QString& id) {
    QUrl url;
    url.setScheme(QStringLiteral("help"));
    url.setHost(QStringLiteral("topic"));
    url.setPath(QLatin1Char('/') + id + QStringLiteral(".html"));
    return url;
}

QString HelpBrowser::TopicId(const QUrl& url) {
    if (url.scheme() != QLatin1String("help") || url.host() != QLatin1String("topic"))
        return {};
    const QString file = url.fileName();
    return file.endsWith(QLatin1String(".html")) ? file.chopped(5) : QString();
}

// Answers every request itself and never calls the base class, which would read files. Images,
// style sheets and requests made before a file is set get an empty result.
QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::HtmlResource || !data_)
        return {};
    const HelpTopic* topic = data_->Topic(TopicId(name));
    if (!topic) {
        // A link the file cannot satisfy: say so instead of showing nothing.
        return QStringLiteral("<html><head><style>%1</style></head><body><h1>Topic not found</h1>"
                              "<p>This help file has no topic for this link.</p></body></html>")
            .arg(QLatin1String(kTopicStyle));
    }
    // The title is plain text and must be escaped; the topic's body is already HTML and goes in as
    // it is.
    const QString title = topic->title.toHtmlEscaped();
    // The three values go in with one arg() call, which does not rescan what it has inserted: a
    // "%1" inside a title or body stays as written. Chained arg() calls would replace it.
    return QStringLiteral("<html><head><title>%1</title><style>%2</style></head>"
                          "<body><h1>%1</h1>%3</body></html>")
        .arg(title, QLatin1String(kTopicStyle), topic->html);
}

// ---------------------------------------------------------------------------

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    resize(820, 580);

    btnContents_ = new QPushButton(tr("&Contents"), this);
    btnContents_->setObjectName(QStringLiteral("btnContents"));
    btnIndex_ = new QPushButton(tr("&Index"), this);
    btnIndex_->setObjectName(QStringLiteral("btnIndex"));
    btnBack_ = new QPushButton(tr("&Back"), this);
    btnBack_->setObjectName(QStringLiteral("btnBack"));
    btnForward_ = new QPushButton(tr("&Forward"), this);
    btnForward_->setObjectName(QStringLiteral("btnForward"));
    // A new browser has no history; its backwardAvailable and forwardAvailable signals, connected
    // below, switch these two on and off from then on.
    btnBack_->setEnabled(false);
    btnForward_->setEnabled(false);
    for (QPushButton* b : {btnContents_, btnIndex_, btnBack_, btnForward_})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnContents_);
    buttons->addWidget(btnIndex_);
    buttons->addWidget(btnBack_);
    buttons->addWidget(btnForward_);
    buttons->addStretch(1);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));

    contents_ = new QTreeWidget(tabs_);
    contents_->setObjectName(QStringLiteral("contentsTree"));
    contents_->setHeaderHidden(true);
    tabs_->addTab(contents_, tr("Contents"));

    auto* indexPage = new QWidget(tabs_);
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* typeLabel = new QLabel(tr("&Type a word, or choose one from the list:"), indexPage);
    filter_ = new QLineEdit(indexPage);
    filter_->setObjectName(QStringLiteral("keywordFilter"));
    filter_->setClearButtonEnabled(true);
    typeLabel->setBuddy(filter_);
    keywords_ = new QListWidget(indexPage);
    keywords_->setObjectName(QStringLiteral("keywordList"));
    auto* foundLabel = new QLabel(tr("Topics f&ound:"), indexPage);
    found_ = new QListWidget(indexPage);
    found_->setObjectName(QStringLiteral("topicList"));
    // A title longer than the list is wide ends in an ellipsis (its tooltip has it whole)
    // rather than pushing the others under a scroll bar.
    found_->setItemDelegate(new NoWiderThanTheList(found_));
    found_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A change of width lays the rows out again, so that the delegate measures them against the
    // new viewport.
    found_->setResizeMode(QListView::Adjust);
    found_->setTextElideMode(Qt::ElideRight);
    foundLabel->setBuddy(found_);
    indexLayout->addWidget(typeLabel);
    indexLayout->addWidget(filter_);
    indexLayout->addWidget(keywords_, 3);
    indexLayout->addWidget(foundLabel);
    indexLayout->addWidget(found_, 1);
    tabs_->addTab(indexPage, tr("Index"));

    browser_ = new HelpBrowser(this);
    browser_->setObjectName(QStringLiteral("topicBrowser"));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    // When the window is resized, the topic takes the change in width and the left pane keeps its
    // own.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 560});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(btnContents_, &QPushButton::clicked, this, [this] { ShowContentsPage(); });
    // The button keeps the typed filter and the topic being read, unlike a call with keepTopic
    // false.
    connect(btnIndex_, &QPushButton::clicked, this,
            [this] { ShowIndexPage(filter_->text(), true); });
    connect(btnBack_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(btnForward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, btnBack_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, btnForward_, &QPushButton::setEnabled);
    // Fires for links, Back and Forward as well as for ShowTopic, so one connection keeps the tree
    // in step with them all.
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { SyncContents(HelpBrowser::TopicId(url)); });
    // An item without a topic id is only a heading, and a click on it leaves the browser alone.
    connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QString id = item->data(0, kTopicRole).toString();
        if (!id.isEmpty())
            ShowTopic(id);
    });
    // Covers the keyboard. Where a click also activates an item, both handlers run, and the second
    // ShowTopic finds the topic already open.
    connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString id = item->data(0, kTopicRole).toString();
        if (!id.isEmpty())
            ShowTopic(id);
    });
    connect(filter_, &QLineEdit::textChanged, this,
            [this](const QString& t) { FilterKeywords(t); });
    connect(filter_, &QLineEdit::returnPressed, this, [this] { KeywordActivated(); });
    connect(keywords_, &QListWidget::currentRowChanged, this,
            [this](int row) { KeywordChosen(row); });
    connect(keywords_, &QListWidget::itemActivated, this, [this] { KeywordActivated(); });
    connect(found_, &QListWidget::itemActivated, this, [this] { TopicChosen(); });
    connect(found_, &QListWidget::itemClicked, this, [this] { TopicChosen(); });

    // Closing only hides the window, since it is not set to delete itself on close; Present can
    // show it again.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// Null data is allowed and leaves the title, tree, lists and browser empty.
void HelpWindow::SetData(std::shared_ptr<const HelpFileData> data) {
    data_ = std::move(data);
    browser_->SetData(data_);
    setWindowTitle(data_ ? data_->title : QString());
    contents_->clear();
    if (data_)
        FillContents(nullptr, data_->contents);
    contents_->expandAll();
    // With signals on, clear() would filter through textChanged only if there was text to remove.
    // Blocking them and calling FilterKeywords directly rebuilds the lists exactly once in either
    // case.
    filter_->blockSignals(true);
    filter_->clear();
    filter_->blockSignals(false);
    FilterKeywords(QString());
}

// Recurses once per level of the tree; a null parent means that the nodes become top-level items.
// Nodes with children are set in bold.
void HelpWindow::FillContents(QTreeWidgetItem* parent, const std::vector<ContentsNode>& nodes) {
    for (const ContentsNode& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(contents_);
        item->setText(0, n.title);
        item->setData(0, kTopicRole, n.topic);
        if (!n.children.empty()) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
            FillContents(item, n.children);
        }
    }
}

// An id the file lacks is ignored and the current topic stays, whereas a link to such an id opens
// the "Topic not found" page.
void HelpWindow::ShowTopic(const QString& id) {
    if (!data_ || !data_->Topic(id))
        return;
    const QUrl url = HelpBrowser::TopicUrl(id);
    if (browser_->source() == url) {
        // The same topic again: nothing to do, unless the file was reloaded
        // and the browser emptied since.
        if (browser_->document()->isEmpty())
            browser_->reload();
        return;
    }
    // The type is named because loadResource answers HtmlResource and nothing else.
    browser_->setSource(url, QTextDocument::HtmlResource);
}

QString HelpWindow::CurrentTopic() const {
    return HelpBrowser::TopicId(browser_->source());
}

void HelpWindow::ShowContentsPage() {
    // Tab numbers follow the order of the addTab calls in the constructor: 0 is the contents, 1
    // the index.
    tabs_->setCurrentIndex(0);
    if (data_)
        ShowTopic(data_->homeTopic);
    contents_->setFocus();
}

// With keepTopic, the index topic opens only if the browser has no topic yet; without it, the
// index topic replaces the current one. A file without an index topic shows its home topic.
void HelpWindow::ShowIndexPage(const QString& filterText, bool keepTopic) {
    tabs_->setCurrentIndex(1);
    // setText sends textChanged only for a different text, so an equal one needs the direct call
    // to refresh the lists.
    if (filter_->text() != filterText)
        filter_->setText(filterText); // refilters through textChanged
    else
        FilterKeywords(filterText);
    if (data_ && (!keepTopic || CurrentTopic().isEmpty()))
        ShowTopic(data_->indexTopic.isEmpty() ? data_->homeTopic : data_->indexTopic);
    filter_->setFocus();
    // The old text is selected so that the next key typed replaces it.
    filter_->selectAll();
}

// Signals are blocked because clear() and setCurrentRow() would call KeywordChosen while rows and
// shownKeywords_ disagree. It is called once at the end instead, also for row -1, since the text
// search can find topics without a keyword.
void HelpWindow::FilterKeywords(const QString& text) {
    keywords_->blockSignals(true);
    keywords_->clear();
    shownKeywords_.clear();
    if (data_) {
        shownKeywords_ = data_->MatchKeywords(text);
        for (int k : shownKeywords_)
            keywords_->addItem(data_->keywords[std::size_t(k)].keyword);
    }
    // Turns the best keyword's index into a row: with shownKeywords_ {2, 5, 9} and best 5, row 1
    // is selected. Blank text, or a best match that is not listed, selects no row.
    int row = -1;
    if (data_ && !text.trimmed().isEmpty()) {
        const int best = data_->BestKeyword(text);
        for (std::size_t i = 0; i < shownKeywords_.size(); ++i)
            if (shownKeywords_[i] == best)
                row = int(i);
    }
    keywords_->setCurrentRow(row);
    keywords_->blockSignals(false);
    KeywordChosen(row);
}

void HelpWindow::KeywordChosen(int row) {
    found_->clear();
    keywordTopics_ = 0;
    if (!data_)
        return;
    // The chosen keyword's topics first, then every other topic whose text holds the words
    // typed, so a word that is no keyword still finds the topics that use it.
    QStringList listed;
    // Drops ids the file does not have and topics already listed, so a topic found both ways
    // appears once, in its earlier place.
    auto add = [&](const QString& id) {
        const HelpTopic* t = data_->Topic(id);
        if (!t || listed.contains(id))
            return;
        listed << id;
        auto* item = new QListWidgetItem(t->title, found_);
        item->setToolTip(t->title);
        item->setData(kTopicRole, id);
    };
    if (row >= 0 && std::size_t(row) < shownKeywords_.size())
        for (const QString& id :
             data_->keywords[std::size_t(shownKeywords_[std::size_t(row)])].topics)
            add(id);
    // Must be counted between the two loops. A keyword with topics a and b and a text search
    // giving b and c list a, b, c, and the count here is 2.
    keywordTopics_ = found_->count();
    for (int t : data_->SearchTopics(filter_->text()))
        add(data_->topics[std::size_t(t)].id);
    // Makes the first row current so that TopicChosen has an item to open; this opens nothing by
    // itself.
    found_->setCurrentRow(found_->count() > 0 ? 0 : -1);
}

void HelpWindow::KeywordActivated() {
    // Enter opens the topic at once when the keyword names just one, or when only one topic
    // was found at all; otherwise the user chooses from the list.
    if (keywordTopics_ == 1 || found_->count() == 1) {
        // Opens the current row. KeywordChosen put that on row 0, where the keyword's own topic
        // stands before those from the text search.
        TopicChosen();
    } else if (found_->count() > 1) {
        found_->setFocus();
    }
}

void HelpWindow::TopicChosen() {
    QListWidgetItem* item = found_->currentItem();
    if (item)
        ShowTopic(item->data(kTopicRole).toString());
}

// An empty id must stop here, since it would match the first heading that has no topic of its own.
void HelpWindow::SyncContents(const QString& id) {
    if (id.isEmpty())
        return;
    QTreeWidgetItem* match = nullptr;
    // If several items lead to the topic, the first from the top is marked. If none does, the
    // selection is cleared so that the tree does not point to another topic.
    for (QTreeWidgetItemIterator it(contents_); *it && !match; ++it)
        if ((*it)->data(0, kTopicRole).toString() == id)
            match = *it;
    contents_->blockSignals(true);
    if (match)
        contents_->setCurrentItem(match);
    else
        contents_->clearSelection();
    contents_->blockSignals(false);
}

void HelpWindow::Present() {
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted =
        (modal && modal != this) ? Qt::ApplicationModal : Qt::NonModal;
    // Qt applies a new modality only when a window is next shown, so a visible one is hidden
    // first. It then counts as not visible below and is placed again.
    if (windowModality() != wanted) {
        if (isVisible())
            hide();
        setWindowModality(wanted);
    }
    if (isMinimized())
        showNormal();
    // A window already on screen stays where the user put it.
    if (!isVisible()) {
        QWidget* opener = modal ? modal : QApplication::activeWindow();
        PlaceBesideOpener(this, opener != this ? opener : nullptr);
    }
    show();
    raise();
    activateWindow();
}

} // namespace orv::help
