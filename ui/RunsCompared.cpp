/*
 * A dialog works on its own copy of the session's runs: the list rows are filled from them, ticked
 * and renamed freely, and written back only when OK is clicked, so Cancel leaves the runs as they
 * were. Row i stands for run i in both directions, which is why the command made here refills the
 * list before each showing. After OK the graph window is repainted, since its overlay depends on
 * the choices just stored.
 */
#include "RunsCompared.h"

#include "MainState.h"
#include "ShowGraf.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv::ui {

TRunsForm::TRunsForm(MainState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("RunsForm"));
    setWindowTitle(QStringLiteral("Compare Runs"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        QStringLiteral("The completed runs of this session (at most %1, the oldest goes first). "
                       "Tick two or more to compare them; the first ticked is the one the others "
                       "are compared with. Double-click a name to change it.")
            .arg(SessionRuns::kMaxRuns),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    lbRuns = new QListWidget(this);
    lbRuns->setObjectName(QStringLiteral("lbRuns"));
    lbRuns->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    layout->addWidget(lbRuns);
    auto* buttons = new QHBoxLayout;
    btnClear = new QPushButton(QStringLiteral("C&lear"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnOK->setDefault(true);
    buttons->addWidget(btnClear);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(480, 300);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Clear unticks the rows only; the runs keep their choices until OK copies the check boxes
    // back.
    connect(btnClear, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < lbRuns->count(); ++i)
            lbRuns->item(i)->setCheckState(Qt::Unchecked);
    });
}

// Rebuilds the rows from nothing, so names and ticks left over from a cancelled showing are
// dropped.
void TRunsForm::Refresh() {
    lbRuns->clear();
    const SessionRuns& runs = state_.Run.Session;
    for (int i = 0; i < runs.Count(); ++i) {
        // Giving the list as parent appends the item and makes the list its owner; the next
        // clear() deletes it.
        auto* item = new QListWidgetItem(runs.At(i).Name, lbRuns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(runs.At(i).Chosen ? Qt::Checked : Qt::Unchecked);
        // The colour goes by the row's place in the list, whether or not the run is ticked.
        item->setForeground(OverlayColour(i));
    }
}

// Stops at the shorter of list and runs, because Rename and Choose throw on an index outside the
// runs.
void TRunsForm::btnOKClick() {
    SessionRuns& runs = state_.Run.Session;
    for (int i = 0; i < lbRuns->count() && i < runs.Count(); ++i) {
        const QString name = lbRuns->item(i)->text().trimmed();
        // A name of nothing but blanks is not taken: the run keeps its old name, while its tick is
        // still stored.
        if (!name.isEmpty())
            runs.Rename(i, name);
        runs.Choose(i, lbRuns->item(i)->checkState() == Qt::Checked);
    }
    accept();
}

QAction* InstallRunsCompared(TGraph& window, MainState& state, TRunsForm*& form) {
    // The graph window becomes the dialog's parent and deletes it; `form` only lends the caller a
    // pointer.
    form = new TRunsForm(state, &window);
    auto* action = new QAction(QStringLiteral("Co&mpare Runs..."), &window);
    action->setObjectName(QStringLiteral("CompareRunsAction"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The shortcut answers wherever the focus is in the graph window, but only because the action
    // is also added to that window below.
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    // The handler outlives this call, so it captures a copy of the pointer and does not depend on
    // the caller's variable.
    TRunsForm* dialog = form;
    QObject::connect(action, &QAction::triggered, &window, [&window, dialog] {
        dialog->Refresh();
        if (dialog->exec() == QDialog::Accepted)
            window.update();
    });
    return action;
}

} // namespace orv::ui
