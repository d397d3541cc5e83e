// The main window: menu, cost grid and buttons, a view of the estimate
// document; owner of the document, the settings and the results for the
// whole run of the program.
#pragma once

#include "CostGrid.h"
#include "EstimateHistory.h"
#include "FileCommands.h"
#include "MainState.h"
#include "Messages.h"

#include "help/HelpViewer.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QPrinter;
class QPushButton;

namespace orv::ui {

class DialogChooser;
class TeditLine;
class TRiskAboutBox;
class TfrmHead;
class TfrmOrvSplash;
class TSetIterations;
class TSetClasses;
class TSeedForm;
class TSimulForm;
class TGraph;
class TStatsForm;
class TGraphTargets;
class TRunsForm;
class TCorrelationsForm;
class TRiskEventsForm;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Creates the other windows, once, in the order the program needs them.
    void CreateForms();
    // The program's start, so that this window waits for no other window: shows the splash
    // once this window's first picture is on the screen, then calls CreateForms() and `more`
    // once the splash has its picture too; input that reaches the program before then finds
    // all of it done. A file opened before then goes on the recent files then too (the
    // File menu, the store and the desktop's list). Call before show().
    void CompleteStartOnceShown(std::function<void()> more = {});
    // The splash, shown by CompleteStartOnceShown, is closed 5 seconds after the main window
    // is first shown. It may be given after show(): the program makes it while the desktop
    // puts the main window on the screen.
    void SetSplash(TfrmOrvSplash* splash);

    MainState& State() { return state_; }
    // Every change to the estimate, for Edit > Undo and Redo.
    EstimateHistory& History() { return history_; }
    MessageService& Messages() { return messages_; }
    help::HelpViewer& Help() { return help_; }
    void SetChooser(std::unique_ptr<DialogChooser> chooser);
    DialogChooser& Chooser() { return *chooser_; }
    // The logical resolution used for the layouts (the screen's by default).
    void SetLogicalDpi(int dpi);

    // Shows one item in its grid row.
    void ShowItemRow(int row, const CostItem& item);
    // Empties the estimate after asking when it has unsaved changes.
    void ClearEstimate(bool& confirmed);

    // Opens an estimate (.rsk) or imports an ASCII file (.prn), by its extension, as File >
    // Open or Import ASCII would once the file is chosen: for `orv FILE` and for drops.
    // OpenLocalFile takes the name's bytes as the file system has them (LocalFileNames.h).
    void OpenFile(const QString& path);
    void OpenLocalFile(const std::string& path);
    // Where the recent files are kept (RecentFiles::DefaultStorePath() in the program; none,
    // the default, keeps them for this window's life only), and the desktop's shared list
    // they are added to as well (RecentlyUsedListPath() in the program; none by default).
    void SetRecentFilesStore(const QString& storePath, const QString& sharedListPath = {});
    // The File menu's numbered recent-file items, newest first.
    QList<QAction*> RecentFileActions() const;

    // Commands.
    void New1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void ProjectHeading1Click();
    void ImportASCII1Click();
    void Print1Click();
    void PrinterSetup1Click();
    void Exit1Click();
    void Contents1Click();
    void Search1Click();
    void AboutORV1Click();
    void NoIterations1Click();
    void SeedValue1Click();
    void Classes1Click();
    void Correlations1Click();
    void RiskEvents1Click();
    void btnAnalyzeClick();
    void btnAddClick();
    void btnInsertClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnHelpClick();

    CostGrid* sgRisk;
    QPushButton* btnAdd;
    QPushButton* btnInsert;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnAnalyze;
    QPushButton* btnHelp;
    QPushButton* btnClose;

    QAction* New1;
    QAction* Open1;
    QAction* ImportASCII1;
    QAction* Save1;
    QAction* SaveAs1;
    QAction* ProjectHeading1;
    QAction* Print1;
    QAction* PrinterSetup1;
    QAction* Exit1;
    QAction* Undo1; // "Undo Delete Item 3"
    QAction* Redo1;
    QAction* NoIterations1;
    QAction* SeedValue1;
    QAction* Classes1;
    QAction* Correlations1;
    QAction* RiskEvents1;
    // How many correlation groups and risk events the estimate has; shown
    // below the buttons only when it has any.
    QLabel* lblExtensions;
    QAction* Contents1;
    QAction* Search1;
    QAction* AboutORV1;

    TeditLine* editLine = nullptr;
    TRiskAboutBox* RiskAboutBox = nullptr;
    TfrmHead* frmHead = nullptr;
    TSetIterations* SetIterations = nullptr;
    TSimulForm* SimulForm = nullptr;
    TSetClasses* SetClasses = nullptr;
    TSeedForm* SeedForm = nullptr;
    TGraph* Graph = nullptr;
    TStatsForm* StatsForm = nullptr;
    // The graph window's readout, target marker and picture commands.
    TGraphTargets* GraphTargets = nullptr;
    TRunsForm* RunsForm = nullptr; // the graph window's Compare Runs
    TCorrelationsForm* CorrelationsForm = nullptr;
    TRiskEventsForm* RiskEventsForm = nullptr;

    // Made when a printout or the printer set-up first needs it, not at start-up.
    QPrinter& Printer();

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    // The splash's raise and close, timed from the first show.
    void timeSplash();
    // The Help button's picture, once (FormShow).
    void drawHelpPicture();
    void buildMenu();
    void buildButtons();
    // The views that are the main window's own follow each announced change.
    void documentChanged(const DocumentNotice& notice);
    // Shows the editor for the mode set; true when the user confirmed.
    bool runEditor(EditMode mode);
    // The item the editor handed back, its expected cost computed (and put
    // into the editor's buffer too).
    CostItem editedItem();
    // The grid's current row, made the current line; 0 (after the refusal)
    // when it holds no item.
    int chosenLine(const char* refusal);
    // True for no fault; else shows it.
    bool refuseFault(const std::string& fault);
    bool refuseWhenFull();
    void layoutClient(const QSize& size);
    void updateExtensionsLabel();
    // After Open, Import and New: the grid's current row is row 1, in view.
    void toFirstRow();

    MainState state_;
    EstimateHistory history_{state_.Doc};
    MessageService messages_;
    help::HelpViewer help_;
    std::unique_ptr<DialogChooser> chooser_;
    // New, Open, Import, Save, the command line's file, drops and the recent files.
    FileCommands files_{this, state_, history_, messages_, *chooser_, [this] { toFirstRow(); }};
    std::unique_ptr<QPrinter> printer_;
    TfrmOrvSplash* splash_ = nullptr;
    int logicalDpi_ = 0;
    bool shownOnce_ = false;
    QElapsedTimer shownAt_;
    std::vector<std::pair<QWidget*, QRect>> designedGeometry_;
};

} // namespace orv::ui
