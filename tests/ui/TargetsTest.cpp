// The Targets page, the graph window's readout, marker and pictures, copying
// tables, the CSV exports and the one-job report.
#include "UiTestSupport.h"

#include "ui/GraphTargets.h"
#include "ui/Printouts.h"
#include "ui/ResultCommands.h"
#include "ui/ShowGraf.h"
#include "ui/Stats.h"
#include "ui/TargetsPage.h"

#include "charts/GraphImage.h"
#include "core/Version.h"
#include "simulation/Analysis.h"
#include "simulation/Run.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QContextMenuEvent>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <functional>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

// Totals 1001 .. 1100 over two items whose likely costs add up to 1000.
void fakeRun(TMainForm& form) {
    // The comma and the quotes in the name are there for the copy and CSV tests: tab-separated
    // text keeps them as they are, CSV has to escape them. Expected less likely cost is 33 for
    // this item and 17 for the roof, which fixes their sensitivity ranks.
    LoadItems(form, {MakeItem("Walls, \"north\"", 600, 500, 800, DistributionType::Triangular, 633),
                     MakeItem("Roof", 400, 350, 500, DistributionType::Triangular, 417)});
    MainState& s = form.State();
    // With a likely sum of 1000, the k-th lowest total is 1000 + k, so a level's percentage, its
    // contingency and its rank are the same number: P80 is 1080, contingency 80.
    for (int k = 0; k < 100; ++k)
        s.Totals->SetTotal(k, 1001 + k);
    // The simulation is bypassed, so whatever a real run would record elsewhere in State, such as
    // Run.RunSeed, has to be set by the test that needs it.
    AnalyzeResults(*s.Totals, 100, 10, s.Result);
    s.Result.Sensitivity = BuildSensitivity(s.Document);
    s.HasResult = true;
}

// A real run of three items from a known seed.
void analysed(MainWindowFixture& f, int iterations, std::int32_t seed) {
    // The expected costs add up to 1100 + 2133 + 550 = 3783, which tells roughly where the totals
    // lie when a test picks a target such as 4100.
    LoadItems(*f.form, {MakeItem("Earthworks", 1000, 800, 1500, DistributionType::Triangular, 1100),
                        MakeItem("Concrete", 2000, 1800, 2600, DistributionType::Triangular, 2133),
                        MakeItem("Steel", 500, 450, 700, DistributionType::Triangular, 550)});
    f.form->State().Settings.Iterations = static_cast<std::uint16_t>(iterations);
    // The seed is set before the analysis starts, so the same seed and iteration count give the
    // same totals on each test run.
    SetSeed(f.form->State().Generator, seed);
    f.form->SimulForm->SetResultsHandOver({});
    // Goes through the form's own button handler, so State, the statistics and the graph are
    // filled the way they are for a user. The results are expected to be there as soon as it
    // returns.
    f.form->btnAnalyzeClick();
    QVERIFY(f.form->State().HasResult);
}

// A cell without an item reads as empty text, so a missing cell shows up as a mismatch and not as
// a null access.
QString cell(const QTableWidget* g, int row, int column) {
    const auto* item = g->item(row, column);
    return item ? item->text() : QString();
}

// Collects a whole row, so one comparison covers the number of columns as well as their texts.
QStringList rowTexts(const QTableWidget* g, int row) {
    QStringList t;
    for (int c = 0; c < g->columnCount(); ++c)
        t << cell(g, row, c);
    return t;
}

// The pointer moved to `local` over `w`, no button held.
void moveMouse(QWidget* w, QPoint local) {
    // The event carries both the local and the matching global position. It is sent straight to
    // the widget and handled before sendEvent returns, so the real pointer is not involved and a
    // position outside the widget can be sent too.
    QMouseEvent move(QEvent::MouseMove, QPointF(local), w->mapToGlobal(QPointF(local)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Shows the graph window of the run in `f` at `size` (the designed one when
// empty), paints it so its plot is known, runs `check` and goes back.
void withGraphShown(MainWindowFixture& f, QSize size,
                    const std::function<void(TGraph&, TGraphTargets&)>& check) {
    // The order matters: resize first, then grab(), which paints at the new size and so computes
    // the plot, then the event loop, which moves the layer over that plot. A check run earlier
    // would see an old or empty plot.
    TGraph& g = *f.form->Graph;
    WithModal([&] { g.exec(); },
              [&](QWidget*) {
                  // A default QSize is -1 by -1 and counts as empty, so both QSize() and {} keep
                  // the designed size.
                  if (!size.isEmpty())
                      g.resize(size);
                  g.grab();
                  QCoreApplication::processEvents(); // the layer moves over the plot
                  check(g, *f.form->GraphTargets);
                  // Ends the exec() above; without it the modal loop would go on and the test
                  // would hang.
                  g.btnDataEntry->click();
              });
}

void pressCopy(QWidget* w) {
    // The key goes directly to the widget. If the widget does not handle it, Qt passes it on to
    // the parents, which is how a button can stand in for its whole window.
    QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
}

QString clipboard() {
    return QGuiApplication::clipboard()->text();
}

void showTargets(TStatsForm& stats) {
    // Tab 3 is the Targets page; the check makes sure that the tab bar really switched the
    // notebook. The cast gives both sides of QCOMPARE the same type.
    stats.TabSet1->setCurrentIndex(3);
    QCOMPARE(stats.Notebook1->currentWidget(), static_cast<QWidget*>(stats.Targets));
}

QString readAll(const QString& path) {
    QFile f(path);
    // Opened without the Text flag, so \r\n survives on each platform and the line ends of the CSV
    // files can be checked. A file that cannot be opened reads as empty text.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QAction* menuAction(TMainForm& form, const char* name) {
    // Finds the action by its object name, not by its caption, and returns null if there is none,
    // so callers verify the pointer before they trigger it.
    return form.menuBar()->findChild<QAction*>(QString::fromLatin1(name));
}

// The print dialog answered by printing to a PDF file.
class PdfChooser : public FakeChooser {
public:
    // Has to be set before the report is printed, since Print() hands it to the printer as the
    // output file.
    QString Path;
    // Returning true stands for the user accepting the dialog. The printer is switched to PDF
    // first, so the job ends in a file that the test can read back.
    bool Print(QWidget*, QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path);
        return true;
    }
};

} // namespace

// Each test builds its own MainWindowFixture, so State, the collected messages and the chooser's
// queued answers start afresh; the clipboard is shared by the whole application. Where a window is
// modal, the checks run in the second function given to WithModal while the first one blocks in
// exec(), and they have to end by pressing a button that closes it.
class TargetsTest : public QObject {
    Q_OBJECT
private slots:
    // The page is driven like a user would: typing alone changes nothing, the Add and Apply
    // buttons take the text over. Refused input has to leave the tables as they were, and accepted
    // input is kept in State.
    void targetsPageAnswersBudgetsAndLevels() {
        MainWindowFixture f;
        fakeRun(*f.form);
        TStatsForm& stats = *f.form->StatsForm;
        TTargetsPage& page = *stats.Targets;
        QVERIFY(stats.TabSet1->count() >= 4);
        QCOMPARE(stats.TabSet1->tabText(3), QStringLiteral("&Targets"));
        WithModal(
            [&] { stats.exec(); },
            [&](QWidget*) {
                showTargets(stats);
                // The default levels, against the totals 1001 .. 1100.
                QCOMPARE(page.edLevels->text(), QStringLiteral("10, 50, 80, 90"));
                QCOMPARE(page.sgPercentiles->rowCount(), 4);
                // The columns are level, cost, contingency over the SLC and share achieved: 1,010
                // - 1,000 = 10, and 10 of the 100 totals are at most 1,010.
                QCOMPARE(rowTexts(page.sgPercentiles, 0), (QStringList{"P10", "1,010", "10", "10.0 %"}));
                QCOMPARE(rowTexts(page.sgPercentiles, 2), (QStringList{"P80", "1,080", "80", "80.0 %"}));
                QCOMPARE(page.lblSLCValue->text(), QStringLiteral("1,000"));

                struct Budget {
                    const char* typed;
                    QStringList row;
                } budgets[] = {{"1050", {"1,050", "50.0 %", "50.0 %"}},
                               {" 1050.5 ", {"1,051", "50.0 %", "50.0 %"}},
                               {"1100", {"1,100", "100.0 %", "0.0 %"}},
                               {"900", {"900", "0.0 %", "100.0 %"}}};
                // Rows are expected in the order in which the budgets were added, not sorted by
                // amount, since 900 comes last. The blanks around 1050.5 are ignored. That budget
                // is shown rounded as 1,051 but judged unrounded: 50 totals fit, where 1051 would
                // let in 51.
                for (const Budget& b : budgets) {
                    page.edBudget->setText(QString::fromLatin1(b.typed));
                    page.btnAddBudget->click();
                }
                QCOMPARE(page.sgBudgets->rowCount(), 4);
                for (int r = 0; r < 4; ++r)
                    QCOMPARE(rowTexts(page.sgBudgets, r), budgets[r].row);

                // Text that is not a number gives a message and adds no row.
                page.edBudget->setText(QStringLiteral("a lot"));
                page.btnAddBudget->click();
                QCOMPARE(f.texts().last(), QString::fromLatin1(kBadBudget));
                QCOMPARE(page.sgBudgets->rowCount(), 4);

                // Row 3 is the budget of 900, so the three before it should be what State still
                // holds after the window closes.
                page.sgBudgets->selectRow(3);
                page.btnRemoveBudget->click();
                QCOMPARE(page.sgBudgets->rowCount(), 3);

                // 12.5 % of 100 totals is 12.5, which is not a whole number of totals; the 13th is
                // the first that reaches the level. Hence 1,013, and an achieved share of 13.0 %
                // instead of the 12.5 % asked for.
                page.edLevels->setText(QStringLiteral("12.5, 80, 100"));
                page.btnApplyLevels->click();
                QCOMPARE(rowTexts(page.sgPercentiles, 0),
                         (QStringList{"P12.5", "1,013", "13", "13.0 %"})); // 13 stay within
                QCOMPARE(rowTexts(page.sgPercentiles, 2), (QStringList{"P100", "1,100", "100", "100.0 %"}));
                // One level over 100 rejects the whole list: the valid 10 is not taken either, and
                // the three rows from before stay. The message names the list separator, here a
                // comma.
                page.edLevels->setText(QStringLiteral("10, 120"));
                page.btnApplyLevels->click();
                QCOMPARE(f.texts().last(),
                         QString::fromLatin1(kBadPercentList).arg(QLatin1Char(',')));
                QCOMPARE(page.sgPercentiles->rowCount(), 3);
                stats.btnDataEntry->click();
            });
        // Kept for the session: shown again when the window comes back.
        QCOMPARE(f.form->State().TargetPercents, (std::vector<double>{12.5, 80, 100}));
        QCOMPARE(f.form->State().TargetBudgets, (std::vector<double>{1050, 1050.5, 1100}));
        // The second opening has to fill the page from State: the list is written back as text in
        // the same form in which it was typed.
        WithModal([&] { stats.exec(); },
                  [&](QWidget*) {
                      showTargets(stats);
                      QCOMPARE(page.edLevels->text(), QStringLiteral("12.5, 80, 100"));
                      QCOMPARE(page.sgBudgets->rowCount(), 3);
                      stats.btnDataEntry->click();
                  });
    }

    void mainStatisticsPageKeepsItsCaptions() {
        MainWindowFixture f;
        QStringList shown;
        // Reads the labels of the first notebook page without opening the window; findChildren
        // goes down through nested widgets too. A caption has to match a label's whole text,
        // including the blank before the colon.
        for (const QLabel* l : f.form->StatsForm->Notebook1->widget(0)->findChildren<QLabel*>())
            shown << l->text();
        for (const char* text :
             {"Median Cost :", "Mean Cost :", "Lowest Cost :", "Highest Cost :", "Std Deviation :",
              "Iterations Run :", "Kurtosis :", "Skewness :", "Sum of Likely Costs :",
              "Prob of being < SLC :", "100 %", "99 %", "95 %", "90 %", "80 %"})
            QVERIFY2(shown.contains(QString::fromLatin1(text)), text);
    }

    void copyPutsRowsOnTheClipboardAsTabSeparatedText() {
        MainWindowFixture f;
        fakeRun(*f.form);
        // The main grid: everything without a selection, else the selected rows.
        f.form->sgRisk->clearSelection();
        pressCopy(f.form->sgRisk);
        // The header row comes first with or without a selection. Numbers are copied plain,
        // without thousands separators, so that a spreadsheet can read them.
        const QString header = QStringLiteral(
            "Item\tDescription\tDistribution\tLikely Cost\tLow Cost\tHigh Cost\tExpected "
            "Cost\tSigma\tMu\tShift\n");
        QCOMPARE(clipboard(), header +
                                  "1\tWalls, \"north\"\tTriangular\t600\t500\t800\t633\t0\t0\t0\n" +
                                  "2\tRoof\tTriangular\t400\t350\t500\t417\t0\t0\t0\n");
        // Making one cell current selects it, and a selected cell stands for its whole row: just
        // the roof is copied, with its item number 2.
        f.form->sgRisk->setCurrentCell(1, 2);
        pressCopy(f.form->sgRisk);
        QCOMPARE(clipboard(), header + "2\tRoof\tTriangular\t400\t350\t500\t417\t0\t0\t0\n");

        TStatsForm& stats = *f.form->StatsForm;
        WithModal(
            [&] { stats.exec(); },
            [&](QWidget*) {
                stats.TabSet1->setCurrentIndex(1);
                stats.sgSensitivity->clearSelection();
                pressCopy(stats.sgSensitivity);
                // Item 1 leads with an over-run of 633 - 600 = 33.
                QVERIFY2(clipboard().startsWith(
                             "Rank\tItem\tDescription\tExpected Over-run\n1\t1\tWalls, "
                             "\"north\"\t33\n"),
                         qPrintable(clipboard()));

                stats.TabSet1->setCurrentIndex(2);
                // Rows 10 and 11 are 10 % and 11 %. Their costs 1011 and 1012 are one above the
                // P10 of 1010 on the Targets page, because the two tables pick the total for a
                // percentage differently.
                stats.sgCumProb->setRangeSelected(QTableWidgetSelectionRange(10, 0, 11, 1), true);
                pressCopy(stats.sgCumProb);
                QCOMPARE(clipboard(), QStringLiteral("Percent\tCost\n10\t1011\n11\t1012\n"));
                stats.sgCumProb->clearSelection();
                pressCopy(stats.sgCumProb);
                // Each line ends in a newline, so the 101 rows and the header give 102.
                QCOMPARE(clipboard().count(QLatin1Char('\n')), 102); // header + 0 .. 100 %

                // The first page shows labels and no table, so Ctrl+C on one of the window's
                // buttons copies its figures as name and value pairs.
                stats.TabSet1->setCurrentIndex(0);
                pressCopy(stats.btnPrint);
                QVERIFY2(clipboard().startsWith("Figure\tValue\nLowest Cost\t1001\n"),
                         qPrintable(clipboard()));

                showTargets(stats);
                stats.Targets->edBudget->setText(QStringLiteral("1050"));
                stats.Targets->btnAddBudget->click();
                stats.Targets->sgPercentiles->setFocus();
                stats.Targets->sgPercentiles->clearSelection();
                pressCopy(stats.Targets->sgPercentiles);
                // The copy holds bare values where the table has formatted ones: 10 for P10, 1010
                // for 1,010, and the share as the fraction 0.1 for 10.0 %.
                QCOMPARE(clipboard(), QStringLiteral("Percent\tCost\tContingency\tAchieved\n"
                                             "10\t1010\t10\t0.1\n50\t1050\t50\t0.5\n"
                                             "80\t1080\t80\t0.8\n90\t1090\t90\t0.9\n"));
                // The page has two tables, so the focus moves to the budgets before the next copy.
                stats.Targets->sgBudgets->setFocus();
                pressCopy(stats.Targets->sgBudgets);
                QCOMPARE(clipboard(),
                         QStringLiteral("Budget\tProbability Not Exceeded\tProbability of "
                                        "Overrun\n1050\t0.5\t0.5\n"));
                stats.btnDataEntry->click();
            });
    }

    // Follows one cost through the layer: hovering gives the readout, clicking sets the marker,
    // the Target action replaces it, and closing the window clears it. The expected share is
    // counted from the run's own totals.
    void graphReadoutAndTargetMarker() {
        MainWindowFixture f;
        analysed(f, 500, 77);
        TGraph& g = *f.form->Graph;
        TGraphTargets* layer = f.form->GraphTargets;
        QVERIFY(layer);
        const MainState& s = f.form->State();
        WithModal([&] { g.exec(); },
                  [&](QWidget*) {
                      g.grab(); // paints it: the plot is known from here on
                      const PlotArea plot = g.Graph().Plot;
                      QVERIFY(plot.Width > 0);
                      QCoreApplication::processEvents(); // the layer moves over the plot
                      // One pixel wider and higher than the plot, because both edges belong to it:
                      // a plot of width 400 covers the columns Left to Left + 400.
                      QCOMPARE(layer->geometry(),
                               QRect(plot.Left, plot.Top, plot.Width + 1, plot.Height + 1));
                      const QPoint inPlot(plot.Left + plot.Width / 2, plot.Top + plot.Height / 2);
                      // The plot is given in window coordinates, while mouse positions are
                      // relative to the layer, so the layer's position is subtracted.
                      const QPoint local = inPlot - layer->pos();
                      moveMouse(layer, local);
                      QVERIFY(layer->HoverCost().has_value());
                      const double cost = *layer->HoverCost();
                      QVERIFY(cost > g.Graph().Scale.XStart && cost < g.Graph().Scale.XEnd);
                      // Counts the totals at or below the hovered cost, the same rule as on the
                      // Targets page. With 500 iterations one total is worth 0.2 %, so the single
                      // decimal in the readout shows the share exactly.
                      int count = 0;
                      for (int k = 0; k < 500; ++k)
                          count += s.Totals->GetTotal(k) <= cost;
                      const QString share = QString::number(count * 100.0 / 500, 'f', 1);
                      QVERIFY2(layer->ReadoutFor(cost).endsWith(") = " + share + " %"),
                               qPrintable(layer->ReadoutFor(cost)));
                      QVERIFY(
                          layer->ReadoutFor(cost).startsWith(QStringLiteral("P(total \u2264 ")));

                      // Outside the plot there is no readout.
                      const QPoint below =
                          QPoint(plot.Left + 5, plot.Top + plot.Height + 20) - layer->pos();
                      // The point lies 20 pixels below the plot and so outside the layer; sending
                      // the event directly still delivers it, and the hover cost has to be
                      // dropped.
                      moveMouse(layer, below);
                      QVERIFY(!layer->HoverCost());

                      QTest::mouseClick(layer, Qt::LeftButton, Qt::NoModifier, local);
                      QVERIFY(layer->Marker().has_value());
                      // Half a unit is allowed between the two, which leaves room for a marker
                      // rounded to a whole cost.
                      QVERIFY(std::abs(*layer->Marker() - cost) <= 0.5);

                      // The keyboard way: Target..., then a bad entry.
                      WithModal([&] { layer->TargetAction->trigger(); },
                                [&](QWidget* w) {
                                    auto* d = qobject_cast<QInputDialog*>(w);
                                    QVERIFY(d);
                                    d->setTextValue(QStringLiteral("4100"));
                                    d->accept();
                                });
                      QCOMPARE(*layer->Marker(), 4100.0);
                      // An entry that is not a number gives a message, and the marker stays at the
                      // 4100 accepted before.
                      WithModal([&] { layer->TargetAction->trigger(); },
                                [&](QWidget* w) {
                                    auto* d = qobject_cast<QInputDialog*>(w);
                                    QVERIFY(d);
                                    d->setTextValue(QStringLiteral("four"));
                                    d->accept();
                                });
                      QCOMPARE(f.texts().last(), QString::fromLatin1(kBadTarget));
                      QCOMPARE(*layer->Marker(), 4100.0);
                      g.btnSwap->click(); // the marker stays on the S curve
                      QCOMPARE(*layer->Marker(), 4100.0);
                      g.btnDataEntry->click();
                  });
        // Checked after exec() has returned: a target lasts for one showing of the graph, unlike
        // the budgets and levels, which State keeps.
        QVERIFY(!layer->Marker()); // cleared when the window closed
    }

    void readoutLayerStaysAboveTheButtonsInTheLargeLayout() {
        MainWindowFixture f;
        analysed(f, 200, 3);
        // Set before the window opens, so the first paint already uses the layout for 120 dpi,
        // 1.25 times the size at 96. The layer has to follow the enlarged plot and still end above
        // the buttons, or it would take their clicks.
        f.form->SetLogicalDpi(120);
        TGraph& g = *f.form->Graph;
        WithModal([&] { g.exec(); },
                  [&](QWidget*) {
                      g.grab();
                      QCoreApplication::processEvents();
                      const QRect layer = f.form->GraphTargets->geometry();
                      QCOMPARE(layer.top(), g.Graph().Plot.Top);
                      QVERIFY(layer.bottom() < g.btnPrint->geometry().top());
                      QVERIFY(layer.right() < g.width());
                      g.btnDataEntry->click();
                  });
    }

    void readoutCoversTheWholePlotOfAnEnlargedWindow() {
        MainWindowFixture f;
        analysed(f, 300, 11);
        withGraphShown(f, QSize(1200, 900), [](TGraph& g, TGraphTargets& layer) {
            const PlotArea plot = g.Graph().Plot;
            // Confirms that the plot itself has grown with the window; otherwise the check near
            // the corner would prove nothing.
            QVERIFY(plot.Width > 1000 && plot.Height > 700);
            QCOMPARE(layer.geometry(), QRect(plot.Left, plot.Top, plot.Width + 1, plot.Height + 1));
            // Near the plot's lower right corner, far outside the designed size.
            moveMouse(&layer, QPoint(plot.Left + plot.Width - 10, plot.Top + plot.Height - 10) -
                                  layer.pos());
            QVERIFY(layer.HoverCost().has_value());
            const GraphScale& x = g.Graph().Scale;
            // The pointer is 10 pixels from the right edge of a plot over 1000 wide, so it is
            // about 99 % of the way along the axis. 90 % leaves a margin, yet fails if the cost
            // were still computed for the smaller designed plot.
            QVERIFY(*layer.HoverCost() > x.XStart + 0.9 * (x.XEnd - x.XStart));
        });
    }

    void targetBeyondTheAxisStillShowsItsProbability() {
        MainWindowFixture f;
        analysed(f, 300, 13);
        withGraphShown(f, QSize(), [](TGraph& g, TGraphTargets& layer) {
            // The colour of the readout's box, looked for in the layer's picture.
            auto readoutPixels = [&] {
                const QImage shot = layer.grab().toImage();
                int n = 0;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x)
                        n += shot.pixelColor(x, y) == QColor(255, 255, 225);
                return n;
            };
            // With no marker and no hover there is no box, which proves that the colour does not
            // come from anything else in the layer.
            QCOMPARE(readoutPixels(), 0);
            // Three times the end of the axis is off to the right, and its negative is off to the
            // left. In both cases the line has no place in the plot, but the readout box must
            // still be drawn.
            const double beyond = g.Graph().Scale.XEnd * 3;
            for (const double target : {beyond, -beyond}) {
                layer.SetMarker(target);
                // More than 100 pixels means an actual box and not a few stray ones.
                QVERIFY2(readoutPixels() > 100, qPrintable(layer.ReadoutFor(target)));
            }
            // No total lies above a target that far out, so the share is the full 100 %.
            QVERIFY(layer.ReadoutFor(beyond).endsWith(QStringLiteral(") = 100.0 %")));
        });
    }

    void graphCopiedAndSavedAsPictures() {
        MainWindowFixture f;
        analysed(f, 300, 5);
        TGraphTargets* layer = f.form->GraphTargets;
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("h.png"));
        const QString svg = dir.filePath(QStringLiteral("s.SVG"));
        // The answers are used in order: the first save gets the PNG, the second the SVG. The
        // upper-case extension checks that the format is chosen regardless of case.
        f.chooser->SaveAnswers = {png, svg};
        WithModal([&] { f.form->Graph->exec(); },
                  [&](QWidget*) {
                      layer->CopyGraphAction->trigger();
                      const QImage copied = QGuiApplication::clipboard()->image();
                      QCOMPARE(copied.size(), QSize(kGraphImageWidth, kGraphImageHeight));
                      // The copy is rendered at a fixed size, independent of the window, so it can
                      // be compared pixel by pixel with a direct rendering. The flag true selects
                      // the graph with which the window opens.
                      QCOMPARE(copied, RenderGraphImage(f.form->State().Result, true));
                      layer->SaveGraphAction->trigger();
                      // After the swap the other graph is showing, so the second save has to hold
                      // the cumulative curve; the title in the SVG confirms it below.
                      f.form->Graph->btnSwap->click();
                      layer->SaveGraphAction->trigger();
                      f.form->Graph->btnDataEntry->click();
                  });
        QImage saved(png);
        QCOMPARE(saved.size(), QSize(kGraphImageWidth, kGraphImageHeight));
        const QString text = readAll(svg);
        QVERIFY2(text.contains(QStringLiteral("<svg")), qPrintable(text.left(200)));
        QVERIFY(text.contains(QStringLiteral("<title>Cumulative Probability</title>")));
        QCOMPARE(f.chooser->Requests.back().Filter,
                 QStringLiteral("PNG Image (*.png);;SVG Image (*.svg)"));
        // Successful copies and saves are silent.
        QVERIFY(f.texts().isEmpty());

        // A folder that does not exist: the message names the file.
        f.chooser->SaveAnswers = {dir.filePath(QStringLiteral("none/x.png"))};
        WithModal([&] { f.form->Graph->exec(); },
                  [&](QWidget*) {
                      layer->SaveGraphAction->trigger();
                      f.form->Graph->btnDataEntry->click();
                  });
        // The message says why: the folder is missing.
        QCOMPARE(f.texts().last(),
                 QString::fromLatin1(kGraphNotSaved).arg(dir.filePath(QStringLiteral("none/x.png"))) +
                     QStringLiteral("\nPath not found: the folder ") + dir.filePath(QStringLiteral("none")) +
                     QStringLiteral(" does not exist."));
    }

    void theMarkerIsInCopiedAndSavedPictures() {
        MainWindowFixture f;
        analysed(f, 300, 5);
        TGraphTargets* layer = f.form->GraphTargets;
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("marked.png"));
        f.chooser->SaveAnswers = {png};
        // The marker's red, in a column of the picture's plot.
        const auto markerColumns = [](const QImage& image) {
            int columns = 0;
            for (int x = 0; x < image.width(); ++x) {
                int red = 0;
                for (int y = 0; y < image.height(); ++y)
                    red += image.pixelColor(x, y) == QColor(200, 0, 0) ? 1 : 0;
                columns += red > image.height() / 3 ? 1 : 0;
            }
            return columns;
        };
        withGraphShown(f, {}, [&](TGraph& g, TGraphTargets&) {
            // The mean lies among the totals, so the marker falls within the axis and is drawn as
            // a line.
            const double cost = f.form->State().Result.Mean;
            layer->SetMarker(cost);
            layer->CopyGraphAction->trigger();
            const QImage copied = QGuiApplication::clipboard()->image();
            QVERIFY(copied != RenderGraphImage(f.form->State().Result, true));
            QVERIFY(markerColumns(copied) >= 1);
            // The counter-check: a rendering without marks has no such column, so the one found in
            // the copy is the marker and not part of the graph.
            QCOMPARE(markerColumns(RenderGraphImage(f.form->State().Result, true)), 0);
            layer->SaveGraphAction->trigger();
            // Its label is the window's readout.
            QCOMPARE(layer->PictureMarks().MarkerLabel, layer->ReadoutFor(cost));
            Q_UNUSED(g);
        });
        // Reads the file after the window has closed, when the layer's own marker is already gone;
        // the picture has kept it.
        QVERIFY(markerColumns(QImage(png)) >= 1);
    }

    void theGraphsContextMenuOpensFromTheKeyboard() {
        MainWindowFixture f;
        analysed(f, 300, 5);
        withGraphShown(f, {}, [&](TGraph& g, TGraphTargets&) {
            // Shift+F10, and the menu key as the focused button passes it on.
            for (const bool menuKey : {false, true}) {
                const QString keys = menuKey ? QStringLiteral("menu key") : QStringLiteral("Shift+F10");
                QStringList shown;
                // Queued before the keys are sent, because an open menu runs its own event loop
                // and would block this function. The timer fires inside that loop, notes the
                // captions and closes the menu. If no menu opens, the list stays empty and the
                // check below fails.
                QTimer::singleShot(0, [&] {
                    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                        for (const QAction* a : menu->actions())
                            shown << a->text();
                        menu->close();
                    }
                });
                if (menuKey) {
                    // The event starts at the widget with the focus, as a real menu key would, and
                    // has to travel up to the graph window. If nothing has the focus, the data
                    // entry button takes its place.
                    QWidget* focus = g.focusWidget() ? g.focusWidget() : g.btnDataEntry;
                    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                            focus->mapToGlobal(QPoint(2, 2)));
                    QApplication::sendEvent(focus, &event);
                } else {
                    QTest::keySequence(&g, QKeySequence(Qt::SHIFT | Qt::Key_F10));
                }
                for (const char* text :
                     {"&Target...", "C&lear Target", "&Copy Graph", "Sa&ve Graph As..."})
                    QVERIFY2(shown.contains(QString::fromLatin1(text)),
                             qPrintable(keys + ": " + shown.join(QLatin1Char('|'))));
            }
        });
    }

    void csvExports() {
        MainWindowFixture f;
        QTemporaryDir dir;
        QAction* items = menuAction(*f.form, "ExportItems1");
        QVERIFY(items);
        // Without items no file is asked for; the action just reports that there is nothing to
        // export.
        items->trigger();
        QCOMPARE(f.texts().last(), QString::fromLatin1(kNothingToExport));

        fakeRun(*f.form);
        f.chooser->SaveAnswers = {dir.filePath(QStringLiteral("items.csv"))};
        items->trigger();
        // A field with a comma or a quote is put in quotes and its inner quotes are doubled, so
        // Walls, "north" becomes "Walls, ""north""". Plain fields stay bare, and lines end in
        // \r\n.
        QCOMPARE(readAll(dir.filePath(QStringLiteral("items.csv"))),
                 QStringLiteral("Item,Description,Distribution,Likely Cost,Low Cost,High "
                                "Cost,Expected Cost,Sigma,Mu,Shift\r\n"
                                "1,\"Walls, \"\"north\"\"\",Triangular,600,500,800,633,0,0,0\r\n"
                                "2,Roof,Triangular,400,350,500,417,0,0,0\r\n"));

        const QString out = dir.filePath(QStringLiteral("results"));
        // One answer for each of the two exports, both naming the same folder, which does not
        // exist yet; the first export creates it.
        f.chooser->FolderAnswers = {out, out};
        // Budgets and seed go into State before the window opens. fakeRun skips the simulation, so
        // the seed for run.csv has to come from here.
        f.form->State().TargetBudgets = {1050};
        f.form->State().Run.RunSeed = 12;
        TStatsForm& stats = *f.form->StatsForm;
        const int before = static_cast<int>(f.texts().size());
        WithModal([&] { stats.exec(); },
                  [&](QWidget*) {
                      showTargets(stats);
                      stats.Targets->btnExport->click();
                      QCOMPARE(static_cast<int>(f.texts().size()), before); // no question yet
                      // The same folder again: exactly one more message is expected, the question
                      // before files are replaced.
                      stats.Targets->btnExport->click(); // the files exist now: asks
                      stats.btnDataEntry->click();
                  });
        QCOMPARE(static_cast<int>(f.texts().size()), before + 1);
        QVERIFY2(f.texts().last().contains(QStringLiteral("Replace the result files in it?")),
                 qPrintable(f.texts().last()));
        for (const char* name : {"items.csv", "histogram.csv", "cumulative.csv", "sensitivity.csv",
                                 "percentiles.csv", "budgets.csv", "totals.csv"})
            QVERIFY2(QFile::exists(out + "/" + name), name);
        // As in the copied text, shares are fractions: 50 of 100 totals give 0.5.
        QCOMPARE(readAll(out + "/budgets.csv"),
                 QStringLiteral("Budget,Probability Not Exceeded,Probability of "
                                "Overrun\r\n1050,0.5,0.5\r\n"));
        // A header and the four default levels make five lines, each with its own line end.
        QCOMPARE(readAll(out + "/percentiles.csv").count(QStringLiteral("\r\n")), 5);
        // run.csv names the run, as orv-cli's --csv set does (an unsaved estimate has no file).
        const QStringList run = readAll(out + "/run.csv").split(QStringLiteral("\r\n"));
        QCOMPARE(run.value(0), QStringLiteral("File,Seed,Iterations,Classes,Date,Version"));
        // The line starts with a comma because the file name is empty; then come seed 12, 100
        // iterations and 10 classes. The date changes from day to day, so just the parts before
        // and after it are checked.
        QVERIFY2(run.value(1).startsWith(QStringLiteral(",12,100,10,")), qPrintable(run.value(1)));
        QVERIFY2(run.value(1).endsWith(QLatin1Char(',') + QString::fromLatin1(kVersion)),
                 qPrintable(run.value(1)));
    }

    void printReportIsOneJob() {
        MainWindowFixture f;
        QAction* report = menuAction(*f.form, "PrintReport1");
        QVERIFY(report);
        QCOMPARE(report->text(), QStringLiteral("Print Repor&t..."));
        // The two refusals come in order: without items there is nothing to print, and with items
        // but no run there are no results.
        report->trigger();
        QCOMPARE(f.texts().last(), QString::fromLatin1(kNothingToPrint));
        LoadItems(*f.form, {MakeItem("Only", 100, 90, 120, DistributionType::Triangular, 103)});
        report->trigger();
        QCOMPARE(f.texts().last(), QString::fromLatin1(kNoResults));

        QTemporaryDir dir;
        auto c = std::make_unique<PdfChooser>();
        c->Path = dir.filePath(QStringLiteral("report.pdf"));
        // The form takes ownership of the chooser, so a plain pointer is kept to read its path
        // later; it is valid as long as the form holds that chooser.
        PdfChooser* pdf = c.get();
        f.form->SetChooser(std::move(c));
        // Drops the single item from the check above before analysed() loads its own three.
        f.form->State().Document.ItemCount = 0;
        analysed(f, 400, 31);
        const int messages = static_cast<int>(f.texts().size());
        report->trigger();
        // The report is printed without any message. This is checked before the possible skip, so
        // it holds even where the PDF cannot be read.
        QCOMPARE(static_cast<int>(f.texts().size()), messages);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is missing");
        QProcess p;
        // The final dash sends the text to standard output, and -layout keeps the columns in
        // place.
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), pdf->Path, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QStringList pages = QString::fromUtf8(p.readAllStandardOutput())
                                      .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        // The default levels give the Targets page; the Drivers page is always there.
        const char* headings[] = {"PROJECT COST DATA",         "MAIN STATISTICS",
                                  "SENSITIVITY ANALYSIS",      "CUMULATIVE PROBABILITIES",
                                  "TARGETS",                   "DRIVERS",
                                  "Overall Cost Distribution", "Cumulative Probability"};
        // One heading for each page, in printing order; an added or dropped page fails here,
        // before the pages are indexed.
        QCOMPARE(pages.size(), qsizetype(std::size(headings)));
        const QString note = QStringLiteral("Seed 31, 400 iterations");
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(pages[i].contains(QString::fromLatin1(headings[i])), headings[i]);
            // The first page lists the cost data, which does not depend on a run, so it must not
            // carry the note; the other seven must.
            QCOMPARE(pages[i].contains(note), i > 0);
            // The count runs over the whole report, which proves that the pages come from one job
            // and not from eight separate ones.
            QVERIFY2(pages[i].contains(QStringLiteral("Page %1 of 8").arg(i + 1)),
                     qPrintable(pages[i]));
        }
        // The Targets page holds the levels the page shows, with their shares.
        QVERIFY2(pages[4].contains(QStringLiteral("P80")), qPrintable(pages[4]));
        QVERIFY(pages[4].contains(QStringLiteral("Achieved")));
    }
};

QTEST_MAIN(TargetsTest)
#include "TargetsTest.moc"
