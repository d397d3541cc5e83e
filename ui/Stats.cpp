/*
 * Builds the statistics report as a stack of pages behind a bottom tab bar and fills it from the
 * last run held in state_. FormCreate makes the widgets once and leaves the value labels and
 * tables empty. Showing the window fills the two tables through FormShow, and activating it
 * computes the derived figures and writes the main page's labels. Those figures are stored in
 * state_.Run.Figures, where CopyText later reads them. A resize lays the widgets out again from
 * their recorded designed places. The window ends through done() with kGraphs or kDataEntry, which
 * tells the caller where to go next.
 */
#include "Stats.h"

#include "HelpContext.h"
#include "MainState.h"
#include "Messages.h"
#include "QtText.h"
#include "SystemSeparators.h"
#include "TableCopy.h"
#include "TargetsPage.h"
#include "Widgets.h"

#include "simulation/ResultCaptions.h"
#include "simulation/StatisticsText.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace orv::ui {
namespace {

const QColor kNavy(0, 0, 128);
const QColor kRed(Qt::red);
const QColor kBlue(Qt::blue);

// The size is in pixels, not points, because the pages are laid out with fixed pixel rectangles; a
// point size would grow with the screen's DPI and overflow them.
QFont makeFont(const char* family, int pixels, bool bold, bool italic = false) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QLabel* label(QWidget* parent, const QString& text, const QFont& f, const QColor& colour,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    l->setFont(f);
    // A QLabel draws its text in the WindowText role, so the colour is set there on a copy of the
    // palette and the copy is put back.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAlignment(align);
    return l;
}

QLabel* caption(QWidget* parent, const QString& text) {
    return label(parent, text, makeFont("Arial", 15, true), kNavy);
}

// A figure's name from the shared caption list, as the page shows it.
QLabel* figureCaption(QWidget* parent, const char* name) {
    return caption(parent, QString::fromLatin1(name) + QStringLiteral(" :"));
}

// Starts empty; ShowMainStatistics supplies the text. Right alignment lines the figures up below
// each other.
QLabel* value(QWidget* parent) {
    return label(parent, QString(), makeFont("System", 13, true), kBlue,
                 Qt::AlignRight | Qt::AlignVCenter);
}

QLabel* sentence(QWidget* parent, const QString& text) {
    return label(parent, text, makeFont("Courier New", 12, false, true), kRed);
}

// A page title in red bold over its red bar.
void pageTitle(QWidget* page, const QString& text, QRect titleRect, QRect barRect) {
    QLabel* t = label(page, text, makeFont("Arial", 27, true), kRed, Qt::AlignCenter);
    t->setGeometry(titleRect);
    auto* bar = new QFrame(page);
    // Without this the frame would not paint its own background, and the Window colour set below
    // would not show.
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, kRed);
    bar->setPalette(p);
    bar->setGeometry(barRect);
}

// The title is a label inside the box rather than the group box's own title, so it can have its
// own font and centring. Callers cast box->layout() back to QVBoxLayout, so the layout installed
// here has to stay of that type.
QGroupBox* panel(QWidget* parent, const QString& title, QRect geometry) {
    auto* box = new QGroupBox(parent);
    box->setGeometry(geometry);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->setSpacing(2);
    layout->addWidget(label(box, title, makeFont("Arial", 21, true), kNavy, Qt::AlignCenter));
    return box;
}

// Makes a read-only table with headers and no rows; FormShow sets the row count. Fixed sections
// keep the user from dragging the widths, while setColumnWidth in fitGrids still works.
QTableWidget* grid(QWidget* parent, const QStringList& headers, QRect geometry) {
    auto* g = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    g->setGeometry(geometry);
    g->setFont(makeFont("Courier New", 13, true));
    g->horizontalHeader()->setFont(makeFont("Courier New", 13, true));
    g->setHorizontalHeaderLabels(headers);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // With the bar always present, the room left for the columns does not change with the number
    // of rows.
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setShowGrid(true);
    g->setWordWrap(false);
    g->setTextElideMode(Qt::ElideNone);
    return g;
}

// A cell that was not filled before has no item, so one is made on first use and handed to the
// table, which owns it. Later fills only replace the text.
void setCell(QTableWidget* g, int row, int column, const QString& text) {
    auto* item = g->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(row, column, item);
    }
    item->setText(text);
}

} // namespace

TStatsForm::TStatsForm(MainState& state, MessageService& messages, help::HelpViewer& help,
                       QWidget* parent)
    : OrvDialog(parent), state_(state), messages_(messages), help_(help) {
    FormCreate();
}

void TStatsForm::FormCreate() {
    setWindowTitle(QStringLiteral("Simulation Statistics Report"));
    // The designed size is the smallest; a larger window gives the tables the room.
    setWindowFlags(kFixedDialogFrame | Qt::WindowMaximizeButtonHint);
    // The designed size is also the lower limit, because the layout in resizeEvent only spreads
    // extra room and has no way to shrink a page.
    setMinimumSize(kDesignedSize);
    resize(kDesignedSize);
    SetHelpContext(this, HelpContexts::MainWindow);

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Raised);
    // Leaves a 3 pixel edge around the notebook: 18 against 21 on the left, and 594 against 588 in
    // width.
    bevel->setGeometry(18, 8, 594, 353);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setGeometry(21, 11, 588, 347);
    // The order matters: each page's index must equal its tab's index below, and CopyText chooses
    // by the same numbers, 0 for the main page up to 3 for the targets. The pages are built
    // without a parent; the notebook takes ownership when they are added.
    Notebook1->addWidget(buildMainPage());
    Notebook1->addWidget(buildSensitivityPage());
    Notebook1->addWidget(buildCumulativePage());
    Notebook1->addWidget(Targets = new TTargetsPage(state_, messages_));

    TabSet1 = new QTabBar(this);
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setFont(makeFont("MS Sans Serif", 12, false));
    TabSet1->setGeometry(19, 360, 593, 25);
    TabSet1->setExpanding(false);
    for (const char* c :
         {"&Main Statistics", "&Sensitivity", "&Cumulative Probabilities", "&Targets"})
        TabSet1->addTab(QString::fromLatin1(c));
    TabSet1->setCurrentIndex(0);
    Notebook1->setCurrentIndex(0);
    // Connected after the starting tab is chosen, so the handler runs only for later changes. It
    // passes the tab's index straight on as the page's index.
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int i) { TabSet1Click(i); });

    // One row per bottom button. The pointer to the member pointer lets the loop below store each
    // new button in its own member.
    struct Button {
        QPushButton** button;
        const char* caption;
        const char* hint;
        int left;
        int context;
    };
    const Button buttons[] = {
        {&btnGraph, "&Graphs", "Show Graphical Data", 19, HelpContexts::GraphWindow},
        {&btnDataEntry, "&Data Entry", "Return to Edit Screen", 179, HelpContexts::LineItems},
        {&btnPrint, "&Print", "Send to Printer", 339, HelpContexts::Statistics},
        {&btnHelp, "&Help", nullptr, 496, HelpContexts::Statistics},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setGeometry(b.left, 408, 113, 33);
        if (b.hint)
            button->setToolTip(QString::fromLatin1(b.hint));
        // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press
        // one of them and could close the report.
        button->setAutoDefault(false);
        SetHelpContext(button, b.context);
        *b.button = button;
    }
    connect(btnGraph, &QPushButton::clicked, this, [this] { done(kGraphs); });
    connect(btnDataEntry, &QPushButton::clicked, this, [this] { done(kDataEntry); });
    // The handler is looked up at the click, so it may be set after construction; with none set,
    // Print does nothing.
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        if (print_)
            print_();
    });
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { ShowHelpContext(help_, messages_, this, HelpContexts::Statistics); });
    InstallHelpKey(this, help_, messages_);
    InstallCopyKeys(this, [this] { return CopyText(); });
    // An item view with the focus handles the copy key itself and would copy just its current
    // cell, so both tables get the window's copy action as well.
    for (QWidget* grid : {static_cast<QWidget*>(sgSensitivity), static_cast<QWidget*>(sgCumProb)})
        InstallCopyKeys(grid, [this] { return CopyText(); });
}

// Chooses the text by the page on show. Pages 1 to 3 have their own source; other pages use the
// function given to AddPage, if there is one.
QString TStatsForm::CopyText() const {
    const SimulationResult& r = state_.Run.Result;
    switch (Notebook1->currentIndex()) {
    case 1:
        return CopiedRows(SensitivityTable(r, state_.Doc.Data()), sgSensitivity);
    case 2:
        // Uses the same rule as FormShow, button id 1 for 5 % steps and otherwise 1 %, so the
        // copied rows match the table on screen.
        return CopiedRows(CumulativeTable(r, rgIntSize->checkedId() == 1 ? 5 : 1), sgCumProb);
    case 3:
        return Targets->CopyText();
    default:
        if (const auto copy = pageCopy_.find(Notebook1->currentIndex()); copy != pageCopy_.end())
            return copy->second();
        // Reached for page 0 and for an added page without a copy function. The figures are those
        // ShowMainStatistics stored last, so it has to have run for the current result. The main
        // page has no table, hence the null.
        return CopiedRows(MainStatisticsTable(r, state_.Run.Figures), nullptr);
    }
}

QWidget* TStatsForm::buildMainPage() {
    auto* page = new QWidget;
    pageTitle(page, QStringLiteral("MAIN  STATISTICS"), QRect(0, 13, 297, 41),
              QRect(24, 43, 249, 5));

    // Averages, top right.
    QGroupBox* averages = panel(page, QStringLiteral("AVERAGES"), QRect(304, 5, 279, 123));
    auto* avGrid = new QGridLayout;
    avGrid->addWidget(figureCaption(averages, captions::kMedianCost), 0, 0);
    avGrid->addWidget(lblMedianValue = value(averages), 0, 1);
    avGrid->addWidget(figureCaption(averages, captions::kMeanCost), 1, 0);
    avGrid->addWidget(lblMeanValue = value(averages), 1, 1);
    // The cast holds because panel() installs a QVBoxLayout; the general QLayout has no addLayout.
    static_cast<QVBoxLayout*>(averages->layout())->addLayout(avGrid);
    // The first half of the sentence is fixed text. The second line stays empty until
    // ShowMainStatistics writes the precision into it.
    averages->layout()->addWidget(
        lblPrecisionLine1 =
            sentence(averages, QStringLiteral("At the 99% confidence level this mean")));
    averages->layout()->addWidget(lblPrecisionLine2 = sentence(averages, QString()));

    // Basic statistics, bottom right.
    QGroupBox* basic = panel(page, QStringLiteral("BASIC STATISTICS"), QRect(304, 134, 279, 209));
    auto* bGrid = new QGridLayout;
    bGrid->setVerticalSpacing(1);
    int row = 0;
    // Adds a caption and its value label on the next free row. The label pointer is taken by
    // reference, so the member itself is set.
    auto pair = [&](const char* name, QLabel*& v) {
        bGrid->addWidget(figureCaption(basic, name), row, 0);
        bGrid->addWidget(v = value(basic), row, 1);
        ++row;
    };
    pair(captions::kLowestCost, lblLowestValue);
    pair(captions::kHighestCost, lblHighestValue);
    pair(captions::kStdDeviation, lblStdDevValue);
    pair(captions::kIterationsRun, lblItersValue);
    pair(captions::kKurtosis, lblKurtosisValue);
    // The description spans both columns and advances the same row counter: kurtosis is on row 4,
    // its sentence on row 5, and skewness follows on row 6.
    bGrid->addWidget(lblKurtosisText = sentence(basic, QString()), row++, 0, 1, 2);
    pair(captions::kSkewness, lblSkewnessValue);
    bGrid->addWidget(lblSkewnessText = sentence(basic, QString()), row++, 0, 1, 2);
    static_cast<QVBoxLayout*>(basic->layout())->addLayout(bGrid);

    // Contingency analysis, left.
    QGroupBox* cont = panel(page, QStringLiteral("CONTINGENCY ANALYSIS"), QRect(5, 67, 293, 276));
    auto* cGrid = new QGridLayout;
    cGrid->setVerticalSpacing(1);
    cGrid->addWidget(figureCaption(cont, captions::kSumOfLikelyCosts), 0, 0, 1, 2);
    cGrid->addWidget(lblSLCValue = value(cont), 0, 2);
    cGrid->addWidget(figureCaption(cont, captions::kProbBelowSLC), 1, 0, 1, 2);
    cGrid->addWidget(lblProbValue = value(cont), 1, 2);
    cGrid->addWidget(caption(cont, QStringLiteral("Confidence")), 2, 0);
    cGrid->addWidget(caption(cont, QStringLiteral("Required Contingency")), 2, 1, 1, 2,
                     Qt::AlignCenter);
    cGrid->addWidget(caption(cont, QStringLiteral("Level")), 3, 0);
    cGrid->addWidget(caption(cont, QStringLiteral("(Value)")), 3, 1, Qt::AlignRight);
    cGrid->addWidget(caption(cont, QStringLiteral("(Percent)")), 3, 2, Qt::AlignRight);
    // Rows 0 to 3 hold the sums and the column headings, so level i goes on row 4 + i. The label
    // arrays use the same index i, by which ShowMainStatistics fills them.
    for (int i = 0; i < static_cast<int>(kConfidenceLevels.size()); ++i) {
        cGrid->addWidget(caption(cont, QStringLiteral("%1 %").arg(
                                           kConfidenceLevels[static_cast<std::size_t>(i)])),
                         4 + i, 0);
        cGrid->addWidget(lblContValue[static_cast<std::size_t>(i)] = value(cont), 4 + i, 1);
        cGrid->addWidget(lblContPercent[static_cast<std::size_t>(i)] = value(cont), 4 + i, 2);
    }
    static_cast<QVBoxLayout*>(cont->layout())->addLayout(cGrid);
    // Takes up the spare height at the bottom, so the rows stay together below the title.
    static_cast<QVBoxLayout*>(cont->layout())->addStretch();
    return page;
}

QWidget* TStatsForm::buildSensitivityPage() {
    auto* page = new QWidget;
    pageTitle(page, QStringLiteral("SENSITIVITY ANALYSIS"), QRect(0, 5, 588, 41),
              QRect(120, 35, 348, 5));
    sgSensitivity = grid(page,
                         {QStringLiteral("  Rank"), QStringLiteral("  Description"),
                          QStringLiteral("  Expected Over-run")},
                         QRect(46, 59, 500, 270));
    return page;
}

QWidget* TStatsForm::buildCumulativePage() {
    auto* page = new QWidget;
    pageTitle(page, QStringLiteral("CUMULATIVE  PROBABILITIES"), QRect(0, 5, 588, 41),
              QRect(90, 35, 408, 5));
    sgCumProb = grid(page, {QStringLiteral("  Probability"), QStringLiteral("  Project Cost")},
                     QRect(26, 59, 300, 270));
    QLabel* note = caption(page, QStringLiteral("NOTE :"));
    note->setGeometry(358, 65, 200, 20);
    QLabel* noteText = sentence(page, QStringLiteral("The indicated probabilities give the "
                                                     "likelihood of the total cost being less "
                                                     "than or equal to the shown project costs."));
    noteText->setWordWrap(true);
    noteText->setGeometry(358, 88, 215, 100);
    auto* box = new QGroupBox(QStringLiteral("Interval Size"), page);
    box->setGeometry(396, 199, 121, 105);
    rbOnePercent = new QRadioButton(QStringLiteral("&1 %"), box);
    rbFivePercent = new QRadioButton(QStringLiteral("&5 %"), box);
    auto* l = new QVBoxLayout(box);
    l->addWidget(rbOnePercent);
    l->addWidget(rbFivePercent);
    rgIntSize = new QButtonGroup(this);
    // The ids carry the meaning: FormShow and CopyText test for id 1 to get 5 % steps.
    rgIntSize->addButton(rbOnePercent, 0);
    rgIntSize->addButton(rbFivePercent, 1);
    rbOnePercent->setChecked(true);
    // idClicked comes from a user's click and not from setChecked, so the default above does not
    // fill the table while the window is still being built.
    connect(rgIntSize, &QButtonGroup::idClicked, this, [this] { FormShow(); });
    return page;
}

// Gives code outside this file the heading used here, since pageTitle itself is local to it.
void StatisticsPageHeading(QWidget* page, const QString& text, QRect titleRect, QRect barRect) {
    pageTitle(page, text, titleRect, barRect);
}

// Appends a page and its tab together, which keeps the two indexes equal; the first page added
// after construction gets 4. The copy function is stored under the notebook index because CopyText
// looks it up by that. The return value is the tab's index.
int TStatsForm::AddPage(const QString& tabCaption, QWidget* page,
                        std::function<QString()> copy) {
    const int index = Notebook1->addWidget(page);
    if (copy)
        pageCopy_[index] = std::move(copy);
    return TabSet1->addTab(tabCaption);
}

// A nonzero logicalDpi_ overrides the screen's value; with no screen either, 96 is assumed.
// FormShow and fitGrids use the result to choose between two sets of row and column sizes.
int TStatsForm::dpi() const {
    if (logicalDpi_)
        return logicalDpi_;
    const QScreen* s = screen();
    return s ? qRound(s->logicalDotsPerInchY()) : 96;
}

void TStatsForm::TabSet1Click(int index) {
    Notebook1->setCurrentIndex(index);
}

void TStatsForm::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; the tables are still filled then, so only the program's own show refills them.
    if (!event->spontaneous())
        FormShow();
    OrvDialog::showEvent(event);
}

// Clamped to zero in each direction, so a window below the designed size gives no negative room.
QSize TStatsForm::extraRoom() const {
    return (size() - kDesignedSize).expandedTo(QSize(0, 0));
}

namespace {

// Tables and charts take a page's extra room.
bool takesRoom(const QWidget* w) {
    if (qobject_cast<const QAbstractItemView*>(w) ||
        w->objectName() == QStringLiteral("TornadoChart"))
        return true;
    // A group box counts when there is an item view at any depth inside it, because findChild
    // searches recursively; the box then grows as a whole.
    return qobject_cast<const QGroupBox*>(w) && w->findChild<QAbstractItemView*>();
}

} // namespace

// Places are computed from the recorded designed geometry plus the present extra room, not from
// where a widget is now. Repeated resizes therefore do not add up, and going back to the designed
// size restores the designed places.
void TStatsForm::resizeEvent(QResizeEvent* event) {
    OrvDialog::resizeEvent(event);
    const QSize extra = extraRoom();
    const QSize page(588, 347); // the notebook's designed size
    auto record = [](QWidget* parent) {
        std::vector<Designed> d;
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            d.push_back({w, w->geometry()});
        return d;
    };
    // Recorded once, before the loop below moves anything; recording later would take already
    // shifted places for the designed ones.
    if (designed_.empty())
        designed_ = record(this);
    // The bevel and the notebook grow; the tabs and the buttons keep to the bottom.
    for (const Designed& d : designed_) {
        if (!d.Widget)
            continue;
        if (d.Widget == Notebook1 || d.Geometry.contains(Notebook1->geometry()))
            d.Widget->setGeometry(d.Geometry.adjusted(0, 0, extra.width(), extra.height()));
        else if (d.Widget == TabSet1)
            d.Widget->setGeometry(d.Geometry.translated(0, extra.height())
                                      .adjusted(0, 0, extra.width(), 0));
        else
            d.Widget->setGeometry(d.Geometry.translated(0, extra.height()));
    }
    // On each page the tables (side by side) share the extra width and take the
    // extra height; what stands below them moves down, what stands right of them
    // moves right, titles and notes that span the page widen with it.
    for (int i = 0; i < Notebook1->count(); ++i) {
        QWidget* p = Notebook1->widget(i);
        auto known = std::find_if(designedPages_.begin(), designedPages_.end(),
                                  [p](const auto& e) { return e.first == p; });
        // Pages are recorded when first met here, so one added through AddPage after an earlier
        // resize is picked up too, before its widgets are moved.
        if (known == designedPages_.end()) {
            designedPages_.emplace_back(p, record(p));
            // Adding to the vector may move its elements and invalidate the iterator, so it is
            // taken again from the end.
            known = designedPages_.end() - 1;
        }
        std::vector<const Designed*> growing;
        for (const Designed& d : known->second)
            if (d.Widget && takesRoom(d.Widget))
                growing.push_back(&d);
        // From left to right, because the index k below decides how far a table is shifted.
        std::sort(growing.begin(), growing.end(),
                  [](const Designed* a, const Designed* b) { return a->Geometry.x() < b->Geometry.x(); });
        // Starting values for a page without tables: the bottom edge is the page's own, and the
        // right edge is zero.
        int tablesBottom = page.height(), tablesRight = 0;
        // One that spans the page (a table shown over the others) takes it all.
        const auto spansPage = [&](const Designed* d) {
            // The limit is 588 * 9 / 10 = 529 pixels in whole numbers. The 500 pixel sensitivity
            // table stays below it, while the 588 pixel page titles are above it.
            return d->Geometry.width() >= page.width() * 9 / 10;
        };
        for (const Designed* d : growing)
            if (spansPage(d)) {
                // Such a table gets the full extra room and is then removed from the list, so it
                // does not reduce the share of the tables beside each other.
                d->Widget->setGeometry(d->Geometry.adjusted(0, 0, extra.width(), extra.height()));
                tablesBottom = std::min(tablesBottom, d->Geometry.bottom());
            }
        growing.erase(std::remove_if(growing.begin(), growing.end(), spansPage), growing.end());
        const int n = static_cast<int>(growing.size());
        for (int k = 0; k < n; ++k) {
            const int share = extra.width() / n;
            // The last table takes the rounding remainder: 101 extra pixels for two tables give 50
            // and 51. With no tables left the loop does not run, so there is no division by zero.
            const int wider = k == n - 1 ? extra.width() - share * (n - 1) : share;
            growing[static_cast<std::size_t>(k)]->Widget->setGeometry(
                growing[static_cast<std::size_t>(k)]
                    ->Geometry.translated(share * k, 0)
                    .adjusted(0, 0, wider, extra.height()));
            // The smallest bottom and the largest right edge are kept, both in designed
            // coordinates, because the other widgets are compared by their designed places too.
            tablesBottom = std::min(tablesBottom, growing[static_cast<std::size_t>(k)]->Geometry.bottom());
            tablesRight = std::max(tablesRight, growing[static_cast<std::size_t>(k)]->Geometry.right());
        }
        for (const Designed& d : known->second) {
            if (!d.Widget || takesRoom(d.Widget))
                continue;
            QRect g = d.Geometry;
            const bool spans = g.width() >= page.width() * 9 / 10;
            // On the cumulative page the table's right edge is 26 + 300 - 1 = 325, so the note at
            // 358 and the interval box at 396 move right by the whole extra width. The red bar has
            // its centre at 293, within 2 of the page's 294, and moves by half. The title spans
            // the page and widens. A widget that meets none of these tests keeps its place, as the
            // panels of the main page do.
            if (n > 0 && g.top() > tablesBottom)
                g.translate(0, extra.height());
            if (spans)
                g.adjust(0, 0, extra.width(), 0);
            else if (n > 0 && (g.left() > tablesRight || g.right() >= page.width() - 10))
                g.translate(extra.width(), 0);
            else if (std::abs(g.center().x() - page.width() / 2) <= 2)
                g.translate(extra.width() / 2, 0);
            d.Widget->setGeometry(g);
        }
    }
    // Comes last, when the tables have their new size.
    fitGrids();
}

void TStatsForm::fitGrids() {
    // The columns as the designed layout sets them, at least as wide as their
    // contents, the description and cost columns taking the extra width.
    const bool small = dpi() == 96;
    // The two sets belong to 96 DPI and to other resolutions. At 96 the columns add up to 480 of
    // the table's 500 pixels, which leaves room for the scroll bar.
    const int sw[3] = {small ? 60 : 75, small ? 260 : 325, small ? 160 : 204};
    // The designed widths are set again on each call, so the widening below does not build on the
    // result of an earlier one.
    for (int c = 0; c < 3; ++c)
        sgSensitivity->setColumnWidth(c, sw[c]);
    sgCumProb->setColumnWidth(0, small ? 120 : 150);
    sgCumProb->setColumnWidth(1, small ? 160 : 204);
    // The whole window's extra width can go to one column, because each of these tables is the
    // only one on its page and receives all of it in resizeEvent.
    const int extra = extraRoom().width();
    WidenColumnsToContents(sgSensitivity, 1, extra);
    WidenColumnsToContents(sgCumProb, 1, extra);
}

// Fills the sensitivity and cumulative tables from the stored result. It runs when the window is
// shown and again when the interval size is clicked; the main page's labels are left to
// ShowMainStatistics.
void TStatsForm::FormShow() {
    const SimulationResult& r = state_.Run.Result;
    const Estimate& doc = state_.Doc.Data();
    const Separators sep = SystemSeparators();
    const bool small = dpi() == 96;

    const int items = static_cast<int>(r.Sensitivity.size());
    sgSensitivity->setRowCount(items);
    sgSensitivity->verticalHeader()->setDefaultSectionSize(small ? 18 : 22);
    sgSensitivity->horizontalHeader()->setFixedHeight(small ? 18 : 22);
    for (int row = 0; row < items; ++row) {
        const SensitivityEntry& e = r.Sensitivity[static_cast<std::size_t>(row)];
        // The rank is just the row's position, so r.Sensitivity must already be in rank order;
        // nothing is sorted here.
        setCell(sgSensitivity, row, 0, QString::fromStdString(RankText(row + 1)));
        // Item numbers count from 1. One outside the present estimate leaves the description blank
        // instead of asking for an item that is not there.
        const bool known = e.ItemNumber >= 1 && e.ItemNumber <= doc.ItemCount;
        setCell(sgSensitivity, row, 1,
                known ? ToQt(doc.Item(e.ItemNumber).Description) : QString());
        setCell(sgSensitivity, row, 2,
                QString::fromStdString(GridCostText(e.ExpectedOverrun, sep)));
    }

    const int step = rgIntSize->checkedId() == 1 ? 5 : 1;
    // Both 0 % and 100 % are shown: 101 rows in steps of 1, 21 rows in steps of 5.
    const int rows = 100 / step + 1;
    sgCumProb->setRowCount(rows);
    sgCumProb->verticalHeader()->setDefaultSectionSize(small ? 18 : 22);
    sgCumProb->horizontalHeader()->setFixedHeight(small ? 18 : 22);
    for (int j = 0; j < rows; ++j) {
        setCell(sgCumProb, j, 0, QString::fromStdString(ProbabilityText(j * step)));
        // The costs are indexed by whole percent, so row 3 in steps of 5 shows 15 % and reads
        // element 15. The last row reads element 100, so the result must hold at least 101
        // entries.
        setCell(sgCumProb, j, 1,
                QString::fromStdString(GridCostText(
                    r.CumulativeCosts[static_cast<std::size_t>(j) * static_cast<std::size_t>(step)],
                    sep)));
    }
    // Called after the cells are filled, since the column widths depend on their contents.
    fitGrids();
}

void TStatsForm::FormActivate() {
    ShowStatistics();
}

void TStatsForm::ShowStatistics() {
    ShowMainStatistics();
}

// Writes the labels of the main page. Figures taken straight from the result come first, then
// those that also need the run's totals and the estimate.
void TStatsForm::ShowMainStatistics() {
    const SimulationResult& r = state_.Run.Result;
    const Separators sep = SystemSeparators();
    auto text = [](const std::string& s) { return QString::fromStdString(s); };
    lblLowestValue->setText(text(CostText(r.LowestTotal, sep)));
    lblHighestValue->setText(text(CostText(r.HighestTotal, sep)));
    lblStdDevValue->setText(text(CostText(r.StandardDeviation, sep)));
    lblItersValue->setText(text(CostText(r.IterationsRun, sep)));
    lblKurtosisValue->setText(text(MomentText(r.Kurtosis, sep)));
    lblKurtosisText->setText(text(KurtosisDescription(r.Kurtosis)));
    lblSkewnessValue->setText(text(MomentText(r.Skewness, sep)));
    lblSkewnessText->setText(text(SkewnessDescription(r.Skewness)));

    // A reference, so the computed figures go into the shared state and CopyText reports the same
    // numbers as the labels. Totals is dereferenced here, so it must exist before the window is
    // activated.
    StatisticsFigures& f = state_.Run.Figures;
    f = ComputeStatisticsFigures(r, *state_.Run.Totals, state_.Doc.Data());
    lblMedianValue->setText(text(CostText(f.MedianCost, sep)));
    lblMeanValue->setText(text(CostText(r.Mean, sep)));
    lblPrecisionLine2->setText(text(MeanPrecisionSentence(WithDecimalSeparator(f.MeanPrecisionText, sep.Decimal))));
    lblSLCValue->setText(text(CostText(f.SumOfLikelyCosts, sep)));
    lblProbValue->setText(text(PercentText(f.ProbabilityBelowSLC, sep.Decimal)));
    // Entry i belongs to the label pair that buildMainPage made for confidence level i, so the
    // figures must not hold more entries than there are levels.
    for (std::size_t i = 0; i < f.Contingency.size(); ++i) {
        lblContValue[i]->setText(text(CostText(f.Contingency[i].ContingencyValue, sep)));
        lblContPercent[i]->setText(text(PercentText(f.Contingency[i].ContingencyPercent, sep.Decimal)));
    }
}

void TStatsForm::closeEvent(QCloseEvent* event) {
    // The event is refused so that the dialog's normal closing does not run; done() then ends the
    // window with the result the caller expects.
    event->ignore();
    done(kDataEntry); // the system menu's Close leaves for data entry
}

// Escape arrives here. It gives the same result as the Data Entry button rather than the usual
// Rejected code.
void TStatsForm::reject() {
    done(kDataEntry);
}

} // namespace orv::ui
