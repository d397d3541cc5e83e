/*
 * A dialog with a single edit field serves three whole-number settings of the estimate. The base
 * class builds the window and runs the sequence: activation loads the current value as text, OK
 * passes the typed text to check(), and only a value that comes back from it reaches store(),
 * after which the dialog closes. Each derived class supplies the captions and those three steps,
 * so a new setting needs no new flow.
 */
#include "SettingDialog.h"

#include "HelpContext.h"
#include "MainState.h"
#include "Messages.h"
#include "QtText.h"

#include "simulation/Random.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv::ui {

// The Help button's handler keeps references to `help` and `messages`, so both must outlive the
// dialog.
TSettingDialog::TSettingDialog(MainState& state, MessageService& messages, help::HelpViewer& help,
                               const QString& caption, const QString& label, const QString& note,
                               QWidget* parent)
    : OrvDialog(parent), state_(state), messages_(messages) {
    setWindowTitle(caption);
    setWindowFlags(kFixedDialogFrame);
    SetHelpContext(this, HelpContexts::Options);
    lblCaption = new QLabel(label, this);
    editField = new QLineEdit(this);
    editField->setFixedWidth(110);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    // Cancel and Help give up autoDefault so that they don't become the default button on getting
    // the focus; OK keeps that role.
    btnOK->setDefault(true);
    btnCancel->setAutoDefault(false);
    btnHelp->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{editField, btnOK, btnCancel, btnHelp})
        SetHelpContext(w, HelpContexts::Options);

    auto* row = new QHBoxLayout;
    row->addWidget(lblCaption);
    row->addWidget(editField);
    auto* root = new QVBoxLayout(this);
    root->addLayout(row);
    // An empty note makes no label at all. The width limit makes a long note wrap instead of
    // stretching the dialog.
    if (!note.isEmpty()) {
        auto* noteLabel = new QLabel(note, this);
        noteLabel->setWordWrap(true);
        noteLabel->setMaximumWidth(280);
        root->addWidget(noteLabel);
    }
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnOK, btnCancel, btnHelp}) {
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    // The dialog takes the size its layout asks for and can't be resized by the user, with or
    // without a note.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this, &help, &messages] {
        ShowHelpContext(help, messages, this, HelpContexts::Options);
    });
    InstallHelpKey(this, help, messages);
}

// The field is loaded afresh from the settings, so text typed before a Cancel does not come back.
// The selection must follow setText, which clears it; the first key typed then replaces the old
// value.
void TSettingDialog::FormActivate() {
    editField->setFocus(Qt::OtherFocusReason);
    editField->setText(currentText());
    editField->selectAll();
}

// A result without a value means the text was refused: its message is shown, the focus returns to
// the field and the dialog stays open with the text as typed. Nothing is stored in that case.
void TSettingDialog::btnOKClick() {
    const SettingCheck r = check(FromQt(editField->text()));
    if (!r.Value) {
        messages_.Show(this, MessageKind::Plain, MessageText(r.Message));
        editField->setFocus(Qt::OtherFocusReason);
        return;
    }
    store(*r.Value);
    accept();
}

TSetIterations::TSetIterations(MainState& state, MessageService& messages, help::HelpViewer& help,
                               QWidget* parent)
    : TSettingDialog(state, messages, help, QStringLiteral("Set Number of Iterations"),
                     QStringLiteral("Number of Iterations :"), QString(), parent) {
    // Another name for the base's field, not a second widget; the same holds for the two dialogs
    // below.
    editNumIterations = editField;
}
QString TSetIterations::currentText() const {
    return QString::number(state_.Doc.Settings().Iterations);
}
SettingCheck TSetIterations::check(std::string_view text) const {
    return CheckIterationsText(text);
}
// Reached only through btnOKClick, with a value that check() has passed; the narrowing cast relies
// on that.
void TSetIterations::store(std::int64_t value) {
    state_.Doc.SetIterations(static_cast<long>(value)); // checked above
}

TSetClasses::TSetClasses(MainState& state, MessageService& messages, help::HelpViewer& help,
                         QWidget* parent)
    : TSettingDialog(state, messages, help, QStringLiteral("Set Number of Classes"),
                     QStringLiteral("Number of Classes :"), QString(), parent) {
    editNumClasses = editField;
}
QString TSetClasses::currentText() const {
    return QString::number(state_.Doc.Settings().Classes);
}
// Refusals carry their own message in the result, so the base can show it without knowing which
// setting is being edited.
SettingCheck TSetClasses::check(std::string_view text) const {
    return CheckClassesText(text);
}
void TSetClasses::store(std::int64_t value) {
    state_.Doc.SetClasses(static_cast<long>(value)); // checked above
}

TSeedForm::TSeedForm(MainState& state, MessageService& messages, help::HelpViewer& help,
                     QWidget* parent)
    : TSettingDialog(state, messages, help, QStringLiteral("Seed Random Number Generator"),
                     QStringLiteral("Seed Value :"),
                     QStringLiteral("Set this value each time before Analyzing if you want "
                                    "repeatable simulations."),
                     parent) {
    editSeedValue = editField;
}
QString TSeedForm::currentText() const {
    return QString::number(state_.Doc.Settings().SeedValue);
}
SettingCheck TSeedForm::check(std::string_view text) const {
    return CheckSeedText(text);
}
// The document is set first and the generator is then seeded from the document's value, so the two
// agree. This happens on every accepted OK, even with the number unchanged: confirming 1000 again
// before the next Analyze seeds the generator with 1000 again, which is what makes a simulation
// repeatable.
void TSeedForm::store(std::int64_t value) {
    state_.Doc.SetSeedValue(static_cast<std::int32_t>(value));
    SetSeed(state_.Generator, state_.Doc.Settings().SeedValue);
}

} // namespace orv::ui
