/*
 * Builds the dialog that edits the five texts of the project heading. Data comes in through
 * FormActivate, which copies the document's heading into the fields at each showing, and goes out
 * through Texts, which reads the fields back. Nothing here writes to the document: OK and Cancel
 * only end the dialog as accepted or rejected. Enter is caught by the event filter set on the
 * fields and buttons.
 */
#include "Heading.h"

#include "HelpContext.h"
#include "MainState.h"
#include "Messages.h"
#include "QtText.h"
#include "Widgets.h"

#include "core/Text.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv::ui {

TfrmHead::TfrmHead(MainState& state, MessageService& messages, help::HelpViewer& help,
                   QWidget* parent)
    : OrvDialog(parent), state_(state) {
    setWindowTitle(QStringLiteral("Edit Project Heading"));
    setWindowFlags(kFixedDialogFrame);
    SetHelpContext(this, HelpContexts::ProjectHeading);

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Raised);
    auto* grid = new QGridLayout(bevel);
    // One row of the form; `edit` is the address of the member that the loop below fills with the
    // new field, so those members hold nothing usable until the loop has run.
    struct Field {
        const char* label;
        QLineEdit** edit;
        std::size_t capacity;
        int width;
    };
    const Field fields[] = {
        {"Project Name", &edtProjectName, ProjectHeading::kProjectNameCapacity, 300},
        {"Client Name", &edtClientname, ProjectHeading::kClientNameCapacity, 300},
        {"Project Number", &edtProjNum, ProjectHeading::kProjectNumberCapacity, 100},
        {"Estimate Reference", &edtEstimateRef, ProjectHeading::kEstimateReferenceCapacity, 140},
        {"Estimator", &edtEstimator, ProjectHeading::kEstimatorCapacity, 140},
    };
    int row = 0;
    for (const Field& f : fields) {
        auto* label = new QLabel(QString::fromLatin1(f.label), bevel);
        StyleLabel(label, QColor(0, 0, 128), true);
        auto* edit = new QLineEdit(bevel);
        // The limit counts UTF-16 units and also holds for setText, so a longer stored text is
        // already cut when FormActivate loads it.
        edit->setMaxLength(static_cast<int>(f.capacity));
        ReportRefusedInput(edit, static_cast<int>(f.capacity));
        edit->setFixedWidth(f.width);
        edit->installEventFilter(this);
        SetHelpContext(edit, HelpContexts::ProjectHeading);
        *f.edit = edit;
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1, Qt::AlignLeft);
        ++row;
    }

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnOK, btnCancel, btnHelp}) {
        // An auto-default button would be clicked by QDialog when Enter is pressed in a field;
        // here Enter belongs to eventFilter.
        b->setAutoDefault(false);
        b->setMinimumWidth(89);
        b->installEventFilter(this);
        SetHelpContext(b, HelpContexts::ProjectHeading);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* root = new QVBoxLayout(this);
    root->addWidget(bevel);
    root->addLayout(buttons);
    // The layout keeps the window at its size hint, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Enter moves the focus as Tab does, so this chain is also the path Enter takes through the
    // fields to OK.
    setTabOrder(edtProjectName, edtClientname);
    setTabOrder(edtClientname, edtProjNum);
    setTabOrder(edtProjNum, edtEstimateRef);
    setTabOrder(edtEstimateRef, edtEstimator);
    setTabOrder(edtEstimator, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnHelp);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // `help` and `messages` are captured by reference and must outlive the dialog.
    connect(btnHelp, &QPushButton::clicked, this, [this, &help, &messages] {
        ShowHelpContext(help, messages, this, HelpContexts::ProjectHeading);
    });
    InstallHelpKey(this, help, messages);
}

ProjectHeading TfrmHead::Texts() const {
    ProjectHeading h;
    h.ProjectName = FromQt(edtProjectName->text());
    h.ClientName = FromQt(edtClientname->text());
    h.ProjectNumber = FromQt(edtProjNum->text());
    h.EstimateReference = FromQt(edtEstimateRef->text());
    h.Estimator = FromQt(edtEstimator->text());
    return h;
}

// Overwrites whatever an earlier showing left in the fields, including texts typed before a
// Cancel.
void TfrmHead::FormActivate() {
    edtProjectName->setFocus(Qt::OtherFocusReason);
    const ProjectHeading& h = state_.Doc.Heading();
    edtProjectName->setText(ToQt(h.ProjectName));
    edtClientname->setText(ToQt(h.ClientName));
    edtProjNum->setText(ToQt(h.ProjectNumber));
    edtEstimateRef->setText(ToQt(h.EstimateReference));
    edtEstimator->setText(ToQt(h.Estimator));
}

bool TfrmHead::eventFilter(QObject* watched, QEvent* event) {
    if (EnterKey(watched, event, btnOK)) // never closes the dialog from a field
        return true;
    return OrvDialog::eventFilter(watched, event);
}

} // namespace orv::ui
