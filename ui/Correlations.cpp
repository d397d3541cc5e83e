/*
 * Builds and edits the set of correlation groups in a dialog and tells at once whether the set can
 * hold as a whole. Activation loads the document's groups into an undoable list. Adding and
 * deleting each make a complete new set and pass it to change(), which takes it when no fault is
 * found; Undo steps back in the same list. After each of these, showGroups() rebuilds the list
 * box, the buttons and the matrix text from that list. The document is read but not written here:
 * the result stays in groups_ for whoever reads Groups() and Steps().
 */
#include "Correlations.h"

#include "MainState.h"
#include "Messages.h"
#include "QtText.h"
#include "SystemSeparators.h"

#include "core/Numbers.h"
#include "simulation/Correlation.h"
#include "simulation/RunOutcome.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace orv::ui {

// The coefficient comes first, then three blanks and the items, separated by commas, each as its
// number and description.
QString CorrelationGroupText(const CorrelationGroup& group, const Estimate& estimate) {
    QStringList items;
    for (int i : group.Items) {
        QString item = QString::number(i);
        // Item numbers start at 1. A number outside the estimate is shown bare, since there is no
        // item to take a description from.
        if (i >= 1 && i <= estimate.ItemCount)
            item += QStringLiteral(" ") + ToQt(estimate.Item(i).Description);
        items << item;
    }
    return QString::fromStdString(WithDecimalSeparator(FormatNumber(group.Coefficient, 0, 2, 4, true),
                                                       SystemSeparators().Decimal)) +
           QStringLiteral("   ") + items.join(QStringLiteral(", "));
}

TCorrelationsForm::TCorrelationsForm(MainState& state, MessageService& messages, QWidget* parent)
    : OrvDialog(parent), state_(state), messages_(messages) {
    setWindowTitle(QStringLiteral("Correlations"));
    setWindowFlags(kFixedDialogFrame);
    setObjectName(QStringLiteral("CorrelationsForm"));
    setFixedSize(560, 380);

    auto* itemsCaption = new QLabel(QStringLiteral("&Items (choose two or more):"), this);
    itemsCaption->setGeometry(12, 10, 260, 18);
    lbItems = new QListWidget(this);
    lbItems->setGeometry(12, 30, 260, 250);
    lbItems->setSelectionMode(QAbstractItemView::MultiSelection);
    itemsCaption->setBuddy(lbItems);

    auto* coefficientCaption = new QLabel(QStringLiteral("C&oefficient (-1 to 1):"), this);
    coefficientCaption->setGeometry(12, 290, 150, 22);
    editCoefficient = new QLineEdit(this);
    editCoefficient->setGeometry(165, 290, 107, 22);
    coefficientCaption->setBuddy(editCoefficient);
    btnAddGroup = new QPushButton(QStringLiteral("&Add Group"), this);
    btnAddGroup->setGeometry(12, 320, 120, 27);

    auto* groupsCaption = new QLabel(QStringLiteral("&Groups:"), this);
    groupsCaption->setGeometry(288, 10, 260, 18);
    lbGroups = new QListWidget(this);
    lbGroups->setGeometry(288, 30, 260, 190);
    groupsCaption->setBuddy(lbGroups);
    btnDeleteGroup = new QPushButton(QStringLiteral("&Delete Group"), this);
    btnDeleteGroup->setGeometry(288, 226, 120, 27);
    btnUndo = new QPushButton(QStringLiteral("&Undo"), this);
    btnUndo->setGeometry(428, 226, 120, 27);
    lblMatrix = new QLabel(this);
    lblMatrix->setGeometry(288, 258, 260, 60);
    lblMatrix->setWordWrap(true);
    lblMatrix->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setGeometry(348, 340, 95, 27);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setGeometry(453, 340, 95, 27);
    // Push buttons in a dialog are auto-default, so one of these would take over the Enter key
    // while it has the focus. With that off, OK stays the default button.
    for (QPushButton* b : {btnAddGroup, btnDeleteGroup, btnUndo, btnCancel})
        b->setAutoDefault(false);
    btnOK->setDefault(true);

    connect(btnAddGroup, &QPushButton::clicked, this, [this] { btnAddGroupClick(); });
    connect(btnDeleteGroup, &QPushButton::clicked, this, [this] { btnDeleteGroupClick(); });
    connect(btnUndo, &QPushButton::clicked, this, [this] { btnUndoClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TCorrelationsForm::FormActivate() {
    groups_.Reset(state_.Doc.Extensions().Correlations);
    lbItems->clear();
    const EstimateDocument& doc = state_.Doc;
    // Row r of the list holds item r + 1. btnAddGroupClick() counts on this when it turns chosen
    // rows into item numbers, so the list must stay complete and in this order.
    for (int i = 1; i <= doc.ItemCount(); ++i)
        lbItems->addItem(QString::number(i) + QStringLiteral("  ") + ToQt(doc.Item(i).Description));
    // Written with the system's decimal separator because btnAddGroupClick() reads the field with
    // the same separators.
    editCoefficient->setText(QString::fromStdString(WithDecimalSeparator("0.5", SystemSeparators().Decimal)));
    showGroups();
    lbItems->setFocus();
}

void TCorrelationsForm::showGroups() {
    lbGroups->clear();
    for (const CorrelationGroup& g : Groups()) {
        const QString text = CorrelationGroupText(g, state_.Doc.Data());
        lbGroups->addItem(text);
        QString tip = text;
        // The tip is a copy because replace() changes the string in place. It puts each item on a
        // line of its own, for groups too long for the list's width.
        lbGroups->item(lbGroups->count() - 1)->setToolTip(tip.replace(QStringLiteral(", "),
                                                                      QStringLiteral("\n")));
    }
    btnUndo->setEnabled(groups_.CanUndo());
    btnDeleteGroup->setEnabled(!Groups().empty());
    // The whole matrix: a set of groups may pass every pair's check and still
    // ask for correlations no set of samples can have.
    CorrelationOutcome o;
    const CorrelationTarget t = BuildCorrelationTarget(Groups());
    const NearestCorrelation nearest = NearestCorrelationMatrix(t.Requested);
    if (nearest.Changed) {
        o.Adjusted = true;
        o.LargestChange = nearest.LargestChange;
        // Row and Column are positions in the matrix, which has its own list of items, so t.Items
        // turns them back into item numbers.
        o.ChangedItemA = t.Items[static_cast<std::size_t>(nearest.Row)];
        o.ChangedItemB = t.Items[static_cast<std::size_t>(nearest.Column)];
    }
    lblMatrix->setText(QString::fromStdString(CorrelationAdjustmentText(o)));
}

// A fault leaves groups_ and the display as they were and returns false, so the caller can keep
// what the user entered. The name goes with the step into Steps().
bool TCorrelationsForm::change(std::vector<CorrelationGroup> next, const char* name) {
    const std::string fault = CorrelationGroupsFault(next, state_.Doc.ItemCount());
    if (!fault.empty()) {
        messages_.Error(this, QString::fromStdString(fault));
        return false;
    }
    groups_.Change(std::move(next), name);
    showGroups();
    return true;
}

void TCorrelationsForm::btnAddGroupClick() {
    CorrelationGroup group;
    for (int row = 0; row < lbItems->count(); ++row)
        if (lbItems->item(row)->isSelected())
            group.Items.push_back(row + 1);
    const std::optional<long double> c =
        ReadNumber(editCoefficient->text().toStdString(), SystemSeparators());
    // Put as "not within the range" so that a NaN, which fails both comparisons, is refused as
    // well.
    if (!c || !(*c >= -1 && *c <= 1)) {
        messages_.Error(this, QStringLiteral("The coefficient must be a number from -1 to 1."));
        editCoefficient->setFocus();
        return;
    }
    group.Coefficient = static_cast<double>(*c);
    std::vector<CorrelationGroup> next = Groups();
    next.push_back(group);
    // The selection is cleared when the group is taken; after a refusal it stays, so that the user
    // can correct it without choosing again.
    if (change(std::move(next), "Add Correlation Group"))
        lbItems->clearSelection();
}

void TCorrelationsForm::btnDeleteGroupClick() {
    const int row = lbGroups->currentRow();
    // The current row is -1 when the list has none.
    if (row < 0 || row >= static_cast<int>(Groups().size()))
        return;
    std::vector<CorrelationGroup> next = Groups();
    next.erase(next.begin() + row);
    change(std::move(next), "Delete Correlation Group");
}

void TCorrelationsForm::btnUndoClick() {
    groups_.Undo();
    showGroups();
}

void TCorrelationsForm::btnOKClick() {
    accept();
}

} // namespace orv::ui
