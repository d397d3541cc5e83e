/*
 * Edits one line of the estimate in a dialog that keeps each cost and its percentage of the likely
 * cost in step. FormActivate() fills the fields and state_.Buffer according to state_.Mode. From
 * then on eventFilter() sees each field lose the focus and runs its exit handler, which parses the
 * text, stores the cost in the buffer and rewrites the matching field. OK first lets the field in
 * focus finish that way, then has CheckItem() judge the texts, and accepts when they pass. Two
 * flags hold this together: handlingExit_ keeps focus moves made by the code from counting as
 * exits, and okCancelled_ stops an OK that was pressed while an entry was being refused.
 */
#include "EditForm.h"

#include "HelpContext.h"
#include "MainState.h"
#include "Messages.h"
#include "QtText.h"
#include "SystemSeparators.h"
#include "Widgets.h"

#include "core/Numbers.h"
#include "distributions/Distributions.h"
#include "distributions/EstimateJson.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orv::ui {
namespace {

const QColor kFocusColour(Qt::yellow);
const QColor kFieldColour(Qt::white);

// The longest text a cost field takes from the keyboard: more than any cost
// the grid shows, whole or in its exponent form, typed with decimals.
constexpr int kCostFieldLength = 20;

// Percentages and costs are written with the system's decimal separator because parseField() reads
// the same fields back with the system's separators.
QString percentText(long double percent, int width) {
    return QString::fromStdString(
        WithDecimalSeparator(FormatNumber(percent, width, 3, 0, true), SystemSeparators().Decimal));
}

QString costText(long double cost) {
    return QString::fromStdString(
        WithDecimalSeparator(FormatNumber(cost, 12, 0, 0, true), SystemSeparators().Decimal));
}

} // namespace

TeditLine::TeditLine(MainState& state, MessageService& messages, help::HelpViewer& help,
                     QWidget* parent)
    : OrvDialog(parent), state_(state), messages_(messages), help_(help) {
    setWindowTitle(QStringLiteral("Edit Line Item"));
    setWindowFlags(kFixedDialogFrame);
    SetHelpContext(this, HelpContexts::LineItems);

    auto* lblLineNo = new QLabel(QStringLiteral("Line No."), this);
    editLineNo = new QLineEdit(this);
    editLineNo->setReadOnly(true);
    editLineNo->setFocusPolicy(Qt::NoFocus);
    editLineNo->setFixedWidth(50);
    auto* lblDescription = new QLabel(QStringLiteral("Description"), this);
    editDescription = new QLineEdit(this);
    SetMaxTypedLength(editDescription, 30);
    editDescription->setMinimumWidth(260);
    auto* Label3 = new QLabel(QStringLiteral("(Maximum 30 characters)"), this);
    StyleLabel(Label3, Qt::blue, true);

    rgDistType = new QGroupBox(QStringLiteral("Distribution"), this);
    rbTriangular = new QRadioButton(QStringLiteral("&Triangular"), rgDistType);
    rbNormal = new QRadioButton(QStringLiteral("&Normal"), rgDistType);
    rbLogNormal = new QRadioButton(QStringLiteral("&LogNormal"), rgDistType);
    distGroup_ = new QButtonGroup(this);
    // The button ids are the numeric values of DistributionType: FormActivate() finds a button by
    // casting an item's distribution, and other methods cast the checked id back. The three
    // literal ids must therefore stay equal to the values of Triangular, Normal and LogNormal.
    distGroup_->addButton(rbTriangular, 0);
    distGroup_->addButton(rbNormal, 1);
    distGroup_->addButton(rbLogNormal, 2);
    rbPERT = new QRadioButton(QStringLiteral("&PERT"), rgDistType);
    rbUniform = new QRadioButton(QStringLiteral("&Uniform"), rgDistType);
    rbFixed = new QRadioButton(QStringLiteral("&Fixed"), rgDistType);
    distGroup_->addButton(rbPERT, static_cast<int>(DistributionType::PERT));
    distGroup_->addButton(rbUniform, static_cast<int>(DistributionType::Uniform));
    distGroup_->addButton(rbFixed, static_cast<int>(DistributionType::Fixed));
    rbTriangular->setChecked(true);
    auto* rgLayout = new QVBoxLayout(rgDistType);
    rgLayout->addWidget(rbTriangular);
    rgLayout->addWidget(rbNormal);
    rgLayout->addWidget(rbLogNormal);
    // Hidden until FormActivate() has asked OffersOrvKinds() whether this estimate may use them.
    for (QRadioButton* b : {rbPERT, rbUniform, rbFixed}) {
        rgLayout->addWidget(b);
        b->hide();
    }
    rgLayout->addStretch();
    rgDistType->setAutoFillBackground(true);

    auto makeEdit = [this](int max) {
        auto* e = new QLineEdit(this);
        SetMaxTypedLength(e, max);
        e->setFixedWidth(90);
        e->setAlignment(Qt::AlignLeft);
        return e;
    };
    auto* lblLikelyCost = new QLabel(QStringLiteral("Likely Cost"), this);
    editLikelyCost = makeEdit(kCostFieldLength);
    auto* lblLowCost = new QLabel(QStringLiteral("Low Cost"), this);
    editLowCost = makeEdit(kCostFieldLength);
    auto* lblLowCostOr = new QLabel(QStringLiteral("or"), this);
    auto* lblLowCostPercentage = new QLabel(QStringLiteral("Percentage Below Likely Cost"), this);
    editLowCostPercentage = makeEdit(9);
    auto* Label5 = new QLabel(QStringLiteral("%"), this);
    lblHighCost = new QLabel(QStringLiteral("High Cost"), this);
    editHighCost = makeEdit(kCostFieldLength);
    lblHighCostOr = new QLabel(QStringLiteral("or"), this);
    lblHighCostPercentage = new QLabel(QStringLiteral("Percentage Above Likely Cost"), this);
    editHighCostPercentage = makeEdit(9);
    Label9 = new QLabel(QStringLiteral("%"), this);

    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    for (QLabel* l : {Label1, Label2}) {
        StyleLabel(l, Qt::red, true);
        l->setAlignment(Qt::AlignCenter);
    }

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    // No button reacts to Enter by itself; eventFilter() passes key presses to EnterKey() together
    // with the OK button.
    for (QPushButton* b : {btnOK, btnCancel, btnHelp}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(89);
    }
    // Clicking Cancel or Help must not count as leaving a field (that would
    // check its entry first); they still take the focus by Tab.
    btnCancel->setFocusPolicy(Qt::TabFocus);
    btnHelp->setFocusPolicy(Qt::TabFocus);

    // Layout: line number and description on top, the panel with the
    // distribution and the costs, the notes at its foot, the buttons below.
    auto* top = new QGridLayout;
    top->addWidget(lblLineNo, 0, 0);
    top->addWidget(editLineNo, 0, 1, Qt::AlignLeft);
    top->addWidget(lblDescription, 1, 0);
    top->addWidget(editDescription, 1, 1);
    top->addWidget(Label3, 1, 2);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* costs = new QGridLayout;
    costs->addWidget(lblLikelyCost, 0, 0);
    costs->addWidget(editLikelyCost, 0, 1);
    costs->addWidget(lblLowCost, 1, 0);
    costs->addWidget(editLowCost, 1, 1);
    costs->addWidget(lblLowCostOr, 1, 2);
    costs->addWidget(lblLowCostPercentage, 1, 3);
    costs->addWidget(editLowCostPercentage, 1, 4);
    costs->addWidget(Label5, 1, 5);
    costs->addWidget(lblHighCost, 2, 0);
    costs->addWidget(editHighCost, 2, 1);
    costs->addWidget(lblHighCostOr, 2, 2);
    costs->addWidget(lblHighCostPercentage, 2, 3);
    costs->addWidget(editHighCostPercentage, 2, 4);
    costs->addWidget(Label9, 2, 5);
    auto* panelRow = new QHBoxLayout;
    panelRow->addWidget(rgDistType);
    panelRow->addLayout(costs, 1);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addLayout(panelRow);
    panelLayout->addWidget(Label1);
    panelLayout->addWidget(Label2);

    // The layout of each distribution hides some of these; the rows and the
    // buttons stay where they are.
    Label2->setMinimumHeight(Label2->fontMetrics().height());
    // A hidden widget normally gives up its place in a layout. Keeping its size stops the dialog,
    // which follows its layout's size, from shrinking and growing as the user changes the
    // distribution.
    for (QWidget* w : std::initializer_list<QWidget*>{lblHighCost, editHighCost, lblHighCostOr,
                                                      lblHighCostPercentage, editHighCostPercentage,
                                                      Label9, Label2}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    buttons->addStretch();

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(panel);
    root->addLayout(buttons);
    // The window takes the size its layout asks for, so it grows by itself when the three further
    // distributions are shown.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The exit handlers, the focus colours and the Enter key all depend on this event filter, so a
    // new input field has to be added to the list. The line number is left out because it is
    // read-only and takes no focus.
    for (QWidget* w : std::initializer_list<QWidget*>{
             editDescription, editLikelyCost, editLowCost, editLowCostPercentage, editHighCost,
             editHighCostPercentage, rbTriangular, rbNormal, rbLogNormal, rbPERT, rbUniform,
             rbFixed, btnOK, btnCancel, btnHelp}) {
        w->installEventFilter(this);
        SetHelpContext(w, HelpContexts::LineItems);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            SetFieldColour(e, kFieldColour);
    }

    // idClicked comes from a click and not from setChecked(), which is why FormActivate() calls
    // rgDistTypeClick() itself after it has checked a button.
    connect(distGroup_, &QButtonGroup::idClicked, this, [this] { rgDistTypeClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { ShowHelpContext(help_, messages_, this, HelpContexts::LineItems); });
    InstallHelpKey(this, help_, messages_);
}

int TeditLine::DistributionIndex() const {
    return distGroup_->checkedId();
}

// The further distributions are offered when the file is of the extended kind or when some line
// already uses one of them. The second case matters for editing: without it, such an item would
// have its distribution checked on a hidden button.
bool TeditLine::OffersOrvKinds() const {
    if (IsExtendedEstimatePath(state_.Doc.FileName()))
        return true;
    const Estimate& doc = state_.Doc.Data();
    for (int line = 1; line <= doc.ItemCount; ++line)
        if (!IsRskDistribution(doc.Item(line).Distribution))
            return true;
    return false;
}

char TeditLine::decimalSeparator() const {
    return SystemSeparators().Decimal;
}

void TeditLine::FormActivate() {
    // A refusal left over from an earlier use of the dialog must not swallow the first OK of this
    // one.
    okCancelled_ = false;
    editDescription->setFocus(Qt::OtherFocusReason);
    const Estimate& doc = state_.Doc.Data();
    EditBuffer& buffer = state_.Buffer;
    const bool orvKinds = OffersOrvKinds();
    for (QRadioButton* b : {rbPERT, rbUniform, rbFixed})
        b->setVisible(orvKinds);
    // The description is left out because it was given the focus just above and has the focus
    // colour.
    for (QLineEdit* e :
         {editLikelyCost, editLowCost, editLowCostPercentage, editHighCost, editHighCostPercentage})
        SetFieldColour(e, kFieldColour);
    switch (state_.Mode) {
    case EditMode::Edit: {
        setWindowTitle(QStringLiteral("Edit the Current Record"));
        editLineNo->setText(QString::number(doc.CurrentLine));
        const CostItem& item = doc.Item(doc.CurrentLine);
        distGroup_->button(static_cast<int>(item.Distribution))->setChecked(true);
        editDescription->setText(ToQt(item.Description));
        // The buffer gets the item's own values, not numbers read back from the fields, so that
        // formatting a cost for display cannot alter it.
        buffer.LikelyCost = item.LikelyCost;
        buffer.LowCost = item.LowCost;
        buffer.HighCost = item.HighCost;
        editLikelyCost->setText(costText(item.LikelyCost));
        editLowCost->setText(costText(item.LowCost));
        editHighCost->setText(costText(item.HighCost));
        // A percentage of a likely cost of zero means nothing, so both fields are left empty then.
        if (item.LikelyCost > 0) {
            editLowCostPercentage->setText(
                percentText(PercentBelow(item.LikelyCost, item.LowCost), 9));
            editHighCostPercentage->setText(
                percentText(PercentAbove(item.LikelyCost, item.HighCost), 9));
        } else {
            editLowCostPercentage->clear();
            editHighCostPercentage->clear();
        }
        break;
    }
    case EditMode::Add:
    case EditMode::Insert:
        setWindowTitle(state_.Mode == EditMode::Add
                           ? QStringLiteral("Add a Record at the End")
                           : QStringLiteral("Insert a Record above Current Record"));
        editLineNo->setText(
            QString::number(state_.Mode == EditMode::Add ? doc.ItemCount + 1 : doc.CurrentLine));
        rbTriangular->setChecked(true);
        for (QLineEdit* e : {editDescription, editLikelyCost, editLowCost, editLowCostPercentage,
                             editHighCost, editHighCostPercentage})
            e->clear();
        // Zero stands for a cost not yet entered: the exit handlers test for values above zero
        // before they work out a percentage.
        buffer.LikelyCost = 0;
        buffer.LowCost = 0;
        buffer.HighCost = 0;
        break;
    }
    // Whatever was just put in the percentage fields, empty text included, is noted as shown, so
    // that tabbing through them does not count as typing.
    for (QLineEdit* e : {editLowCostPercentage, editHighCostPercentage})
        markShown(e);
    // Must follow the choice of the button above, since it sets the notes and the fields in use
    // from the checked distribution.
    rgDistTypeClick();
    editDescription->selectAll();
}

// The order of this list is the Tab order. The distribution buttons make one stop, the checked
// one, and fields that rgDistTypeClick() has hidden or disabled drop out, so the list is built
// anew for each move.
QList<QWidget*> TeditLine::tabStops() const {
    QList<QWidget*> stops;
    for (QWidget* w : std::initializer_list<QWidget*>{
             editDescription, distGroup_->checkedButton(), editLikelyCost, editLowCost,
             editLowCostPercentage, editHighCost, editHighCostPercentage, btnOK, btnCancel,
             btnHelp})
        if (w && w->isVisibleTo(this) && w->isEnabled())
            stops << w;
    return stops;
}

bool TeditLine::focusNextPrevChild(bool next) {
    const QList<QWidget*> stops = tabStops();
    QWidget* current = focusWidget();
    // Whichever radio button has the focus, the checked one stands for the group in the list of
    // stops.
    if (qobject_cast<QRadioButton*>(current))
        current = distGroup_->checkedButton();
    const auto at = stops.indexOf(current);
    if (at < 0)
        return OrvDialog::focusNextPrevChild(next);
    const auto n = stops.size();
    // Going back adds n - 1 rather than subtracting 1, which keeps the index from turning
    // negative. With 10 stops, Shift+Tab on stop 0 gives (0 + 9) % 10 = 9, the last one.
    stops[(at + (next ? 1 : n - 1)) % n]->setFocus(next ? Qt::TabFocusReason
                                                        : Qt::BacktabFocusReason);
    return true;
}

// Brings the fields and notes in line with the checked distribution. It changes no cost and no
// percentage, so what was entered is still there when the user switches back.
void TeditLine::rgDistTypeClick() {
    const auto d = static_cast<DistributionType>(DistributionIndex());
    const bool normal = d == DistributionType::Normal;
    const bool fixed = d == DistributionType::Fixed;
    const bool uniform = d == DistributionType::Uniform;
    // A Uniform item's likely cost is its midpoint, a Fixed item's low and
    // high costs are its likely cost: the fields they do not read are off.
    editLikelyCost->setEnabled(!uniform);
    editLowCost->setEnabled(!fixed);
    editLowCostPercentage->setEnabled(!fixed && !uniform);
    // The high cost itself needs no such line, because the loop at the end hides it for a Fixed
    // item.
    editHighCostPercentage->setEnabled(!uniform);
    if (d == DistributionType::Triangular) {
        Label1->setText(QStringLiteral("Note : Low and High Costs are absolute max and min"));
        Label2->clear();
        Label2->hide();
    } else if (d == DistributionType::PERT || uniform) {
        Label1->setText(QStringLiteral("Note : Low and High Costs are absolute max and min"));
        Label2->setText(uniform ? QStringLiteral("Every cost between them is equally likely")
                                : QStringLiteral("Mean is (Low + 4 x Likely + High) / 6"));
        Label2->show();
    } else if (fixed) {
        Label1->setText(QStringLiteral("Note : Every iteration adds exactly the Likely Cost"));
        Label2->clear();
        Label2->hide();
    } else {
        Label1->setText(
            QStringLiteral("Note : Probability of being between Low and High Costs is 98%"));
        Label2->setText(normal ? QStringLiteral("High Cost is calculated by symmetry from Low Cost")
                               : QStringLiteral("Costs must be skewed towards higher costs"));
        Label2->show();
    }
    // A Normal item gets its high cost by symmetry from the low one and a Fixed item has none of
    // its own, so the whole row goes, labels included.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblHighCost, editHighCost, lblHighCostOr,
                                         lblHighCostPercentage, editHighCostPercentage, Label9})
        w->setVisible(!normal && !fixed);
}

// Any line edit that gets the focus comes here, not just the description.
void TeditLine::editDescriptionEnter(QWidget* field) {
    SetFieldColour(field, kFocusColour);
}

// Finds the widget for the field that CheckItem() wants corrected. None leads to the description,
// so the caller gets a valid widget in every case. fieldNameOf() is the opposite mapping; a new
// field belongs in both.
QLineEdit* TeditLine::fieldFor(EditorField field) const {
    switch (field) {
    case EditorField::editDescription:
        return editDescription;
    case EditorField::editLikelyCost:
        return editLikelyCost;
    case EditorField::editLowCost:
        return editLowCost;
    case EditorField::editLowCostPercentage:
        return editLowCostPercentage;
    case EditorField::editHighCost:
        return editHighCost;
    case EditorField::editHighCostPercentage:
        return editHighCostPercentage;
    case EditorField::None:
        break;
    }
    return editDescription;
}

EditorField TeditLine::fieldNameOf(const QLineEdit* field) const {
    if (field == editLowCost)
        return EditorField::editLowCost;
    if (field == editLowCostPercentage)
        return EditorField::editLowCostPercentage;
    if (field == editHighCost)
        return EditorField::editHighCost;
    if (field == editHighCostPercentage)
        return EditorField::editHighCostPercentage;
    if (field == editLikelyCost)
        return EditorField::editLikelyCost;
    return EditorField::editDescription;
}

// Reports the entry, takes the user back to the field and sets okCancelled_. The flag is for
// btnOKClick(): if the field was left by going to OK, that press must not go on to check and
// accept the item.
void TeditLine::refuseField(QLineEdit* field) {
    messages_.Error(this, MessageText(FieldNotNumberMessage(fieldNameOf(field))));
    field->setFocus(Qt::OtherFocusReason);
    okCancelled_ = true;
}

// An empty field is read as zero, and the 0 is written into it so that the user sees what was
// taken. When the text is no number, the refusal has already been reported by the time nullopt
// comes back, and callers just return false.
std::optional<long double> TeditLine::parseField(QLineEdit* field) {
    SetFieldColour(field, kFieldColour);
    if (field->text().isEmpty())
        field->setText(QStringLiteral("0"));
    const std::optional<double> v = ReadStoredNumber(FromQt(field->text()), SystemSeparators());
    if (v)
        return *v;
    refuseField(field);
    return std::nullopt;
}

// Returns a reference so that markShown() can store through it. Any field other than the low
// percentage is taken for the high one.
QString& TeditLine::shownText(const QLineEdit* percentageField) {
    return percentageField == editLowCostPercentage ? shownLowPercentage_ : shownHighPercentage_;
}

void TeditLine::markShown(QLineEdit* percentageField) {
    shownText(percentageField) = percentageField->text();
}

// With a likely cost of 300 and a low cost of 200 the field shows 33.333. Working back from that
// would give 300 - 99.999 = 200.001 and spoil the 200.
bool TeditLine::percentageTyped(QLineEdit* field) {
    // The percentage shown is rounded to 3 decimals, so a cost recomputed
    // from it would replace the cost the user typed: only a percentage the
    // user changed sets its cost.  Passing through the field changes nothing.
    if (field->text() != shownText(field))
        return true;
    // The caller skips parseField() in this case, which would otherwise have taken the focus
    // colour away.
    SetFieldColour(field, kFieldColour);
    return false;
}

// The low and high costs stand and their percentages follow. With a low cost of 150, raising the
// likely cost from 200 to 300 moves the low percentage from 25 to 50. A cost that is still zero
// has its percentage left alone.
bool TeditLine::editLikelyCostExit() {
    const auto v = parseField(editLikelyCost);
    if (!v)
        return false;
    EditBuffer& b = state_.Buffer;
    b.LikelyCost = static_cast<double>(*v);
    if (b.LikelyCost > 0 && b.LowCost > 0) {
        editLowCostPercentage->setText(percentText(PercentBelow(b), 9));
        // Each percentage written by the code has to be marked as shown, or leaving its field
        // later would look like typing and overwrite the cost.
        markShown(editLowCostPercentage);
    }
    if (b.LikelyCost > 0 && b.HighCost > 0) {
        editHighCostPercentage->setText(percentText(PercentAbove(b), 9));
        markShown(editHighCostPercentage);
    }
    return true;
}

// Here a low cost of zero does get its percentage, 100, because the user has just entered it; the
// likely cost alone must be above zero.
bool TeditLine::editLowCostExit() {
    const auto v = parseField(editLowCost);
    if (!v)
        return false;
    EditBuffer& b = state_.Buffer;
    b.LowCost = static_cast<double>(*v);
    if (b.LikelyCost > 0) {
        editLowCostPercentage->setText(percentText(PercentBelow(b), 9));
        markShown(editLowCostPercentage);
    }
    return true;
}

// The reverse direction: the percentage sets the cost. With a likely cost of 200, typing 25 gives
// a low cost of 150.
bool TeditLine::editLowCostPercentageExit() {
    if (!percentageTyped(editLowCostPercentage))
        return true;
    // A percentage the user has emptied counts as changed and is read as 0, which sets the low
    // cost to the likely cost.
    const auto p = parseField(editLowCostPercentage);
    if (!p)
        return false;
    EditBuffer& b = state_.Buffer;
    const std::optional<double> low = LowCostFromPercent(*p, b.LikelyCost);
    if (!low) { // a percentage that makes the cost overflow is no valid entry
        refuseField(editLowCostPercentage);
        return false;
    }
    b.LowCost = *low;
    editLowCost->setText(costText(b.LowCost));
    // What was typed becomes the shown text, so leaving the field again does nothing. A refused
    // entry does not get this far and is tried again at the next exit.
    markShown(editLowCostPercentage);
    return true;
}

bool TeditLine::editHighCostExit() {
    const auto v = parseField(editHighCost);
    if (!v)
        return false;
    EditBuffer& b = state_.Buffer;
    b.HighCost = static_cast<double>(*v);
    if (b.LikelyCost > 0) {
        editHighCostPercentage->setText(percentText(PercentAbove(b), 12));
        markShown(editHighCostPercentage);
    }
    return true;
}

// As for the low percentage, but upwards: 50 typed with a likely cost of 200 gives a high cost of
// 300.
bool TeditLine::editHighCostPercentageExit() {
    if (!percentageTyped(editHighCostPercentage))
        return true;
    const auto p = parseField(editHighCostPercentage);
    if (!p)
        return false;
    EditBuffer& b = state_.Buffer;
    const std::optional<double> high = HighCostFromPercent(*p, b.LikelyCost);
    if (!high) {
        refuseField(editHighCostPercentage);
        return false;
    }
    b.HighCost = *high;
    editHighCost->setText(costText(b.HighCost));
    markShown(editHighCostPercentage);
    return true;
}

// Runs the handler that belongs to the field. False means that the entry was refused and the focus
// sent back; eventFilter() can ignore the result because refuseField() has also set okCancelled_.
bool TeditLine::fieldExit(QLineEdit* field) {
    if (field == editLikelyCost)
        return editLikelyCostExit();
    if (field == editLowCost)
        return editLowCostExit();
    if (field == editLowCostPercentage)
        return editLowCostPercentageExit();
    if (field == editHighCost)
        return editHighCostExit();
    if (field == editHighCostPercentage)
        return editHighCostPercentageExit();
    SetFieldColour(field, kFieldColour); // the description: colour only
    return true;
}

void TeditLine::btnOKClick() {
    // A click takes the focus to OK before it presses it, so the field that
    // had the focus runs its exit handler first; Alt+O does the same here.
    if (!okCancelled_ && focusWidget() != btnOK && isVisible())
        btnOK->setFocus(Qt::ShortcutFocusReason);
    // Tested again because setFocus() above runs the exit handler before it returns, and that may
    // have set the flag. Clearing it lets the next press of OK through.
    if (okCancelled_) { // a field's entry was just refused on the way to OK
        okCancelled_ = false;
        return;
    }
    // The percentages are not passed on: their exit handlers have already turned any change into
    // the cost fields.
    ItemTexts texts;
    texts.Description = FromQt(editDescription->text());
    texts.LikelyCost = FromQt(editLikelyCost->text());
    texts.LowCost = FromQt(editLowCost->text());
    texts.HighCost = FromQt(editHighCost->text());
    texts.Distribution = static_cast<DistributionType>(DistributionIndex());
    texts.DecimalSeparator = decimalSeparator();
    texts.OrvKinds = OffersOrvKinds();
    const CheckOutcome outcome = CheckItem(texts, state_.Buffer);
    if (!outcome.Passed()) {
        handlingExit_ = true; // moving the focus for the user is no field exit
        messages_.Error(this, MessageText(EditorMessage(outcome.Failure)));
        fieldFor(outcome.Focus)->setFocus(Qt::OtherFocusReason);
        handlingExit_ = false;
        return;
    }
    accept();
}

// Watches the widgets listed in the constructor. Except for an Enter key that was dealt with,
// events go on to the base class, so the widgets still behave as usual.
bool TeditLine::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A refusal concerns an OK already under way. Once the user presses a key that is over,
        // and a flag left set would make the next OK do nothing.
        okCancelled_ = false;
        if (EnterKey(watched, event, btnOK))
            return true;
        break;
    }
    case QEvent::FocusIn:
        if (qobject_cast<QLineEdit*>(watched))
            editDescriptionEnter(widget);
        else if (qobject_cast<QRadioButton*>(watched))
            SetFieldColour(rgDistType, kFocusColour);
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move of the focus inside the dialog leaves a field; another
        // window taking the focus (a message box, the help) does not.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        if (qobject_cast<QRadioButton*>(watched)) {
            // By the time FocusOut arrives the application already names the new focus widget, so
            // moving from one distribution button to another keeps the group's colour.
            if (!qobject_cast<QRadioButton*>(QApplication::focusWidget()))
                SetFieldColour(rgDistType, palette().color(QPalette::Button));
            break;
        }
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // A refusing handler sets the focus back itself, which makes the field just entered lose
        // it in turn. Without the handlingExit_ test that field would be checked too, and could
        // bring up a second message.
        if (!edit || handlingExit_ || !isVisible())
            break;
        handlingExit_ = true;
        fieldExit(edit);
        handlingExit_ = false;
        break;
    }
    default:
        break;
    }
    return OrvDialog::eventFilter(watched, event);
}

} // namespace orv::ui
