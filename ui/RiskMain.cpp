#include "RiskMain.h"

#include "Breakdown.h"
#include "ButtonPictures.h"
#include "Choosers.h"
#include "Correlations.h"
#include "Drivers.h"
#include "EditForm.h"
#include "EstimateGrid.h"
#include "Heading.h"
#include "HelpContext.h"
#include "LocalFileNames.h"
#include "OrvSplsh.h"
#include "Printouts.h"
#include "QtText.h"
#include "ResultCommands.h"
#include "RiskEvents.h"
#include "RskAbout.h"
#include "RunsCompared.h"
#include "SettingDialog.h"
#include "ShowGraf.h"
#include "Simulate.h"
#include "Stats.h"
#include "Widgets.h"

#include "distributions/Distributions.h"
#include "simulation/RunOverflow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

namespace orv::ui {
namespace {

// The designed client size. layoutClient measures a window's growth against it, and the button
// rows are placed from the grid height.
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 442;
constexpr int kGridHeight = 325;

// Watches the whole application from the program's start until a step of the start is done:
// once a window has painted its first exposure, or before any input is delivered, whichever
// comes first (at once should the window be gone). The step is told whether input came first.
class StartStep : public QObject {
public:
    StartStep(QObject& owner, QWidget& window, std::function<void(bool byInput)> step)
        : QObject(&owner), window_(&window), step_(std::move(step)) {
        qApp->installEventFilter(this);
        // Some platforms expose a window while it is shown.
        if (window.windowHandle() && window.windowHandle()->isExposed())
            QTimer::singleShot(0, this, [this] { done(false); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Expose:
            // Queued behind the exposure, which paints the window first.
            if (window_ && watched == window_->windowHandle() &&
                window_->windowHandle()->isExposed())
                QTimer::singleShot(0, this, [this] { done(false); });
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            done(true);
            break;
        default:
            if (!window_)
                QTimer::singleShot(0, this, [this] { done(false); });
            break;
        }
        return false;
    }

private:
    void done(bool byInput) {
        if (!step_)
            return;
        qApp->removeEventFilter(this);
        std::exchange(step_, nullptr)(byInput);
        deleteLater();
    }

    QPointer<QWidget> window_;
    std::function<void(bool)> step_;
};

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      chooser_(std::make_unique<QtDialogChooser>(messages_)) {
    FormCreate();
}

// Defined here, where DialogChooser and QPrinter are complete types, as the owning pointers need
// in order to delete them.
TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    setWindowTitle(QStringLiteral("Orvalis"));
    setObjectName(QStringLiteral("MainForm"));
    SetHelpContext(this, HelpContexts::MainWindow);

    // The client area has its designed size at first and never less; a larger window gives
    // the grid more rows and keeps the buttons in their row under it (layoutClient).
    auto* client = new QWidget(this);
    client->setMinimumSize(kClientWidth, kClientHeight);
    client->resize(kClientWidth, kClientHeight);
    client->installEventFilter(this);
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark)); // the button-shadow colour
    client->setPalette(pal);
    setCentralWidget(client);

    sgRisk = new CostGrid(client);
    sgRisk->setObjectName(QStringLiteral("sgRisk"));
    sgRisk->setGeometry(0, 0, kClientWidth, kGridHeight);
    sgRisk->SetDesignedWidth(kClientWidth); // wider, the Description column takes the room
    SetHelpContext(sgRisk, HelpContexts::MainWindow);
    buildButtons();
    buildMenu();
    for (QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        designedGeometry_.push_back({w, w->geometry()});
    setAcceptDrops(true);

    // The estimate starts empty; the Analyze button shows from the first item.
    btnAnalyze->hide();
    btnAnalyze->setIcon(AnalyzePicture(true));
    btnAnalyze->installEventFilter(this);
    SetHintDelay(100);
    state_.Run.Totals = std::make_unique<ResultStore>();
    SeedFromClock(state_.Generator);
    // The views follow the document from here on.
    state_.Doc.Listen([this](const DocumentNotice& n) { documentChanged(n); });

    InstallHelpKey(this, help_, messages_);
}

void TMainForm::buildButtons() {
    QWidget* client = centralWidget();
    struct Button {
        QPushButton** button;
        const char* caption;
        const char* hint; // none when null
        int context;
        void (TMainForm::*command)();
    };
    auto make = [this, client](const Button& s, const QRect& where) {
        auto* b = new QPushButton(QString::fromLatin1(s.caption), client);
        b->setGeometry(where);
        if (s.hint)
            b->setToolTip(QString::fromLatin1(s.hint));
        b->setAutoDefault(false);
        SetHelpContext(b, s.context);
        connect(b, &QPushButton::clicked, this, [this, c = s.command] { (this->*c)(); });
        *s.button = b;
    };
    const Button items[] = {
        {&btnAdd, "&Add", "Add an item at the end", HelpContexts::LineItems,
         &TMainForm::btnAddClick},
        {&btnInsert, "&Insert", "Insert an item above the current row", HelpContexts::LineItems,
         &TMainForm::btnInsertClick},
        {&btnEdit, "&Edit", "Edit the current row", HelpContexts::LineItems,
         &TMainForm::btnEditClick},
        {&btnDelete, "&Delete", "Delete the current row", HelpContexts::Delete,
         &TMainForm::btnDeleteClick},
    };
    const int itemTop = kGridHeight + 14;
    const int itemGap = (kClientWidth - 4 * 89) / 5;
    int x = itemGap;
    for (const Button& s : items) {
        make(s, QRect(x, itemTop, 89, 25));
        x += 89 + itemGap;
    }
    const Button large[] = {
        {&btnAnalyze, "Analy&ze", "Calculate Overall Cost Distribution", HelpContexts::Analyze,
         &TMainForm::btnAnalyzeClick},
        {&btnHelp, "Help", nullptr, HelpContexts::MainWindow, &TMainForm::btnHelpClick},
        {&btnClose, "&Close", "Exit from this Program", HelpContexts::MainWindow,
         &TMainForm::Exit1Click},
    };
    const int largeTop = itemTop + 25 + 22;
    const int largeGap = (kClientWidth - 3 * 121) / 4;
    x = largeGap;
    for (const Button& s : large) {
        make(s, QRect(x, largeTop, 121, 33));
        (*s.button)->setIconSize(QSize(24, 24));
        x += 121 + largeGap;
    }
    // The Help button's picture comes once the window is shown (drawHelpPicture).
    btnClose->setIcon(ClosePicture());
    // In the strip below the buttons, so the window keeps its layout.
    lblExtensions = new QLabel(client);
    lblExtensions->setObjectName(QStringLiteral("lblExtensions"));
    lblExtensions->setGeometry(largeGap, largeTop + 33 + 2, kClientWidth - 2 * largeGap, 18);
    lblExtensions->hide();
}

void TMainForm::buildMenu() {
    QMenuBar* bar = menuBar();
    // Each item with its command.
    auto addItem = [this](QMenu* menu, const char* name, const char* caption,
                          const QKeySequence& shortcut, int context, void (TMainForm::*command)()) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty())
            a->setShortcut(shortcut);
        if (context)
            SetHelpContext(a, context);
        connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
        return a;
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    New1 = addItem(file, "New1", "&New", {}, HelpContexts::MainWindow, &TMainForm::New1Click);
    Open1 = addItem(file, "Open1", "&Open", QKeySequence(Qt::Key_F3), HelpContexts::Files,
                    &TMainForm::Open1Click);
    ImportASCII1 = addItem(file, "ImportASCII1", "&Import ASCII", {}, HelpContexts::Import,
                           &TMainForm::ImportASCII1Click);
    file->addSeparator();
    Save1 = addItem(file, "Save1", "&Save", QKeySequence(Qt::Key_F2), HelpContexts::Files,
                    &TMainForm::Save1Click);
    SaveAs1 =
        addItem(file, "SaveAs1", "Save &As", {}, HelpContexts::Files, &TMainForm::SaveAs1Click);
    file->addSeparator();
    ProjectHeading1 = addItem(file, "ProjectHeading1", "Project &Heading", {},
                              HelpContexts::ProjectHeading, &TMainForm::ProjectHeading1Click);
    Print1 = addItem(file, "Print1", "&Print Costs", QKeySequence(Qt::CTRL | Qt::Key_P),
                     HelpContexts::MainWindow, &TMainForm::Print1Click);
    PrinterSetup1 = addItem(file, "PrinterSetup1", "P&rinter Setup", {}, HelpContexts::MainWindow,
                            &TMainForm::PrinterSetup1Click);
    file->addSeparator();
    Exit1 = addItem(file, "Exit1", "E&xit", QKeySequence(Qt::ALT | Qt::Key_X),
                    HelpContexts::MainWindow, &TMainForm::Exit1Click);
    // The recent files go between the last separator and Exit, with one more separator.
    files_.ShowRecentFilesIn(file, file->insertSeparator(Exit1));

    // Alt+E is the Edit button's, so the menu takes Alt+T.
    QMenu* edit = bar->addMenu(QStringLiteral("Edi&t"));
    edit->setObjectName(QStringLiteral("Edit1"));
    SetHelpContext(edit->menuAction(), HelpContexts::MainWindow);
    Undo1 = history_.Stack().createUndoAction(edit, QStringLiteral("Undo"));
    Undo1->setObjectName(QStringLiteral("Undo1"));
    Undo1->setShortcuts(QKeySequence::Undo);
    Redo1 = history_.Stack().createRedoAction(edit, QStringLiteral("Redo"));
    Redo1->setObjectName(QStringLiteral("Redo1"));
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* a : {Undo1, Redo1}) {
        SetHelpContext(a, HelpContexts::MainWindow);
        edit->addAction(a);
    }

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("Options1"));
    SetHelpContext(options->menuAction(), HelpContexts::Options);
    NoIterations1 =
        addItem(options, "NoIterations1", "Iteratio&ns", QKeySequence(Qt::ALT | Qt::Key_N),
                HelpContexts::Options, &TMainForm::NoIterations1Click);
    SeedValue1 = addItem(options, "SeedValue1", "&Seed Value", QKeySequence(Qt::ALT | Qt::Key_S),
                         HelpContexts::Options, &TMainForm::SeedValue1Click);
    Classes1 = addItem(options, "Classes1", "C&lasses", QKeySequence(Qt::ALT | Qt::Key_L),
                       HelpContexts::Options, &TMainForm::Classes1Click);
    options->addSeparator();
    Correlations1 = addItem(options, "Correlations1", "Co&rrelations...", {}, HelpContexts::Options,
                            &TMainForm::Correlations1Click);
    RiskEvents1 = addItem(options, "RiskEvents1", "Risk &Events...", {}, HelpContexts::Options,
                          &TMainForm::RiskEvents1Click);

    QMenu* helpMenu = bar->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("Help1"));
    SetHelpContext(helpMenu->menuAction(), HelpContexts::MainWindow);
    Contents1 = addItem(helpMenu, "Contents1", "&Contents", {}, HelpContexts::MainWindow,
                        &TMainForm::Contents1Click);
    Search1 = addItem(helpMenu, "Search1", "&Search", {}, HelpContexts::MainWindow,
                      &TMainForm::Search1Click);
    helpMenu->addSeparator();
    AboutORV1 = addItem(helpMenu, "AboutORV1", "&About ORV", {}, 0, &TMainForm::AboutORV1Click);

    for (QMenu* m : {file, edit, options, helpMenu})
        InstallMenuHelpKey(m, help_, messages_);
}

void TMainForm::CreateForms() {
    if (editLine)
        return;
    // The screen faces for the windows that use them, the graph and statistics windows, before
    // they measure any text. This window has none of them, so it waits for no font here.
    LoadScreenFonts(screen()->devicePixelRatio());
    editLine = new TeditLine(state_, messages_, help_, this);
    RiskAboutBox = new TRiskAboutBox(state_, this);
    SetIterations = new TSetIterations(state_, messages_, help_, this);
    SimulForm = new TSimulForm(state_, this);
    frmHead = new TfrmHead(state_, messages_, help_, this);
    SetClasses = new TSetClasses(state_, messages_, help_, this);
    SeedForm = new TSeedForm(state_, messages_, help_, this);
    Graph = new TGraph(state_, messages_, help_, this);
    StatsForm = new TStatsForm(state_, messages_, help_, this);
    CorrelationsForm = new TCorrelationsForm(state_, messages_, this);
    RiskEventsForm = new TRiskEventsForm(state_, messages_, this);
    Graph->SetStatisticsWindow(StatsForm);
    Graph->SetPrintHandler([this] { PrintGraph(*Graph, state_, *chooser_, Printer(), messages_); });
    const int driversTab = AddDriversPage(*StatsForm, state_);
    const AddedBreakdownPage breakdown = AddBreakdownPage(*StatsForm, state_);
    StatsForm->SetPrintHandler([this, driversTab, breakdown] {
        const int tab = StatsForm->TabSet1->currentIndex();
        if (tab == driversTab)
            PrintDrivers(StatsForm, state_, *chooser_, Printer(), messages_);
        else if (tab == breakdown.Tab)
            PrintBreakdown(StatsForm, *breakdown.Page, state_, *chooser_, Printer(), messages_);
        else
            PrintStatistics(*StatsForm, state_, *chooser_, Printer(), messages_);
    });
    SimulForm->SetResultsHandOver([this] { Graph->exec(); });
    GraphTargets = InstallResultCommands(*this);
    InstallRunsCompared(*Graph, state_, RunsForm);
    if (logicalDpi_) { // the main window was shown first
        Graph->SetLogicalDpi(logicalDpi_);
        StatsForm->SetLogicalDpi(logicalDpi_);
    }
}

void TMainForm::CompleteStartOnceShown(std::function<void()> more) {
    // The file the start opens goes on the recent files with the rest.
    files_.HoldRecentFiles();
    auto rest = [this, more = std::move(more)] {
        files_.ReleaseRecentFiles();
        CreateForms();
        if (more)
            more();
    };
    new StartStep(*this, *this, [this, rest = std::move(rest)](bool byInput) mutable {
        if (splash_)
            splash_->ShowCentred();
        if (!splash_ || byInput)
            return rest();
        // The other windows once the splash has its picture too.
        new StartStep(*this, *splash_, [rest = std::move(rest)](bool) { rest(); });
    });
}

void TMainForm::SetSplash(TfrmOrvSplash* splash) {
    splash_ = splash;
    if (splash_ && shownOnce_)
        timeSplash();
}

void TMainForm::timeSplash() {
    // Counted from the main window's first show, whether the splash came before it or after.
    const qint64 since = shownAt_.elapsed();
    const auto after = [since](int milliseconds) {
        return static_cast<int>(std::max<qint64>(0, milliseconds - since));
    };
    QPointer<TfrmOrvSplash> splash = splash_;
    // It stays in front of the main window until it closes (where no
    // window manager keeps it on top, raise it once the main window is up).
    QTimer::singleShot(after(300), this, [splash] {
        if (splash)
            splash->raise();
        QTimer::singleShot(50, splash, [splash] {
            if (splash)
                splash->repaint();
        });
    });
    QTimer::singleShot(after(5000), this, [this, splash] {
        if (splash)
            splash->close(); // deletes itself
        splash_ = nullptr;
    });
}

void TMainForm::SetChooser(std::unique_ptr<DialogChooser> chooser) {
    chooser_ = std::move(chooser);
    files_.SetChooser(*chooser_);
}

// Passes the resolution to the grid and to those of the two result windows that exist. When called
// before CreateForms it reaches the grid alone; the first show applies the resolution again.
void TMainForm::SetLogicalDpi(int dpi) {
    logicalDpi_ = dpi;
    sgRisk->ApplyLayout(GridLayoutFor(dpi));
    if (Graph)
        Graph->SetLogicalDpi(dpi);
    if (StatsForm)
        StatsForm->SetLogicalDpi(dpi);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window gets a show event again each time it is hidden and shown; without the flag it would
    // jump back to the centre and reset its layout.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TMainForm::FormShow() {
    // Centred on the screen.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - frameGeometry().center() + pos());
    shownAt_.start();
    if (splash_)
        timeSplash();
    // The Help button's picture is drawn with a face nothing else in this window needs, which
    // takes Qt longer to find than drawing the picture: it is drawn once the window has gone to
    // the desktop, while the desktop maps it, and at the latest before its first picture.
    QTimer::singleShot(0, this, [this] { drawHelpPicture(); });
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    int dpi = logicalDpi_;
    if (dpi == 0) {
        const QScreen* s = screen();
        dpi = s ? qRound(s->logicalDotsPerInchY()) : 96;
    }
    SetLogicalDpi(dpi);
    state_.ProgramVersion = 1.0;
}

// ---- Grid and estimate --------------------------------------------------

void TMainForm::ShowItemRow(int row, const CostItem& item) {
    orv::ui::ShowItemRow(*sgRisk, row, item);
}

void TMainForm::documentChanged(const DocumentNotice& notice) {
    ShowDocumentChange(*sgRisk, state_.Doc, notice);
    switch (notice.Change) {
    case DocumentChange::ItemInserted:
    case DocumentChange::ItemRemoved:
    case DocumentChange::ItemsReplaced:
        btnAnalyze->setVisible(!state_.Doc.Empty());
        break;
    case DocumentChange::Extensions:
        updateExtensionsLabel();
        break;
    default:
        break;
    }
}

bool TMainForm::refuseWhenFull() {
    if (!state_.Doc.IsFull())
        return false;
    messages_.Error(this, QStringLiteral("The estimate already holds 100 items, the most it can "
                                         "hold.\nDelete an item before adding another."));
    return true;
}

// The mode is put into the state shared with the editor before the dialog starts. True means that
// the user confirmed the item.
bool TMainForm::runEditor(EditMode mode) {
    state_.Mode = mode;
    return editLine->exec() == QDialog::Accepted;
}

CostItem TMainForm::editedItem() {
    EditBuffer& b = state_.Buffer;
    b.Distribution = static_cast<DistributionType>(editLine->DistributionIndex());
    CostItem item = ItemFromBuffer(b);
    item.ExpectedCost = ComputeExpectedCost(item);
    b.ExpectedCost = item.ExpectedCost;
    return item;
}

int TMainForm::chosenLine(const char* refusal) {
    const int line = sgRisk->CurrentGridRow();
    state_.Doc.SetCurrentLine(line);
    if (state_.Doc.HoldsLine(line))
        return line;
    messages_.Error(this, QString::fromLatin1(refusal));
    return 0;
}

void TMainForm::btnAddClick() {
    if (refuseWhenFull() || !runEditor(EditMode::Add))
        return;
    history_.AddItem(editedItem());
    sgRisk->SetCurrentCell(1, state_.Doc.ItemCount());
}

void TMainForm::btnEditClick() {
    const int line = chosenLine("You cannot edit an empty line !!");
    if (line && runEditor(EditMode::Edit))
        history_.ReplaceItem(line, editedItem());
}

void TMainForm::btnInsertClick() {
    const int line = chosenLine("You cannot insert below the last line !!");
    if (line && !refuseWhenFull() && runEditor(EditMode::Insert))
        history_.InsertItem(line, editedItem());
}

void TMainForm::btnDeleteClick() {
    const int line = chosenLine("There is nothing in this line to delete !!");
    if (line &&
        messages_.AskYesCancel(this, MessageKind::Confirmation,
                               QStringLiteral("Do you really want to delete\n") +
                                   ToQt(state_.Doc.Item(line).Description) + QStringLiteral(" ?")))
        history_.RemoveItem(line);
}

void TMainForm::toFirstRow() {
    sgRisk->SetCurrentCell(std::max(1, sgRisk->currentColumn() + 1), 1);
    sgRisk->scrollToTop();
}

// ---- Files: the rules are FileCommands' ---------------------------------------

void TMainForm::ClearEstimate(bool& confirmed) {
    files_.ClearEstimate(confirmed);
}

void TMainForm::New1Click() {
    files_.New();
}

void TMainForm::Open1Click() {
    files_.Open();
}

void TMainForm::ImportASCII1Click() {
    files_.ImportAscii();
}

void TMainForm::Save1Click() {
    files_.Save();
}

void TMainForm::SaveAs1Click() {
    files_.SaveAs();
}

void TMainForm::OpenFile(const QString& path) {
    files_.OpenLocalFile(LocalPathOf(path));
}

void TMainForm::OpenLocalFile(const std::string& path) {
    files_.OpenLocalFile(path);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    files_.DragEnter(event);
}

void TMainForm::dropEvent(QDropEvent* event) {
    files_.Drop(event);
}

void TMainForm::SetRecentFilesStore(const QString& storePath, const QString& sharedListPath) {
    files_.SetRecentFilesStore(storePath, sharedListPath);
}

QList<QAction*> TMainForm::RecentFileActions() const {
    return files_.RecentFileActions();
}

QPrinter& TMainForm::Printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

void TMainForm::drawHelpPicture() {
    if (!btnHelp->icon().isNull())
        return;
    btnHelp->setIcon(HelpPicture());
    if (QWindow* window = windowHandle())
        window->removeEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle())
        drawHelpPicture();
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        layoutClient(centralWidget()->size());
    // Alt+Z starts the run at once, without the button's animated click (a tenth of a
    // second of showing it pressed).
    if (watched == btnAnalyze && event->type() == QEvent::Shortcut) {
        btnAnalyze->click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::layoutClient(const QSize& size) {
    // The grid takes the room the window gives beyond its designed size; the buttons keep
    // their places relative to one another, under the grid and centred across the width.
    const int dx = (size.width() - kClientWidth) / 2;
    // For a client area of 740 by 542 the growth is 100 each way, so dx is 50 and dy 100: the grid
    // becomes 740 by 425, and the Add button moves from (56, 339) to (106, 439).
    const int dy = size.height() - kClientHeight;
    for (const auto& [widget, designed] : designedGeometry_) {
        if (widget == sgRisk)
            widget->setGeometry(0, 0, size.width(), designed.height() + dy);
        else
            widget->setGeometry(designed.translated(dx, dy));
    }
}

void TMainForm::updateExtensionsLabel() {
    const EstimateExtensions& x = state_.Doc.Extensions();
    lblExtensions->setVisible(!x.Empty());
    lblExtensions->setText(QStringLiteral("Correlation groups: %1    Risk events: %2")
                               .arg(x.Correlations.size())
                               .arg(x.RiskEvents.size()));
}

void TMainForm::ProjectHeading1Click() {
    if (frmHead->exec() == QDialog::Accepted)
        history_.SetHeading(frmHead->Texts());
}

// ---- Other commands -------------------------------------------------------

void TMainForm::Print1Click() {
    PrintCosts(this, state_, *chooser_, Printer(), messages_);
}

void TMainForm::PrinterSetup1Click() {
    chooser_->PrinterSetup(this, Printer());
}

void TMainForm::Exit1Click() {
    if (state_.Doc.Modified() &&
        !messages_.AskYesCancel(this, MessageKind::Warning,
                                QStringLiteral("The current spreadsheet has not been saved !\n"
                                               "      Do you really want to quit?")))
        return;
    state_.Run.Totals.reset();
    close();
}

void TMainForm::Contents1Click() {
    if (!help_.ShowContents())
        messages_.Error(this, help_.ErrorText());
}

void TMainForm::Search1Click() {
    help_.SetHelpFile(help::HelpFilePath(QStringLiteral("ORVHELP.HLP")));
    if (!help_.ShowSearch(QString()))
        messages_.Error(this, help_.ErrorText());
}

void TMainForm::AboutORV1Click() {
    RiskAboutBox->exec();
}

void TMainForm::NoIterations1Click() {
    SetIterations->exec();
}

void TMainForm::SeedValue1Click() {
    SeedForm->exec();
}

void TMainForm::Classes1Click() {
    SetClasses->exec();
}

// The changes made in the Correlations and Risk Events dialogs join the
// estimate's history as steps of their own when the dialog is confirmed.
void TMainForm::Correlations1Click() {
    if (CorrelationsForm->exec() != QDialog::Accepted)
        return;
    for (const auto& step : CorrelationsForm->Steps())
        if (!refuseFault(history_.SetCorrelations(step.Items, QString::fromStdString(step.Name))))
            return;
}

void TMainForm::RiskEvents1Click() {
    if (RiskEventsForm->exec() != QDialog::Accepted)
        return;
    for (const auto& step : RiskEventsForm->Steps())
        if (!refuseFault(history_.SetRiskEvents(step.Items, QString::fromStdString(step.Name))))
            return;
}

bool TMainForm::refuseFault(const std::string& fault) {
    // The dialogs check what the document checks, so this is a last line of defence.
    if (fault.empty())
        return true;
    messages_.Error(this, QString::fromStdString(fault));
    return false;
}

void TMainForm::btnAnalyzeClick() {
    // The button shows only while the estimate holds items, and the settings
    // lie in their ranges (the dialogs and Open see to it); should either
    // ever fail, the user hears why.
    if (state_.Doc.Empty()) {
        messages_.Error(this, QStringLiteral("There is nothing to analyze !!"));
        return;
    }
    if (!state_.Run.Totals) {
        messages_.Error(this, QStringLiteral("There is no room left for the simulation totals."));
        return;
    }
    BringSettingsIntoRange(this, state_.Doc, messages_, QStringLiteral("The estimate has"));
    SimulForm->exec();
    if (SimulForm->LastStatus() == RunStatus::Overflow) {
        // The store now holds the failed run's totals, so the previous
        // result no longer describes it.
        state_.Run.HasResult = false;
        messages_.Error(this, MessageText(RunOverflowText(*state_.Run.Totals,
                                                          state_.Doc.Settings().Iterations)));
    }
}

void TMainForm::btnHelpClick() {
    ShowHelpContext(help_, messages_, this, HelpContexts::MainWindow);
}

} // namespace orv::ui
