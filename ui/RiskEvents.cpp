/*
 * Lets the user list, add, edit, delete and undo risk events in one dialog, with a second dialog
 * for the fields of a single event. TRiskEventsForm works on its own copy in events_, which
 * FormActivate fills from the estimate, and only reads state_ here. Each change takes a copy of
 * the list, alters it and passes it through change(), which records it for undo and redraws the
 * rows. The editor is loaded with an event or with nothing, and its result may be used only after
 * it was accepted.
 */
#include "RiskEvents.h"

#include "CostGrid.h"
#include "MainState.h"
#include "Messages.h"
#include "QtText.h"
#include "SystemSeparators.h"
#include "Widgets.h"

#include "core/Numbers.h"
#include "distributions/Distributions.h"
#include "distributions/ItemChecks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace orv::ui {
namespace {

// A value as the user would type it: up to 15 significant digits, the
// system's decimal separator.
QString numberText(long double value) {
    // Fifteen digits hide the rounding of binary fractions: a stored 0.07 times 100 is slightly
    // above 7 but gives "7". QString::number always writes a point, so it is replaced afterwards;
    // with a decimal comma 12.5 becomes "12,5".
    QString text = QString::number(static_cast<double>(value), 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(SystemSeparators().Decimal));
    return text;
}

// Events live in .orv estimates only, so every kind is offered, in the order
// of DistributionType (the index is the kind).
constexpr DistributionType kDistributions[] = {
    DistributionType::Triangular, DistributionType::Normal, DistributionType::LogNormal,
    DistributionType::PERT,       DistributionType::Uniform, DistributionType::Fixed};

} // namespace

QString RiskEventText(const RiskEvent& e) {
    const CostItem& i = e.Impact;
    // Trimmed because the cell text may be padded for the grid, which would spread out the single
    // line built here.
    const auto cost = [](double v) { return GridCostCell(v).trimmed(); };
    // The probability is stored as a fraction and shown in percent, so 0.25 appears as "25 %". The
    // costs follow in the order likely, low, high, as the column heading of the list says.
    return ToQt(i.Description) + QStringLiteral("   ") + numberText(e.Probability * 100.0L) +
           QStringLiteral(" %   ") + MessageText(DistributionShortName(i.Distribution)) +
           QStringLiteral("   ") + cost(i.LikelyCost) + QStringLiteral(" / ") + cost(i.LowCost) +
           QStringLiteral(" / ") + cost(i.HighCost);
}

// Builds the rows from a table, 30 pixels apart. The distribution row is slipped in after the
// description, so the tops are 12 (description), 42 (distribution), 72, 102, 132 (costs) and 162
// (probability), which leaves room for the buttons at 222.
TRiskEventEditor::TRiskEventEditor(MessageService& messages, QWidget* parent)
    : OrvDialog(parent), messages_(messages) {
    setWindowTitle(QStringLiteral("Risk Event"));
    setWindowFlags(kFixedDialogFrame);
    setObjectName(QStringLiteral("RiskEventEditor"));
    setFixedSize(400, 260);
    struct Field {
        QLineEdit** edit;
        const char* caption;
    };
    // The table holds the addresses of the member pointers, so the loop can both create the edits
    // and tell them apart.
    const Field fields[] = {{&editDescription, "&Description:"},
                            {&editLikelyCost, "&Likely Cost:"},
                            {&editLowCost, "Lo&w Cost:"},
                            {&editHighCost, "&High Cost:"},
                            {&editProbability, "&Probability (%):"}};
    int y = 12;
    for (const Field& f : fields) {
        auto* label = new QLabel(QString::fromLatin1(f.caption), this);
        label->setGeometry(12, y, 120, 22);
        *f.edit = new QLineEdit(this);
        (*f.edit)->setGeometry(140, y, 245, 22);
        // The buddy makes the letter after the & in the caption move the focus to the edit.
        label->setBuddy(*f.edit);
        y += 30;
        if (f.edit == &editDescription) {
            (*f.edit)->setMaxLength(static_cast<int>(kDescriptionCapacity));
            ReportRefusedInput(*f.edit, static_cast<int>(kDescriptionCapacity));
            // Created here, inside the loop, so that the combo box also comes second in the tab
            // order, which Qt takes from the order of creation.
            auto* distribution = new QLabel(QStringLiteral("Di&stribution:"), this);
            distribution->setGeometry(12, y, 120, 22);
            cbDistribution = new QComboBox(this);
            cbDistribution->setGeometry(140, y, 245, 22);
            // Filled in the order of kDistributions, because the row number is used as an index
            // into that array later.
            for (DistributionType t : kDistributions)
                cbDistribution->addItem(MessageText(DistributionName(t)));
            distribution->setBuddy(cbDistribution);
            y += 30;
        }
    }
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setGeometry(190, 222, 95, 27);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setGeometry(290, 222, 95, 27);
    // Keeps OK the default button while Cancel has the focus.
    btnCancel->setAutoDefault(false);
    // Connected only after the loop: adding the first item already changes the current index, and
    // enableCostFields would then reach for cost edits that have not been created.
    connect(cbDistribution, &QComboBox::currentIndexChanged, this,
            [this](int) { enableCostFields(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// A Normal impact's high cost follows from the other two, as in the
// line-item editor; a Uniform one's likely cost is its midpoint, a Fixed
// one's low and high costs its likely cost.
void TRiskEventEditor::enableCostFields() {
    // The index is -1 when nothing is selected; max turns that into 0, Triangular, and keeps the
    // array access in range.
    const auto kind = kDistributions[std::max(0, cbDistribution->currentIndex())];
    // Only the enabled state changes. A disabled edit keeps its text, and btnOKClick still passes
    // that text to CheckItem.
    editLikelyCost->setEnabled(kind != DistributionType::Uniform);
    editLowCost->setEnabled(kind != DistributionType::Fixed);
    editHighCost->setEnabled(kind != DistributionType::Normal && kind != DistributionType::Fixed);
}

void TRiskEventEditor::Load(const std::optional<RiskEvent>& event) {
    // An edited event keeps its stream number; a new one has none yet.
    event_ = event.value_or(RiskEvent{});
    if (!event) {
        for (QLineEdit* e :
             {editDescription, editLikelyCost, editLowCost, editHighCost, editProbability})
            e->clear();
        cbDistribution->setCurrentIndex(0);
    } else {
        // The edits show the stored values through numberText, so unlike the list rows they are
        // not shortened to the form of a grid cell.
        const CostItem& i = event->Impact;
        editDescription->setText(ToQt(i.Description));
        // Uses the enum value as the row, which holds only as long as kDistributions follows the
        // order of DistributionType.
        cbDistribution->setCurrentIndex(static_cast<int>(i.Distribution));
        editLikelyCost->setText(numberText(i.LikelyCost));
        editLowCost->setText(numberText(i.LowCost));
        editHighCost->setText(numberText(i.HighCost));
        editProbability->setText(numberText(event->Probability * 100.0L));
    }
    // Called directly because the combo box sends no signal when the new index equals the old one,
    // as when two Triangular events are loaded in turn.
    enableCostFields();
    editDescription->setFocus();
}

// Checks the item's texts first and the probability second, and stops at the first failure with
// the focus on the field concerned. event_ is changed only once everything has passed, so a
// refused entry leaves it as loaded and the dialog open.
void TRiskEventEditor::btnOKClick() {
    ItemTexts texts;
    texts.Description = FromQt(editDescription->text());
    texts.Distribution = kDistributions[std::max(0, cbDistribution->currentIndex())];
    // The costs go to the check as typed, together with the decimal separator needed to read them.
    texts.LikelyCost = editLikelyCost->text().toStdString();
    texts.LowCost = editLowCost->text().toStdString();
    texts.HighCost = editHighCost->text().toStdString();
    texts.DecimalSeparator = SystemSeparators().Decimal;
    texts.OrvKinds = true;
    EditBuffer buffer;
    const CheckOutcome outcome = CheckItem(texts, buffer);
    if (!outcome.Passed()) {
        messages_.Error(this, MessageText(EditorMessage(outcome.Failure)));
        // Failures that name none of the three fields tested here put the focus on the likely
        // cost.
        QLineEdit* focus = outcome.Focus == EditorField::editLowCost       ? editLowCost
                           : outcome.Focus == EditorField::editHighCost    ? editHighCost
                           : outcome.Focus == EditorField::editDescription ? editDescription
                                                                           : editLikelyCost;
        focus->setFocus();
        return;
    }
    const std::optional<long double> percent =
        ReadNumber(editProbability->text().toStdString(), SystemSeparators());
    if (!percent) {
        messages_.Error(this, QStringLiteral("The probability \"%1\" is not a valid number.")
                                  .arg(editProbability->text()));
        editProbability->setFocus();
        return;
    }
    // Written as a negated range test so that a value that is not a number fails as well. 0 is
    // refused and 100 is allowed.
    if (!(*percent > 0 && *percent <= 100)) {
        messages_.Error(this,
                        QStringLiteral("The probability must be above 0 % and at most 100 %."));
        editProbability->setFocus();
        return;
    }
    // Filled in before ItemFromBuffer, so that the item is made from a buffer that already has its
    // expected cost.
    buffer.ExpectedCost = ComputeExpectedCost(buffer);
    // Only the impact and the probability are replaced; the stream number taken over in Load stays
    // with the event.
    event_.Impact = ItemFromBuffer(buffer);
    // The reverse of the conversion in Load: 12.5 becomes 0.125, and 100 becomes 1.
    event_.Probability = static_cast<double>(*percent / 100);
    accept();
}

TRiskEventsForm::TRiskEventsForm(MainState& state, MessageService& messages, QWidget* parent)
    : OrvDialog(parent), state_(state), messages_(messages) {
    setWindowTitle(QStringLiteral("Risk Events"));
    setWindowFlags(kFixedDialogFrame);
    setObjectName(QStringLiteral("RiskEventsForm"));
    setFixedSize(560, 330);
    auto* columns =
        new QLabel(QStringLiteral("Event   Probability   Dist   Likely / Low / High Cost"), this);
    columns->setGeometry(12, 8, 420, 18);
    lbEvents = new QListWidget(this);
    lbEvents->setGeometry(12, 28, 420, 290);
    lbEvents->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    struct Button {
        QPushButton** button;
        const char* caption;
    };
    // The order here is the order from top to bottom. After Undo the step is 150 instead of 35,
    // which sets OK and Cancel apart: the tops are 12, 47, 82, 117, 267 and 302.
    const Button buttons[] = {{&btnAdd, "&Add"},   {&btnEdit, "&Edit"}, {&btnDelete, "&Delete"},
                              {&btnUndo, "&Undo"}, {&btnOK, "OK"},      {&btnCancel, "Cancel"}};
    int y = 12;
    for (const Button& b : buttons) {
        *b.button = new QPushButton(QString::fromLatin1(b.caption), this);
        (*b.button)->setGeometry(445, y, 103, 27);
        (*b.button)->setAutoDefault(false);
        y += b.button == &btnUndo ? 150 : 35;
    }
    btnOK->setDefault(true);
    // One editor serves both Add and Edit, so each has to call Load before exec to clear out the
    // previous event. As a child of this form it is deleted with it.
    editor = new TRiskEventEditor(messages_, this);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnUndo, &QPushButton::clicked, this, [this] { btnUndoClick(); });
    // A double click takes the same path as the Edit button, including its check of the row.
    connect(lbEvents, &QListWidget::itemDoubleClicked, this, [this] { btnEditClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Starts again from the estimate's events, so edits left from an earlier use of the dialog are
// gone. The constructor fills neither the list nor the button states, so this has to run before
// the user works with the dialog.
void TRiskEventsForm::FormActivate() {
    events_.Reset(state_.Doc.Extensions().RiskEvents);
    nextStream_ = NewEventStream(state_.Doc.Extensions().NextStream, Events());
    showEvents();
}

void TRiskEventsForm::showEvents() {
    // Remembered before clear(), which resets the current row to -1.
    const int row = lbEvents->currentRow();
    lbEvents->clear();
    for (const RiskEvent& e : Events()) {
        lbEvents->addItem(RiskEventText(e));
        lbEvents->item(lbEvents->count() - 1)->setToolTip(RiskEventText(e));
    }
    // Keeps the selection near its old place: after the last of three events is deleted, row 2
    // becomes 1, and -1 becomes 0. An empty list is skipped, as clamp needs an upper bound that is
    // not below the lower one.
    if (!Events().empty())
        lbEvents->setCurrentRow(std::clamp(row, 0, static_cast<int>(Events().size()) - 1));
    btnAdd->setEnabled(static_cast<int>(Events().size()) < kMaxRiskEvents);
    btnEdit->setEnabled(!Events().empty());
    btnDelete->setEnabled(!Events().empty());
    btnUndo->setEnabled(events_.CanUndo());
}

// The one way in which add, edit and delete alter the list. The name describes the step for the
// undo record.
void TRiskEventsForm::change(std::vector<RiskEvent> next, const char* name) {
    events_.Change(std::move(next), name);
    showEvents();
}

void TRiskEventsForm::btnAddClick() {
    // Repeats the condition that disables the button in showEvents, so the limit holds however
    // this is called.
    if (static_cast<int>(Events().size()) >= kMaxRiskEvents)
        return;
    editor->Load(std::nullopt);
    if (editor->exec() != QDialog::Accepted)
        return;
    std::vector<RiskEvent> next = Events();
    RiskEvent added = editor->Event();
    // The number is given only after the editor was accepted, so a cancelled one uses up none.
    added.Stream = NewEventStream(nextStream_, next);
    // Moves past the number just given: after 7 the next search starts at 8. Neither Delete nor
    // Undo sets it back, so the starting point only rises while the dialog is in use.
    nextStream_ = added.Stream + 1;
    next.push_back(std::move(added));
    change(std::move(next), "Add Risk Event");
    // showEvents restored the former row, so the new event, which is last, is selected here.
    lbEvents->setCurrentRow(static_cast<int>(Events().size()) - 1);
}

void TRiskEventsForm::btnEditClick() {
    // The row is -1 when nothing is selected, and it doubles as the index into Events() because
    // showEvents adds the rows in that order.
    const int row = lbEvents->currentRow();
    if (row < 0 || row >= static_cast<int>(Events().size()))
        return;
    editor->Load(Events()[static_cast<std::size_t>(row)]);
    if (editor->exec() != QDialog::Accepted)
        return;
    // A copy is altered and handed over, so the list held in events_ is not changed behind the
    // back of the undo record.
    std::vector<RiskEvent> next = Events();
    next[static_cast<std::size_t>(row)] = editor->Event();
    change(std::move(next), "Edit Risk Event");
}

void TRiskEventsForm::btnDeleteClick() {
    const int row = lbEvents->currentRow();
    if (row < 0 || row >= static_cast<int>(Events().size()))
        return;
    // The question shows the event's description, and anything but a yes leaves the list as it is.
    if (!messages_.AskYesCancel(
            this, MessageKind::Confirmation,
            QStringLiteral("Do you really want to delete\n") +
                ToQt(Events()[static_cast<std::size_t>(row)].Impact.Description) +
                QStringLiteral(" ?")))
        return;
    std::vector<RiskEvent> next = Events();
    next.erase(next.begin() + row);
    change(std::move(next), "Delete Risk Event");
}

void TRiskEventsForm::btnUndoClick() {
    // The button is enabled only while CanUndo() is true; showEvents sets it again after each
    // step.
    events_.Undo();
    showEvents();
}

} // namespace orv::ui
