/*
 * Turns typed budgets and percent levels into two result tables for the last run. The buttons, and
 * Return in the entry fields, change the lists in state_.Run, then Refresh computes the rows again
 * from those lists and the run's totals, so the lists and not the tables are the data. Display and
 * copying share BudgetRows and PercentileRows, which is why a row number in a table can be used as
 * a row number in the rows. The page also refreshes whenever it is shown, to catch changes made
 * while it was hidden.
 */
#include "TargetsPage.h"

#include "ComparedTargets.h"

#include "MainState.h"
#include "Messages.h"
#include "SystemSeparators.h"
#include "TableCopy.h"
#include "Widgets.h"

#include "simulation/ResultCaptions.h"
#include "simulation/StatisticsText.h"
#include "simulation/Targets.h"
#include "simulation/TargetsText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace orv::ui {
namespace c = captions;

namespace {

const QColor kNavy(0, 0, 128);
const QColor kRed(Qt::red);

QFont pageFont(int pixels, bool bold) {
    QFont f(QStringLiteral("Arial"));
    // Pixels rather than points, because the page is laid out in fixed pixel rectangles and text
    // sized by screen resolution could outgrow them.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QTableWidget* table(QWidget* parent, const QStringList& headers) {
    auto* g = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    // Set here because the table would otherwise inherit the bold font of its group box.
    g->setFont(pageFont(13, false));
    g->setHorizontalHeaderLabels(headers);
    KeepColumnsFitted(g);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(18);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setWordWrap(false);
    return g;
}

// The row must exist already, so callers set the row count first. A text's position is its column,
// and setItem hands the item to the table, which deletes the one it replaces.
void setRow(QTableWidget* g, int row, const std::vector<QString>& texts) {
    for (std::size_t col = 0; col < texts.size(); ++col) {
        auto* item = new QTableWidgetItem(texts[col]);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, static_cast<int>(col), item);
    }
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QString costText(double v, Separators sep) {
    return q(TrimmedBlanks(CostText(v, sep)));
}

} // namespace

TTargetsPage::TTargetsPage(MainState& state, MessageService& messages, QWidget* parent)
    : QWidget(parent), state_(state), messages_(messages) {
    auto* title = new QLabel(QStringLiteral("TARGETS"), this);
    title->setFont(pageFont(27, true));
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, kRed);
    title->setPalette(tp);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 5, 588, 36);

    auto box = [this](const QString& caption, QRect geometry) {
        auto* b = new QGroupBox(caption, this);
        b->setFont(pageFont(13, true));
        QPalette p = b->palette();
        p.setColor(QPalette::WindowText, kNavy);
        b->setPalette(p);
        b->setGeometry(geometry);
        return b;
    };

    // A titled box with a caption, an entry field and a button in its top row
    // and a table under them; the box's grid is returned for more rows.
    struct Entry {
        // Addresses of the page's own member pointers: entryBox stores the widgets it makes
        // through them, so they need not be set beforehand.
        QLineEdit** edit;
        QPushButton** button;
        QTableWidget** grid;
    };
    auto entryBox = [&](const QString& title, QRect geometry, const QString& captionText,
                        const QString& buttonText, const char* name, const QStringList& headers,
                        Entry e) {
        QGroupBox* b = box(title, geometry);
        auto* layout = new QGridLayout(b);
        layout->setContentsMargins(6, 4, 6, 6);
        auto* caption = new QLabel(captionText, b);
        *e.edit = new QLineEdit(b);
        (*e.edit)->setObjectName(QStringLiteral("ed") + QString::fromLatin1(name));
        // The buddy makes the caption's & letter a shortcut that moves the focus to the field.
        caption->setBuddy(*e.edit);
        *e.button = new QPushButton(buttonText, b);
        (*e.button)->setAutoDefault(false);
        layout->addWidget(caption, 0, 0);
        layout->addWidget(*e.edit, 0, 1);
        layout->addWidget(*e.button, 0, 2);
        *e.grid = table(b, headers);
        (*e.grid)->setObjectName(QStringLiteral("sg") + QString::fromLatin1(name));
        // The table spans all three columns of row 1; row 2 stays free for the caller, and Remove
        // goes there.
        layout->addWidget(*e.grid, 1, 0, 1, 3);
        return layout;
    };
    // The percentiles have a column more than the budgets, and the room for it.
    QGridLayout* budgets = entryBox(QStringLiteral("Budgets"), QRect(5, 44, 262, 262),
                                    QStringLiteral("&Budget :"), QStringLiteral("&Add"), "Budgets",
                                    {QString::fromLatin1(c::kBudget),
                                     QStringLiteral("Not Exceeded"), QStringLiteral("Overrun")},
                                    {&edBudget, &btnAddBudget, &sgBudgets});
    btnRemoveBudget = new QPushButton(QStringLiteral("&Remove"), budgets->parentWidget());
    // In a dialog a push button is auto-default, so Return in an entry field would press one as
    // well as run the field's own returnPressed handler.
    btnRemoveBudget->setAutoDefault(false);
    budgets->addWidget(btnRemoveBudget, 2, 2);
    entryBox(QStringLiteral("Percentiles"), QRect(273, 44, 310, 262),
             QStringLiteral("&Levels (%) :"), QStringLiteral("Appl&y"), "Percentiles",
             {QString::fromLatin1(c::kPercent), QString::fromLatin1(c::kCost),
              QString::fromLatin1(c::kContingency), QString::fromLatin1(c::kAchieved)},
             {&edLevels, &btnApplyLevels, &sgPercentiles});

    auto* slcCaption =
        new QLabel(QString::fromLatin1(c::kSumOfLikelyCosts) + QStringLiteral(" :"), this);
    slcCaption->setFont(pageFont(13, true));
    slcCaption->setGeometry(10, 314, 150, 22);
    lblSLCValue = new QLabel(this);
    lblSLCValue->setFont(pageFont(13, true));
    lblSLCValue->setGeometry(160, 314, 120, 22);
    // Made after both group boxes, so it is stacked above them. It reaches from y 96 to 308 while
    // the boxes reach from 44 to 306: when shown it hides their tables and leaves the entry rows
    // at the top usable.
    sgCompared = new TComparedTargets(state_, this);
    sgCompared->setGeometry(5, 96, 578, 212);
    btnExport = new QPushButton(QStringLiteral("&Export..."), this);
    btnExport->setToolTip(QStringLiteral("Save the results as CSV files"));
    btnExport->setAutoDefault(false);
    btnExport->setGeometry(470, 311, 113, 28);

    connect(btnAddBudget, &QPushButton::clicked, this, [this] { btnAddBudgetClick(); });
    connect(edBudget, &QLineEdit::returnPressed, this, [this] { btnAddBudgetClick(); });
    connect(btnRemoveBudget, &QPushButton::clicked, this, [this] { btnRemoveBudgetClick(); });
    connect(btnApplyLevels, &QPushButton::clicked, this, [this] { btnApplyLevelsClick(); });
    connect(edLevels, &QLineEdit::returnPressed, this, [this] { btnApplyLevelsClick(); });
    // The handler is looked up at each click, so it may be set after construction; without one the
    // button does nothing.
    connect(btnExport, &QPushButton::clicked, this, [this] {
        if (export_)
            export_();
    });
    InstallCopyKeys(this, [this] { return CopyText(); });
    // The tables need filters of their own, because an item view handles the Copy keys itself and
    // they would not reach the page.
    for (QTableWidget* g : {sgBudgets, sgPercentiles})
        InstallCopyKeys(g, [this] { return CopyText(); });
}

// Takes the separator from the same function as the error message in btnApplyLevelsClick, so the
// text shown follows the rule the user is told.
QString TTargetsPage::levelsText() const {
    const Separators sep = SystemSeparators();
    const char separator = PercentListSeparator(sep.Decimal);
    QString text;
    for (double p : state_.Run.TargetPercents) {
        if (!text.isEmpty())
            text += QString(QLatin1Char(separator)) + QLatin1Char(' ');
        text += q(PercentLevelText(p, sep));
    }
    return text;
}

void TTargetsPage::showEvent(QShowEvent* event) {
    Refresh();
    QWidget::showEvent(event);
}

// Empty until a run has left both a result and totals. btnRemoveBudgetClick uses a table row as an
// index into TargetBudgets, so the results must keep that list's order.
std::vector<BudgetTarget> TTargetsPage::Budgets() const {
    if (!state_.Run.HasResult || !state_.Run.Totals)
        return {};
    return ComputeBudgetTargets(*state_.Run.Totals, state_.Run.Result.IterationsRun,
                                state_.Run.TargetBudgets);
}

// The percentiles come from the run, but the sum of likely costs is read from the document at the
// time of the call.
std::vector<PercentileTarget> TTargetsPage::Levels() const {
    if (!state_.Run.HasResult || !state_.Run.Totals)
        return {};
    return ComputePercentileTargets(*state_.Run.Totals, state_.Run.Result.IterationsRun,
                                    state_.Run.TargetPercents, SumOfLikelyCosts(state_.Doc.Data()));
}

ResultTable TTargetsPage::BudgetRows() const {
    return BudgetsTable(Budgets());
}

ResultTable TTargetsPage::PercentileRows() const {
    return PercentilesTable(Levels());
}

void TTargetsPage::Refresh() {
    const Separators sep = SystemSeparators();
    // While the user is in the field its text is left alone, so a refresh can't wipe out
    // half-typed levels.
    if (!edLevels->hasFocus())
        edLevels->setText(levelsText());
    lblSLCValue->setText(costText(SumOfLikelyCosts(state_.Doc.Data()), sep));

    const ResultTable budgets = BudgetRows();
    sgBudgets->setRowCount(static_cast<int>(budgets.Rows.size()));
    for (std::size_t r = 0; r < budgets.Rows.size(); ++r) {
        const auto& row = budgets.Rows[r];
        // The cells must come in the order of the headers given in the constructor, and each must
        // hold a double, or std::get throws.
        setRow(sgBudgets, static_cast<int>(r),
               {costText(std::get<double>(row[0]), sep),
                q(ShareText(std::get<double>(row[1]), sep)),
                q(ShareText(std::get<double>(row[2]), sep))});
    }
    const ResultTable percentiles = PercentileRows();
    sgPercentiles->setRowCount(static_cast<int>(percentiles.Rows.size()));
    for (std::size_t r = 0; r < percentiles.Rows.size(); ++r) {
        const auto& row = percentiles.Rows[r];
        // The P is added for display only; the rows used for copying keep the bare number.
        setRow(sgPercentiles, static_cast<int>(r),
               {q("P" + PercentLevelText(std::get<double>(row[0]), sep)),
                costText(std::get<double>(row[1]), sep), costText(std::get<double>(row[2]), sep),
                q(ShareText(std::get<double>(row[3]), sep))});
    }
    sgCompared->Refresh();
    // Fitted last, because the widths are measured from the cells, and new contents alone don't
    // cause the resize that would refit them.
    FitColumns(sgBudgets);
    FitColumns(sgPercentiles);
}

void TTargetsPage::btnAddBudgetClick() {
    const Separators sep = SystemSeparators();
    const std::optional<long double> v =
        ReadNumber(edBudget->text().toStdString(), sep, Grouping::Accepted);
    // Tested after narrowing to double: a value near 1e400 can be finite as a long double yet
    // infinite as a double.
    if (!v || !std::isfinite(static_cast<double>(*v))) {
        messages_.Error(this, QString::fromLatin1(kBadBudget));
        edBudget->setFocus();
        edBudget->selectAll();
        return;
    }
    state_.Run.TargetBudgets.push_back(static_cast<double>(*v));
    edBudget->clear();
    Refresh();
    // The new budget was appended, so it is the last row. In an empty table this asks for row -1,
    // which selectRow ignores.
    sgBudgets->selectRow(sgBudgets->rowCount() - 1);
}

void TTargetsPage::btnRemoveBudgetClick() {
    std::vector<int> rows = SelectedRows(*sgBudgets);
    // With nothing selected, the current row is the one removed.
    if (rows.empty() && sgBudgets->currentRow() >= 0)
        rows.push_back(sgBudgets->currentRow());
    // Highest row first, so that an erase doesn't shift the rows still to go: for rows 1 and 3,
    // erasing 1 first would move 3 to 2.
    std::sort(rows.rbegin(), rows.rend());
    for (int r : rows)
        if (r >= 0 && static_cast<std::size_t>(r) < state_.Run.TargetBudgets.size())
            state_.Run.TargetBudgets.erase(state_.Run.TargetBudgets.begin() + r);
    Refresh();
}

void TTargetsPage::btnApplyLevelsClick() {
    const Separators sep = SystemSeparators();
    const auto list = ParsePercentList(edLevels->text().toStdString(), sep.Decimal);
    if (!list) {
        messages_.Error(this, QString::fromLatin1(kBadPercentList)
                                  .arg(QLatin1Char(PercentListSeparator(sep.Decimal))));
        // The text and the stored levels both stay as they were, so the entry can be corrected.
        edLevels->setFocus();
        return;
    }
    state_.Run.TargetPercents = *list;
    // Needed besides Refresh, which skips the field while it has the focus, as it does after
    // Return.
    edLevels->setText(levelsText());
    Refresh();
}

QString TTargetsPage::CopyText() const {
    // Asked first, because this table lies over the other two when it is visible.
    if (sgCompared->isVisible())
        return CopiedRows(sgCompared->Rows(), sgCompared);
    if (sgBudgets->hasFocus())
        return CopiedRows(BudgetRows(), sgBudgets);
    if (sgPercentiles->hasFocus())
        return CopiedRows(PercentileRows(), sgPercentiles);
    // Without a view the selection is ignored, so both tables are copied whole, with an empty or
    // separating line break between them.
    return CopiedRows(BudgetRows(), nullptr) + QLatin1Char('\n') +
           CopiedRows(PercentileRows(), nullptr);
}

} // namespace orv::ui
