/*
 * Carries out the print and CSV export commands and hooks them into the main window's menus, the
 * statistics window and the graph window. Each command first checks that there is something to put
 * out, then asks the user through the chooser, and only then builds the tables and writes or
 * prints them. A cancelled choice ends a command without a message, while a failed export names
 * the file and the reason. InstallResultCommands connects the commands with lambdas that fetch the
 * state, chooser and printer from the form when they run, so it needs a form that outlives those
 * connections.
 */
#include "ResultCommands.h"

#include "Choosers.h"
#include "GraphTargets.h"
#include "MainState.h"
#include "Messages.h"
#include "Printouts.h"
#include "RiskMain.h"
#include "Stats.h"
#include "SystemSeparators.h"
#include "TableCopy.h"
#include "TargetsPage.h"

#include "core/FileAccess.h"
#include "core/Version.h"
#include "printing/Report.h"
#include "simulation/ResultFiles.h"
#include "simulation/ResultTables.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>

namespace orv::ui {

namespace {

// Dereferences Totals without a test, so it may be called only when a run has left results. The
// same holds for percentilesOf.
std::vector<BudgetTarget> budgetsOf(const MainState& s) {
    return ComputeBudgetTargets(*s.Totals, s.Result.IterationsRun, s.TargetBudgets);
}

// The sum of the likely costs is taken from the document afresh on each call.
std::vector<PercentileTarget> percentilesOf(const MainState& s) {
    return ComputePercentileTargets(*s.Totals, s.Result.IterationsRun, s.TargetPercents,
                                    SumOfLikelyCosts(s.Document));
}

// The menu is the action's parent and deletes it. The object name is what findChild looks for, as
// with File1 below.
QAction* insertAction(QMenu* menu, QAction* before, const QString& text, const char* name) {
    auto* a = new QAction(text, menu);
    a->setObjectName(QString::fromLatin1(name));
    menu->insertAction(before, a);
    return a;
}

} // namespace

void PrintReportCommand(QWidget* parent, MainState& state, DialogChooser& chooser,
                        QPrinter& printer, MessageService& messages) {
    // A reference, not a copy: the print callback below reads the estimate through it, so it must
    // stay in place until the job is done.
    const Estimate& doc = state.Doc.Data();
    if (doc.ItemCount < 1) {
        messages.Error(parent, QString::fromLatin1(kNothingToPrint));
        return;
    }
    // Both conditions are needed, since the callback dereferences Totals without a further test.
    if (!state.Run.HasResult || !state.Run.Totals) {
        messages.Error(parent, QString::fromLatin1(kNoResults));
        return;
    }
    // The callback captures locals by reference and is valid only during this call. The figures
    // and the breakdown are computed inside it, so no time is spent on them before RunPrintJob
    // calls it.
    RunPrintJob(parent, chooser, printer, messages,
                [&](QPainter& painter, const std::function<bool()>& newPage) {
                    const Separators sep = SystemSeparators();
                    const PrintContext context = CurrentPrintContext(doc.Heading, sep);
                    const StatisticsFigures figures =
                        ComputeStatisticsFigures(state.Run.Result, *state.Run.Totals, doc);
                    // An extended estimate's report ends with its contingency breakdown.
                    std::optional<ContingencyBreakdown> breakdown;
                    // The breakdown is computed anew from the seed of the run, so a run without a
                    // known seed is printed without one.
                    if (!state.Doc.Extensions().Empty() && state.Run.RunSeed) {
                        SimulationSettings settings = state.Doc.Settings();
                        // The iterations that were really run replace the number in the settings,
                        // so that the breakdown matches the printed result. If 10,000 are set but
                        // the run ended at 4,000, it uses 4,000.
                        settings.Iterations = state.Run.Result.IterationsRun;
                        breakdown = ComputeContingencyBreakdown(
                            doc, state.Doc.Extensions(), settings,
                            static_cast<std::uint32_t>(*state.Run.RunSeed));
                        // A breakdown that did not complete is dropped, and the report then gets a
                        // null pointer for it.
                        if (breakdown->Status != RunStatus::Completed)
                            breakdown.reset();
                    }
                    const RunOutcome& outcome = state.Run.Outcome;
                    // The values are matched by position, so their order has to follow the members
                    // of ReportContent. The breakdown goes in as a pointer to the local above,
                    // which therefore has to outlive content.
                    const ReportContent content{
                        doc,
                        state.Run.Result,
                        *state.Run.Totals,
                        figures,
                        SensitivityLines(state.Run.Result, doc, sep),
                        {state.Run.RunSeed, state.Run.Result.IterationsRun},
                        breakdown ? &*breakdown : nullptr,
                        budgetsOf(state),
                        percentilesOf(state),
                        TornadoBarsOf(outcome.Drivers()),
                        state.Doc.Extensions(),
                        outcome.HasCorrelation ? CorrelationAdjustmentText(outcome.Correlation())
                                               : std::string()};
                    // The result of PrintReport is handed back to RunPrintJob as the outcome of
                    // the callback.
                    return PrintReport(painter, content, context, newPage);
                });
}

void ExportItemsCommand(QWidget* parent, MainState& state, DialogChooser& chooser,
                        MessageService& messages) {
    // Needs only items, not a simulation run, as the table is made from the estimate alone.
    if (state.Doc.ItemCount() < 1) {
        messages.Error(parent, QString::fromLatin1(kNothingToExport));
        return;
    }
    FileDialogRequest request;
    request.Title = QStringLiteral("Export Items as CSV");
    request.Filter = QStringLiteral("CSV Files (*.csv)");
    request.DefaultSuffix = QStringLiteral("csv");
    request.InitialPath = QStringLiteral("items.csv");
    request.ConfirmOverwrite = true;
    const std::optional<QString> path = chooser.SaveFile(parent, request);
    if (!path)
        return;
    // The path is turned into the bytes of the file system for writing, while the message below
    // shows the user's own text.
    const std::string file = QFile::encodeName(*path).toStdString();
    const FileError e = WriteResultFile(file, CsvText(ItemsTable(state.Doc.Data())));
    // Both texts go into one arg call, which fills %1 and %2 in a single pass. With two chained
    // calls, a path containing "%2" would itself be filled in.
    if (e != FileError::None)
        messages.Error(parent, QString::fromLatin1(kExportFailed)
                                   .arg(*path, QString::fromStdString(
                                                   WriteFailureText(e, std::string(), file))));
}

void ExportResultsCommand(QWidget* parent, MainState& state, DialogChooser& chooser,
                          MessageService& messages) {
    if (!state.Run.HasResult || !state.Run.Totals) {
        messages.Error(parent, QString::fromLatin1(kNoResults));
        return;
    }
    const std::optional<QString> folder =
        chooser.ChooseFolder(parent, QStringLiteral("Export Results as CSV Files"));
    if (!folder)
        return;
    // The tables are built after the folder is chosen, so a cancelled choice costs no computing.
    std::vector<NamedText> files = ResultCsvFiles(state.Doc.Data(), state.Run.Result, *state.Run.Totals,
                                                  percentilesOf(state), budgetsOf(state));
    // run.csv says which run the folder holds and marks the set whole, as orv-cli's does.
    if (state.Run.RunSeed)
        files.push_back(RunCsvFile({state.Doc.FileName(), *state.Run.RunSeed,
                                    state.Run.Result.IterationsRun, state.Run.Result.ClassCount,
                                    UtcTimestampNow(), kVersion}));
    const std::string dir = QFile::encodeName(*folder).toStdString();
    // The first attempt does not allow replacing. If it reports Exists, the user is asked about
    // the file named in w.Path, and only a yes leads to the second attempt, which does allow it.
    WriteFilesOutcome w = WriteFilesInto(dir, files, false);
    if (w.Result == WriteFilesOutcome::Status::Exists) {
        const QString name = QFile::decodeName(QByteArray::fromStdString(w.Path));
        if (!messages.AskYesCancel(
                parent, MessageKind::Warning,
                QString::fromLatin1(kReplaceCsvFiles)
                    .arg(QDir::toNativeSeparators(*folder), QFileInfo(name).fileName())))
            return;
        w = WriteFilesInto(dir, files, true);
    }
    // Looks at whichever attempt came last, so a failure while replacing is reported just like one
    // in the first attempt.
    if (w.Result == WriteFilesOutcome::Status::Failed ||
        w.Result == WriteFilesOutcome::Status::NotAFolder)
        messages.Error(parent,
                       QString::fromLatin1(kExportFailed)
                           .arg(QFile::decodeName(QByteArray::fromStdString(w.Path)),
                                w.Result == WriteFilesOutcome::Status::NotAFolder
                                    ? QStringLiteral("It is not a folder")
                                    : QString::fromStdString(
                                          WriteFailureText(w.Error, std::string(), w.Path))));
}

TGraphTargets* InstallResultCommands(TMainForm& form) {
    // Without a File menu only the menu items are left out; the copy keys and the window hooks
    // below are still installed.
    if (auto* file = form.menuBar()->findChild<QMenu*>(QStringLiteral("File1"))) {
        QAction* report = insertAction(file, form.PrinterSetup1, QStringLiteral("Print Repor&t..."),
                                       "PrintReport1");
        // The form is the context object of the connection, so Qt drops the connection when the
        // form is destroyed and the captured reference is not used after that.
        QObject::connect(report, &QAction::triggered, &form, [&form] {
            PrintReportCommand(&form, form.State(), form.Chooser(), form.Printer(),
                               form.Messages());
        });
        auto* exportMenu = new QMenu(QStringLiteral("&Export"), file);
        exportMenu->setObjectName(QStringLiteral("Export1"));
        // The submenu and then the separator are both inserted before ProjectHeading1, which gives
        // the order Export, separator, ProjectHeading1.
        file->insertMenu(form.ProjectHeading1, exportMenu);
        QAction* items = exportMenu->addAction(QStringLiteral("&Items as CSV..."));
        items->setObjectName(QStringLiteral("ExportItems1"));
        QObject::connect(items, &QAction::triggered, &form, [&form] {
            ExportItemsCommand(&form, form.State(), form.Chooser(), form.Messages());
        });
        file->insertSeparator(form.ProjectHeading1);
    }

    // The rows are built whenever the lambda is called, so a copy shows the estimate as it is then
    // and not as it was at installation.
    InstallCopyKeys(form.sgRisk,
                    [&form] { return CopiedRows(ItemsTable(form.State().Doc.Data()), form.sgRisk); });
    // The messages of this export get the statistics window as their parent, since the command is
    // started from there.
    if (form.StatsForm)
        form.StatsForm->Targets->SetExportHandler([&form] {
            ExportResultsCommand(form.StatsForm, form.State(), form.Chooser(), form.Messages());
        });
    // Callers must expect a null result when there is no graph window.
    if (!form.Graph)
        return nullptr;
    // The return type is spelled out because the lambda would otherwise return a DialogChooser by
    // value instead of the form's own.
    return new TGraphTargets(*form.Graph, form.State(), form.Messages(),
                             [&form]() -> DialogChooser& { return form.Chooser(); });
}

} // namespace orv::ui
