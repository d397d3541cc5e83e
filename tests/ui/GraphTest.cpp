/*
 * Runs small simulations through the main window and checks the result windows: what the graph
 * shows, how it swaps between histogram and cumulative curve, where the buttons lead and how the
 * layout follows a resize. A result must exist before the graph window is opened, so the tests
 * press Analyze first and then run the window modally, with a second function acting on it while
 * it is open. Plot values are read after a paint, because they describe what was last drawn. One
 * further test writes pictures on request and checks no contents.
 */
#include "UiTestSupport.h"

#include "../printing/RecordingDevice.h"

#include "ui/EditForm.h"
#include "ui/Heading.h"
#include "ui/RskAbout.h"
#include "ui/SettingDialog.h"
#include "ui/ShowGraf.h"
#include "ui/Simulate.h"
#include "ui/Stats.h"

#include "charts/GraphScale.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {
// Leaves the form with a finished result and no window open. Tests that want the graph then call
// exec() on it themselves.
void analysed(MainWindowFixture& f, int iterations) {
    LoadItems(*f.form, {MakeItem("Earthworks", 1000, 800, 1500, DistributionType::Triangular, 1100),
                        MakeItem("Concrete", 2000, 1800, 2600, DistributionType::Triangular, 2133),
                        MakeItem("Steel", 500, 450, 700, DistributionType::Triangular, 550)});
    f.form->State().Settings.Iterations = static_cast<std::uint16_t>(iterations);
    // An empty hand-over keeps Analyze from going on to the graph window, which is modal and would
    // block this call until someone closed it.
    f.form->SimulForm->SetResultsHandOver({});
    f.form->btnAnalyzeClick();
    QVERIFY(f.form->State().HasResult);
}
} // namespace

class GraphTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the window as first opened and again after one swap. Title, tooltip and vertical
    // scale must change together with the picture.
    void showsTheHistogramFirstAndSwaps() {
        MainWindowFixture f;
        analysed(f, 500);
        TGraph& g = *f.form->Graph;
        WithModal([&] { g.exec(); },
                  [&](QWidget* w) {
                      QCOMPARE(w, &g);
                      QCOMPARE(g.windowTitle(), QStringLiteral("Simulation Results"));
                      QCOMPARE(g.size(), QSize(632, 453));
                      g.grab(); // paints it
                      QVERIFY(g.ShowingHistogram());
                      QCOMPARE(g.lblGraphTitle->text(),
                               QStringLiteral("Overall  Cost  Distribution"));
                      // The tooltip names the view a click would bring, not the one on screen, so
                      // it is the opposite of the title in both halves of the test.
                      QCOMPARE(g.btnSwap->toolTip(), QStringLiteral("Show \"S\" Curve"));
                      // The count is right-aligned in ten characters: seven spaces and the three
                      // digits of 500.
                      QCOMPARE(g.lblItersValue->text(), QStringLiteral("       500"));
                      QVERIFY(g.Graph().Scale.XIntervals >= 1);
                      // The low values of the items add up to 3050 and the high ones to 4800, so
                      // the costs are captioned in thousands.
                      QCOMPARE(g.Graph().UnitCaption, std::string("  (thousands)"));
                      g.btnSwap->click();
                      g.grab();
                      QVERIFY(!g.ShowingHistogram());
                      QCOMPARE(g.lblGraphTitle->text(), QStringLiteral("Cumulative Probability"));
                      QCOMPARE(g.btnSwap->toolTip(), QStringLiteral("Show Histogram"));
                      // The cumulative curve is drawn in percent, so its axis ends at exactly 100
                      // whatever the sample was.
                      QCOMPARE(g.Graph().Scale.YMax, 100.0);
                      g.btnDataEntry->click();
                  });
        QVERIFY(!g.isVisible());
    }

    // The statistics window is opened from inside the graph window, and its closing button decides
    // whether the graph stays or closes as well.
    void statisticsResultsDecideWhereTheUserGoes() {
        MainWindowFixture f;
        analysed(f, 200);
        TGraph& g = *f.form->Graph;
        // Starts at a value exec() is not expected to return, so the final check for 1 shows that
        // the call came back with a result of its own.
        int graphResult = -1;
        WithModal([&] { graphResult = g.exec(); },
                  [&](QWidget*) {
                      // Changes to the curve first. Otherwise the histogram seen after the return
                      // from the statistics would prove nothing.
                      g.btnSwap->click();
                      // Statistics, then Graphs: the graph window stays and shows the histogram.
                      WithModal([&] { g.btnStatisticsClick(); },
                                [&](QWidget* w) {
                                    QCOMPARE(w, f.form->StatsForm);
                                    f.form->StatsForm->btnGraph->click();
                                });
                      QVERIFY(g.isVisible());
                      QVERIFY(g.ShowingHistogram());
                      // Statistics, then Data Entry: both close.
                      WithModal([&] { g.btnStatisticsClick(); },
                                [&](QWidget*) { f.form->StatsForm->btnDataEntry->click(); });
                  });
        QCOMPARE(graphResult, 1);
        QVERIFY(!g.isVisible());
    }

    // Keeps the hand-over that analysed() removes, so one press of Analyze must run the
    // simulation, hide its window and open the graph.
    void analyzeHandsOverToTheGraphWindow() {
        MainWindowFixture f(true);
        LoadItems(*f.form, {MakeItem("a", 100, 80, 150, DistributionType::Triangular, 110)});
        f.form->State().Settings.Iterations = 100;
        bool sawGraph = false;
        // btnAnalyzeClick does not return while the graph window is open, so the click that closes
        // it has to come from a timer running in the window's own event loop.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            // The simulation window may be the active one at first, so the timer keeps looking
            // until the graph is on top.
            if (QApplication::activeModalWidget() == f.form->Graph) {
                sawGraph = true;
                f.form->Graph->btnDataEntry->click();
            }
        });
        poll.start(20);
        f.form->btnAnalyzeClick();
        QVERIFY(sawGraph);
        QVERIFY(!f.form->SimulForm->isVisible());
        QVERIFY(!f.form->Graph->isVisible());
    }

    // Every text of the window, the last cost label included, lies wholly
    // inside it, read back from what the window draws.
    void axisLabelsStayInsideTheWindow() {
        // Costs in the billions and in the hundreds of trillions, chosen so that the axis has to
        // label very large amounts.
        const std::vector<CostItem> estimates[] = {
            {MakeItem("Tunnel", 4.5e9, 4.0e9, 5.5e9, DistributionType::Triangular, 4.6667e9),
             MakeItem("Roads", 1.0e8, 0.9e8, 1.3e8, DistributionType::Triangular, 1.0667e8)},
            {MakeItem("Dam", 1.5e14, 1.0e14, 2.1e14, DistributionType::Triangular, 1.5333e14)}};
        for (const auto& items : estimates) {
            MainWindowFixture f;
            LoadItems(*f.form, items);
            f.form->State().Settings.Iterations = 500;
            f.form->btnAnalyzeClick();
            QVERIFY(f.form->State().HasResult);
            TGraph& g = *f.form->Graph;
            WithModal([&] { g.exec(); },
                      [&](QWidget*) {
                          // Pass 0 looks at the histogram and pass 1 at the curve; the click at
                          // the end of the loop changes between them.
                          for (int kind = 0; kind < 2; ++kind) {
                              // A paint device of the window's size that keeps the texts drawn on
                              // it with their positions, so the test can measure labels instead of
                              // comparing pixels.
                              orv::test::RecordingDevice drawn(g.width(), g.height(), 96);
                              g.render(&drawn);
                              // The last label belongs to the right end of the axis and is the
                              // likeliest to run over the edge. It is looked up by its text first,
                              // since a label left out altogether would pass the position checks.
                              const std::string last =
                                  CostAxisLabels(g.Graph().Scale,
                                                 f.form->State().Result.HighestTotal)
                                      .back();
                              QVERIFY2(drawn.Find(QString::fromStdString(last)), last.c_str());
                              for (const auto& t : drawn.Records().Texts) {
                                  QVERIFY2(drawn.Left(t) >= 0, qPrintable(t.Text));
                                  QVERIFY2(drawn.Right(t) <= 632, qPrintable(t.Text));
                              }
                              g.btnSwap->click();
                          }
                          g.btnDataEntry->click();
                      });
        }
    }

    // Growing from 632 x 453 to 1200 x 900 adds 568 in width and 447 in height. The plot takes up
    // both, while the controls keep their size or stretch along one side.
    void aLargerWindowGivesThePlotTheRoom() {
        MainWindowFixture f;
        analysed(f, 500);
        TGraph& g = *f.form->Graph;
        WithModal([&] { g.exec(); },
                  [&](QWidget*) {
                      g.grab();
                      // Copies of the designed layout, taken after a paint. They serve as the base
                      // for the shifted positions and again for the way back.
                      const orv::PlotArea designed = g.Graph().Plot;
                      const QRect swap = g.btnSwap->geometry();
                      const QRect title = g.lblGraphTitle->geometry();
                      const QRect panel = g.lblItersValue->parentWidget()->geometry();
                      QCOMPARE(g.minimumSize(), QSize(632, 453));
                      g.resize(1200, 900);
                      // Lets the resize be handled before the window is painted; the paint then
                      // works out the new plot area that is read next.
                      QApplication::processEvents();
                      g.grab();
                      const orv::PlotArea larger = g.Graph().Plot;
                      QCOMPARE(larger.Left, designed.Left);
                      QCOMPARE(larger.Top, designed.Top);
                      QCOMPARE(larger.Width, designed.Width + 568);
                      QCOMPARE(larger.Height, designed.Height + 447);
                      // The button follows the lower right corner, the title below keeps its place
                      // and widens by 568, and the panel with the count moves down without moving
                      // sideways.
                      QCOMPARE(g.btnSwap->geometry(), swap.translated(568, 447));
                      QCOMPARE(g.lblGraphTitle->geometry(), title.adjusted(0, 0, 568, 0));
                      QCOMPARE(g.lblItersValue->parentWidget()->geometry(),
                               panel.translated(0, 447));
                      // The buttons stay inside the window, under the plot.
                      QVERIFY(g.rect().contains(g.btnHelp->geometry()));
                      QVERIFY(g.btnSwap->geometry().top() > larger.Y2());
                      // Back at the designed size, the designed layout.
                      g.resize(632, 453);
                      QApplication::processEvents();
                      g.grab();
                      // Returning to the first size must give the first numbers again, so the
                      // layout cannot build up shifts from one resize to the next.
                      QCOMPARE(g.Graph().Plot.Width, designed.Width);
                      QCOMPARE(g.btnSwap->geometry(), swap);
                      g.btnDataEntry->click();
                  });
    }

    // Pictures of the result windows for a look by eye: ORV_SCREENS=dir.
    void pictures() {
        const QString dir = qEnvironmentVariable("ORV_SCREENS");
        // Without the variable the test is reported as skipped and writes nothing, so normal runs
        // leave no files.
        if (dir.isEmpty())
            QSKIP("set ORV_SCREENS to a directory to write the pictures");
        QDir().mkpath(dir);
        MainWindowFixture f;
        bool grabbed = false;
        f.form->SimulForm->SetProgressObserver([&](const RunProgress& p) {
            // Takes one picture halfway through the 5000 iterations. The flag prevents a second
            // save should the same count be reported again.
            if (!grabbed && p.Phase == RunPhase::Sampling && p.IterationsCompleted == 2500) {
                grabbed = true;
                f.form->SimulForm->grab().save(dir + QStringLiteral("/simulation.png"));
            }
        });
        analysed(f, 5000);
        // The result windows are drawn at two resolutions, with the value in the file name so that
        // the second pass does not overwrite the first.
        for (int dpi : {96, 120}) {
            f.form->SetLogicalDpi(dpi);
            TGraph& g = *f.form->Graph;
            WithModal([&] { g.exec(); },
                      [&](QWidget*) {
                          QApplication::processEvents();
                          g.grab().save(
                              QStringLiteral("%1/graph-histogram-%2.png").arg(dir).arg(dpi));
                          g.btnSwap->click();
                          QApplication::processEvents();
                          g.grab().save(QStringLiteral("%1/graph-scurve-%2.png").arg(dir).arg(dpi));
                          WithModal([&] { g.btnStatisticsClick(); },
                                    [&](QWidget*) {
                                        TStatsForm& s = *f.form->StatsForm;
                                        for (int tab = 0; tab < 3; ++tab) {
                                            s.TabSet1->setCurrentIndex(tab);
                                            QApplication::processEvents();
                                            s.grab().save(QStringLiteral("%1/stats-%2-%3.png")
                                                              .arg(dir)
                                                              .arg(tab)
                                                              .arg(dpi));
                                        }
                                        // Back to the first tab, so the next resolution starts
                                        // from the same state as this one.
                                        s.TabSet1->setCurrentIndex(0);
                                        s.btnDataEntry->click();
                                    });
                      });
        }
        // Taken after the loop, so the main window and the dialogs below appear at the last
        // resolution set, 120.
        f.form->grab().save(dir + QStringLiteral("/main.png"));
        const std::pair<QWidget*, const char*> dialogs[] = {{f.form->frmHead, "heading"},
                                                            {f.form->SeedForm, "seed"},
                                                            {f.form->editLine, "editor"},
                                                            {f.form->SetIterations, "iterations"},
                                                            {f.form->RiskAboutBox, "about"}};
        for (const auto& [w, name] : dialogs) {
            // Shown without exec(), so the call returns at once and the dialog can be painted,
            // saved and hidden without anyone closing it.
            w->show();
            QApplication::processEvents();
            w->grab().save(QStringLiteral("%1/%2.png").arg(dir, QString::fromLatin1(name)));
            w->hide();
        }
    }
};

QTEST_MAIN(GraphTest)
#include "GraphTest.moc"
