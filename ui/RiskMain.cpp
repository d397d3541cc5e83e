#include "RiskMain.h"

#include "Choosers.h"
#include "EditForm.h"
#include "Heading.h"
#include "HelpContext.h"
#include "OrvSplsh.h"
#include "Printouts.h"
#include "QtText.h"
#include "RskAbout.h"
#include "SettingDialog.h"
#include "ShowGraf.h"
#include "Simulate.h"
#include "Stats.h"
#include "SystemSeparators.h"
#include "Widgets.h"

#include "core/EstimateFile.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "distributions/Distributions.h"
#include "distributions/PrnImport.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

namespace orv::ui {
namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 442;
constexpr int kGridHeight = 325;

QIcon analyzePicture(bool monochrome) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor ink = monochrome ? QColor(Qt::black) : QColor(0, 0, 128);
    const int bars[] = {4, 9, 16, 20, 14, 8, 3};
    for (int i = 0; i < 7; ++i)
        p.fillRect(1 + i * 3, 22 - bars[i], 2, bars[i], ink);
    p.setPen(QPen(monochrome ? Qt::black : Qt::red, 1));
    p.drawLine(0, 23, 23, 23);
    return QIcon(pm);
}

QIcon closePicture() {
    // Two states: the door shut (normal) and open (pressed or disabled).
    QIcon icon;
    for (int state = 0; state < 2; ++state) {
        QPixmap pm(24, 24);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(128, 64, 0));
        if (state == 0)
            p.drawRect(6, 2, 12, 20);
        else
            p.drawPolygon(QPolygon({QPoint(6, 2), QPoint(13, 5), QPoint(13, 23), QPoint(6, 22)}));
        p.setBrush(Qt::yellow);
        p.drawEllipse(state == 0 ? 15 : 10, 11, 2, 2);
        icon.addPixmap(pm, state == 0 ? QIcon::Normal : QIcon::Active);
    }
    return icon;
}

QIcon helpPicture() {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 128, 0));
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pm);
}

QString costCell(double value) {
    return QString::fromStdString(
        GroupThousands(FormatNumber(value, 10, 0, 0, false), SystemSeparators()));
}

const QString kFilter = QStringLiteral("Orvalis Files (*.[rR][sS][kK])");

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      chooser_(std::make_unique<QtDialogChooser>()), printer_(std::make_unique<QPrinter>()) {
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    setWindowTitle(QStringLiteral("Orvalis"));
    setObjectName(QStringLiteral("MainForm"));
    SetHelpContext(this, HelpContexts::MainWindow);

    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark)); // the button-shadow colour
    client->setPalette(pal);
    setCentralWidget(client);

    sgRisk = new CostGrid(client);
    sgRisk->setObjectName(QStringLiteral("sgRisk"));
    sgRisk->setGeometry(0, 0, kClientWidth, kGridHeight);
    SetHelpContext(sgRisk, HelpContexts::MainWindow);
    buildButtons();
    buildMenu();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The estimate starts empty; the Analyze button shows from the first item.
    btnAnalyze->hide();
    btnAnalyze->setIcon(analyzePicture(true));
    SetHintDelay(100);
    LoadScreenFonts();
    state_.Totals = std::make_unique<ResultStore>();
    state_.Settings = SimulationSettings{};
    SeedFromClock(state_.Generator);
    state_.Document.Heading = ProjectHeading{};

    InstallHelpKey(this, help_, messages_);
}

void TMainForm::buildButtons() {
    QWidget* client = centralWidget();
    struct Button {
        QPushButton** button;
        const char* caption;
        const char* hint;
        int context;
    };
    const Button items[] = {
        {&btnAdd, "&Add", "Add an item at the end", HelpContexts::LineItems},
        {&btnInsert, "&Insert", "Insert an item above the current row", HelpContexts::LineItems},
        {&btnEdit, "&Edit", "Edit the current row", HelpContexts::LineItems},
        {&btnDelete, "&Delete", "Delete the current row", HelpContexts::Delete},
    };
    const int itemTop = kGridHeight + 14;
    const int itemGap = (kClientWidth - 4 * 89) / 5;
    int x = itemGap;
    for (const Button& s : items) {
        auto* b = new QPushButton(QString::fromLatin1(s.caption), client);
        b->setGeometry(x, itemTop, 89, 25);
        b->setToolTip(QString::fromLatin1(s.hint));
        b->setAutoDefault(false);
        SetHelpContext(b, s.context);
        *s.button = b;
        x += 89 + itemGap;
    }
    const Button large[] = {
        {&btnAnalyze, "Analy&ze", "Calculate Overall Cost Distribution", HelpContexts::Analyze},
        {&btnHelp, "Help", nullptr, HelpContexts::MainWindow},
        {&btnClose, "&Close", "Exit from this Program", HelpContexts::MainWindow},
    };
    const int largeTop = itemTop + 25 + 22;
    const int largeGap = (kClientWidth - 3 * 121) / 4;
    x = largeGap;
    for (const Button& s : large) {
        auto* b = new QPushButton(QString::fromLatin1(s.caption), client);
        b->setGeometry(x, largeTop, 121, 33);
        if (s.hint)
            b->setToolTip(QString::fromLatin1(s.hint));
        b->setAutoDefault(false);
        b->setIconSize(QSize(24, 24));
        SetHelpContext(b, s.context);
        *s.button = b;
        x += 121 + largeGap;
    }
    btnHelp->setIcon(helpPicture());
    btnClose->setIcon(closePicture());

    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnInsert, &QPushButton::clicked, this, [this] { btnInsertClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnAnalyze, &QPushButton::clicked, this, [this] { btnAnalyzeClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { Exit1Click(); });
}

void TMainForm::buildMenu() {
    QMenuBar* bar = menuBar();
    auto addItem = [this](QMenu* menu, const char* name, const char* caption,
                          const QKeySequence& shortcut, int context) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty())
            a->setShortcut(shortcut);
        if (context)
            SetHelpContext(a, context);
        return a;
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    New1 = addItem(file, "New1", "&New", {}, HelpContexts::MainWindow);
    Open1 = addItem(file, "Open1", "&Open", QKeySequence(Qt::Key_F3), HelpContexts::Files);
    ImportASCII1 = addItem(file, "ImportASCII1", "&Import ASCII", {}, HelpContexts::Import);
    file->addSeparator();
    Save1 = addItem(file, "Save1", "&Save", QKeySequence(Qt::Key_F2), HelpContexts::Files);
    SaveAs1 = addItem(file, "SaveAs1", "Save &As", {}, HelpContexts::Files);
    file->addSeparator();
    ProjectHeading1 =
        addItem(file, "ProjectHeading1", "Project &Heading", {}, HelpContexts::ProjectHeading);
    Print1 = addItem(file, "Print1", "&Print Costs", QKeySequence(Qt::CTRL | Qt::Key_P),
                     HelpContexts::MainWindow);
    PrinterSetup1 = addItem(file, "PrinterSetup1", "P&rinter Setup", {}, HelpContexts::MainWindow);
    file->addSeparator();
    Exit1 = addItem(file, "Exit1", "E&xit", QKeySequence(Qt::ALT | Qt::Key_X),
                    HelpContexts::MainWindow);

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("Options1"));
    SetHelpContext(options->menuAction(), HelpContexts::Options);
    NoIterations1 = addItem(options, "NoIterations1", "Iteratio&ns",
                            QKeySequence(Qt::ALT | Qt::Key_N), HelpContexts::Options);
    SeedValue1 = addItem(options, "SeedValue1", "&Seed Value", QKeySequence(Qt::ALT | Qt::Key_S),
                         HelpContexts::Options);
    Classes1 = addItem(options, "Classes1", "C&lasses", QKeySequence(Qt::ALT | Qt::Key_L),
                       HelpContexts::Options);

    QMenu* helpMenu = bar->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("Help1"));
    SetHelpContext(helpMenu->menuAction(), HelpContexts::MainWindow);
    Contents1 = addItem(helpMenu, "Contents1", "&Contents", {}, HelpContexts::MainWindow);
    Search1 = addItem(helpMenu, "Search1", "&Search", {}, HelpContexts::MainWindow);
    helpMenu->addSeparator();
    AboutORV1 = addItem(helpMenu, "AboutORV1", "&About ORV", {}, 0);

    for (QMenu* m : {file, options, helpMenu})
        InstallMenuHelpKey(m, help_, messages_);

    connect(New1, &QAction::triggered, this, [this] { New1Click(); });
    connect(Open1, &QAction::triggered, this, [this] { Open1Click(); });
    connect(Save1, &QAction::triggered, this, [this] { Save1Click(); });
    connect(SaveAs1, &QAction::triggered, this, [this] { SaveAs1Click(); });
    connect(ImportASCII1, &QAction::triggered, this, [this] { ImportASCII1Click(); });
    connect(ProjectHeading1, &QAction::triggered, this, [this] { ProjectHeading1Click(); });
    connect(Print1, &QAction::triggered, this, [this] { Print1Click(); });
    connect(PrinterSetup1, &QAction::triggered, this, [this] { PrinterSetup1Click(); });
    connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    connect(Contents1, &QAction::triggered, this, [this] { Contents1Click(); });
    connect(Search1, &QAction::triggered, this, [this] { Search1Click(); });
    connect(AboutORV1, &QAction::triggered, this, [this] { AboutORV1Click(); });
    connect(NoIterations1, &QAction::triggered, this, [this] { NoIterations1Click(); });
    connect(SeedValue1, &QAction::triggered, this, [this] { SeedValue1Click(); });
    connect(Classes1, &QAction::triggered, this, [this] { Classes1Click(); });
}

void TMainForm::CreateForms() {
    if (editLine)
        return;
    editLine = new TeditLine(state_, messages_, help_, this);
    RiskAboutBox = new TRiskAboutBox(state_, this);
    SetIterations = new TSetIterations(state_, messages_, help_, this);
    SimulForm = new TSimulForm(state_, this);
    frmHead = new TfrmHead(state_, messages_, help_, this);
    SetClasses = new TSetClasses(state_, messages_, help_, this);
    SeedForm = new TSeedForm(state_, messages_, help_, this);
    Graph = new TGraph(state_, messages_, help_, this);
    StatsForm = new TStatsForm(state_, messages_, help_, this);
    Graph->SetStatisticsWindow(StatsForm);
    Graph->SetPrintHandler([this] { PrintGraph(*Graph, state_, *chooser_, *printer_, messages_); });
    StatsForm->SetPrintHandler(
        [this] { PrintStatistics(*StatsForm, state_, *chooser_, *printer_, messages_); });
    SimulForm->SetResultsHandOver([this] { Graph->exec(); });
}

void TMainForm::SetSplash(TfrmOrvSplash* splash) {
    splash_ = splash;
}

void TMainForm::SetChooser(std::unique_ptr<DialogChooser> chooser) {
    chooser_ = std::move(chooser);
}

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
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TMainForm::FormShow() {
    // Centred on the screen.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - frameGeometry().center() + pos());
    if (splash_) {
        QPointer<TfrmOrvSplash> splash = splash_;
        // It stays in front of the main window until it closes (where no
        // window manager keeps it on top, raise it once the main window is up).
        QTimer::singleShot(300, this, [splash] {
            if (splash)
                splash->raise();
            QTimer::singleShot(50, splash, [splash] {
                if (splash)
                    splash->repaint();
            });
        });
        QTimer::singleShot(5000, this, [this, splash] {
            if (splash)
                splash->close(); // deletes itself
            splash_ = nullptr;
        });
    }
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
    sgRisk->SetCell(1, row, ToQt(item.Description));
    sgRisk->SetCell(2, row, costCell(item.LikelyCost));
    sgRisk->SetCell(3, row, costCell(item.LowCost));
    sgRisk->SetCell(4, row, costCell(item.HighCost));
    sgRisk->SetCell(5, row,
                    QStringLiteral("  ") +
                        MessageText(DistributionName(item.Distribution).substr(0, 3)));
    sgRisk->SetCell(6, row, costCell(item.ExpectedCost));
}

void TMainForm::clearRow(int row) {
    if (row < 1 || row >= kGridRows)
        return;
    for (int c = 1; c < kGridColumns; ++c)
        sgRisk->SetCell(c, row, QString());
}

void TMainForm::updateAnalyzeButton() {
    btnAnalyze->setVisible(state_.Document.ItemCount >= 1);
}

void TMainForm::ClearEstimate(bool& confirmed) {
    Estimate& doc = state_.Document;
    confirmed = true;
    if (doc.ModifiedFlag) {
        confirmed = false;
        if (!messages_.AskYesCancel(this, MessageKind::Warning,
                                    QStringLiteral("The current spreadsheet will be cleared !\n"
                                                   "             Is this what you want ?")))
            return;
    }
    for (int r = 1; r <= doc.ItemCount + 3 && r < kGridRows; ++r)
        clearRow(r);
    doc.ClearItems();
    confirmed = true;
    updateAnalyzeButton();
}

bool TMainForm::refuseWhenFull() {
    if (!state_.Document.IsFull())
        return false;
    messages_.Error(this, QStringLiteral("The estimate already holds 100 items, the most it can "
                                         "hold.\nDelete an item before adding another."));
    return true;
}

bool TMainForm::runEditor(EditMode mode) {
    state_.Mode = mode;
    return editLine->exec() == QDialog::Accepted;
}

void TMainForm::storeEditBuffer(int slot) {
    EditBuffer& b = state_.Buffer;
    b.Distribution = static_cast<DistributionType>(editLine->DistributionIndex());
    CostItem item = ItemFromBuffer(b);
    item.ExpectedCost = ComputeExpectedCost(item);
    b.ExpectedCost = item.ExpectedCost;
    state_.Document.Item(slot) = item;
}

void TMainForm::btnAddClick() {
    if (refuseWhenFull())
        return;
    if (!runEditor(EditMode::Add))
        return;
    Estimate& doc = state_.Document;
    doc.ModifiedFlag = true;
    ++doc.ItemCount;
    doc.CurrentLine = doc.ItemCount;
    updateAnalyzeButton();
    storeEditBuffer(doc.CurrentLine);
    ShowItemRow(doc.CurrentLine, doc.Item(doc.CurrentLine));
    sgRisk->SetCurrentCell(1, doc.CurrentLine);
}

void TMainForm::btnEditClick() {
    Estimate& doc = state_.Document;
    doc.CurrentLine = static_cast<std::int16_t>(sgRisk->CurrentGridRow());
    if (doc.CurrentLine > doc.ItemCount) {
        messages_.Error(this, QStringLiteral("You cannot edit an empty line !!"));
        return;
    }
    if (!runEditor(EditMode::Edit))
        return;
    doc.ModifiedFlag = true;
    storeEditBuffer(doc.CurrentLine);
    ShowItemRow(doc.CurrentLine, doc.Item(doc.CurrentLine));
}

void TMainForm::btnInsertClick() {
    Estimate& doc = state_.Document;
    doc.CurrentLine = static_cast<std::int16_t>(sgRisk->CurrentGridRow());
    if (doc.CurrentLine > doc.ItemCount) {
        messages_.Error(this, QStringLiteral("You cannot insert below the last line !!"));
        return;
    }
    if (refuseWhenFull())
        return;
    if (!runEditor(EditMode::Insert))
        return;
    doc.ModifiedFlag = true;
    doc.OpenSlotAt(doc.CurrentLine);
    storeEditBuffer(doc.CurrentLine);
    ++doc.ItemCount;
    for (int r = doc.CurrentLine; r <= doc.ItemCount; ++r)
        ShowItemRow(r, doc.Item(r));
}

void TMainForm::btnDeleteClick() {
    Estimate& doc = state_.Document;
    doc.CurrentLine = static_cast<std::int16_t>(sgRisk->CurrentGridRow());
    if (doc.CurrentLine > doc.ItemCount) {
        messages_.Error(this, QStringLiteral("There is nothing in this line to delete !!"));
        return;
    }
    if (!messages_.AskYesCancel(this, MessageKind::Confirmation,
                                QStringLiteral("Do you really want to delete\n") +
                                    ToQt(doc.Item(doc.CurrentLine).Description) +
                                    QStringLiteral(" ?")))
        return;
    doc.ModifiedFlag = true;
    doc.RemoveSlotAt(doc.CurrentLine);
    if (doc.CurrentLine > doc.ItemCount)
        --doc.CurrentLine;
    if (doc.ItemCount >= 1) {
        for (int r = doc.CurrentLine; r <= doc.ItemCount; ++r)
            ShowItemRow(r, doc.Item(r));
    } else {
        updateAnalyzeButton();
        doc.ModifiedFlag = false;
        doc.EstimateFileName.clear();
    }
    clearRow(doc.ItemCount + 1);
}

// ---- Files ---------------------------------------------------------------

void TMainForm::fileError(const QString& text) {
    messages_.Error(this, text);
}

void TMainForm::New1Click() {
    bool confirmed = false;
    ClearEstimate(confirmed);
    if (!confirmed)
        return;
    state_.Document.EstimateFileName.clear();
    state_.Document.Heading = ProjectHeading{};
}

bool TMainForm::clearBeforeReading() {
    if (state_.Document.ItemCount < 1)
        return true;
    bool confirmed = false;
    ClearEstimate(confirmed);
    return confirmed;
}

std::optional<QString> TMainForm::chooseFileToRead(const QString& filter, const QString& suffix) {
    FileDialogRequest request;
    request.Filter = filter;
    request.DefaultSuffix = suffix;
    request.MustExist = true;
    return chooser_->OpenFile(this, request);
}

void TMainForm::showReadItems(const std::vector<CostItem>& items) {
    Estimate& doc = state_.Document;
    for (std::size_t i = 0; i < items.size(); ++i)
        doc.ItemTable[i] = items[i];
    doc.ItemCount = static_cast<std::int16_t>(items.size());
    for (int row = 1; row <= doc.ItemCount; ++row)
        ShowItemRow(row, doc.Item(row));
    updateAnalyzeButton();
}

void TMainForm::Open1Click() {
    Estimate& doc = state_.Document;
    if (!clearBeforeReading())
        return;
    const std::optional<QString> chosen = chooseFileToRead(kFilter, QStringLiteral("rsk"));
    if (!chosen)
        return;
    doc.EstimateFileName = chosen->toStdString();
    const EstimateReadResult r = ReadEstimateFile(doc.EstimateFileName);
    const EstimateFileContent& c = r.Content;
    // What was read before a failure keeps its new value.
    if (r.HeadingOneTextsRead) {
        doc.Heading.ProjectName = c.Heading.ProjectName;
        doc.Heading.EstimateReference = c.Heading.EstimateReference;
        doc.Heading.ProjectNumber = c.Heading.ProjectNumber;
    }
    if (r.HeadingOneRead)
        state_.Settings.Iterations = c.Iterations;
    if (r.HeadingTwoTextsRead) {
        doc.Heading.ClientName = c.Heading.ClientName;
        doc.Heading.Estimator = c.Heading.Estimator;
    }
    if (r.HeadingTwoRead)
        state_.Settings.Classes = c.Classes;
    if (!r.Ok()) {
        doc.ClearItems();
        updateAnalyzeButton();
        QString text = QString::fromStdString(FileErrorText(r.Error));
        if (!r.Detail.empty())
            text += QStringLiteral(" (") + QString::fromStdString(r.Detail) + QStringLiteral(")");
        fileError(text);
        return;
    }
    // A run accepts only 100..40000 iterations and 10..100 classes; a file
    // holding other values is opened with the nearest accepted ones.
    const std::string corrected = state_.Settings.ClampToRunnableRanges();
    doc.ModifiedFlag = false;
    doc.CurrentLine = 1;
    showReadItems(c.Items);
    if (!corrected.empty())
        messages_.Show(this, MessageKind::Information,
                       QStringLiteral("The file holds settings outside the accepted ranges "
                                      "(iterations 100 to 40000, classes 10 to 100):\n") +
                           QString::fromStdString(corrected) + QStringLiteral("."));
}

bool TMainForm::writeEstimate(const QString& path) {
    const FileError e =
        WriteEstimateFile(path.toStdString(), ContentOf(state_.Document, state_.Settings));
    if (e != FileError::None) {
        fileError(QString::fromStdString(FileErrorText(e)));
        return false;
    }
    state_.Document.ModifiedFlag = false;
    return true;
}

void TMainForm::Save1Click() {
    if (state_.Document.ItemCount == 0) {
        messages_.Error(this, QStringLiteral("There is nothing to save !!"));
        return;
    }
    if (state_.Document.EstimateFileName.empty()) {
        SaveAs1Click();
        return;
    }
    writeEstimate(QString::fromStdString(state_.Document.EstimateFileName));
}

void TMainForm::SaveAs1Click() {
    Estimate& doc = state_.Document;
    if (doc.ItemCount == 0) {
        messages_.Error(this, QStringLiteral("There is nothing to save !!"));
        return;
    }
    FileDialogRequest request;
    request.Title = QStringLiteral("Save Orvalis File");
    request.Filter = kFilter;
    request.DefaultSuffix = QStringLiteral("RSK");
    request.InitialPath = QString::fromStdString(doc.EstimateFileName);
    request.ConfirmOverwrite = true;
    const std::optional<QString> chosen = chooser_->SaveFile(this, request);
    if (!chosen)
        return;
    // The name is taken only when the file was written, so a failed save
    // leaves the estimate as it was.
    if (writeEstimate(*chosen))
        doc.EstimateFileName = chosen->toStdString();
}

void TMainForm::ImportASCII1Click() {
    Estimate& doc = state_.Document;
    if (!clearBeforeReading())
        return;
    const std::optional<QString> chosen = chooseFileToRead(
        QStringLiteral("ASCII Print File (*.[pP][rR][nN])"), QStringLiteral("prn"));
    if (!chosen)
        return;
    std::string bytes;
    const FileError e = ReadWholeFile(chosen->toStdString(), bytes);
    // The imported estimate is a new, nameless one.
    doc.Heading = ProjectHeading{};
    doc.EstimateFileName.clear();
    if (e != FileError::None) {
        fileError(QString::fromStdString(FileErrorText(e)));
        return;
    }
    const PrnImportResult r = ImportPrn(bytes, state_.Buffer, SystemSeparators().Decimal);
    for (const ImportMessage& m : r.Messages)
        messages_.Error(this, QString::fromStdString(m.Text));
    if (!r.Ok) {
        bool confirmed = false;
        doc.ModifiedFlag = false;
        ClearEstimate(confirmed);
        return;
    }
    showReadItems(r.Items);
    doc.ModifiedFlag = true;
}

void TMainForm::ProjectHeading1Click() {
    if (frmHead->exec() != QDialog::Accepted)
        return;
    state_.Document.ModifiedFlag = true;
    const ProjectHeading typed = frmHead->Texts();
    ProjectHeading& h = state_.Document.Heading;
    h.ProjectName = CutToCapacity(typed.ProjectName, ProjectHeading::kProjectNameCapacity);
    h.ClientName = CutToCapacity(typed.ClientName, ProjectHeading::kClientNameCapacity);
    h.ProjectNumber = CutToCapacity(typed.ProjectNumber, ProjectHeading::kProjectNumberCapacity);
    h.EstimateReference =
        CutToCapacity(typed.EstimateReference, ProjectHeading::kEstimateReferenceCapacity);
    h.Estimator = CutToCapacity(typed.Estimator, ProjectHeading::kEstimatorCapacity);
}

// ---- Other commands -------------------------------------------------------

void TMainForm::Print1Click() {
    PrintCosts(this, state_, *chooser_, *printer_, messages_);
}

void TMainForm::PrinterSetup1Click() {
    chooser_->PrinterSetup(this, *printer_);
}

void TMainForm::Exit1Click() {
    if (state_.Document.ModifiedFlag &&
        !messages_.AskYesCancel(this, MessageKind::Warning,
                                QStringLiteral("The current spreadsheet has not been saved !\n"
                                               "      Do you really want to quit?")))
        return;
    state_.Totals.reset();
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

void TMainForm::btnAnalyzeClick() {
    // The button shows only while the estimate holds items; the settings
    // always lie in their ranges (the dialogs and Open see to it).
    if (state_.Document.ItemCount < 1 || !state_.Settings.RunnableRanges() || !state_.Totals)
        return;
    SimulForm->exec();
    if (SimulForm->LastStatus() == RunStatus::Overflow) {
        // The store now holds the failed run's totals, so the previous
        // result no longer describes it.
        state_.HasResult = false;
        messages_.Error(this, MessageText(kRunOverflowMessage));
    }
}

void TMainForm::btnHelpClick() {
    ShowHelpContext(help_, messages_, this, HelpContexts::MainWindow);
}

} // namespace orv::ui
