/*
 * Tests how the analysis runs of a session are kept, chosen and shown against each other. Runs are
 * made through the main form with a set seed and iteration count, and land in the session list of
 * the form's state. Runs are then chosen, through the runs dialog or directly, and the choice is
 * checked where it shows: the graph window, the printed page and the table on the Targets page.
 * Drawings are checked by counting pixels in a run's overlay colour, the table by recomputing its
 * values from the stored totals.
 */
#include "UiTestSupport.h"

#include "ui/ComparedTargets.h"
#include "ui/GraphTargets.h"
#include "ui/RunsCompared.h"
#include "ui/SessionRuns.h"
#include "ui/ShowGraf.h"
#include "ui/Stats.h"
#include "ui/SystemSeparators.h"
#include "ui/TargetsPage.h"

#include "charts/DrawOverlay.h"
#include "printing/GraphPrintout.h"
#include "simulation/Targets.h"

#include <QAction>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTabBar>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

// The last argument is the mean of the three costs before it, as for a triangular distribution:
// (1000 + 800 + 1500) / 3 = 1100, and for Concrete 6400 / 3, cut to 2133.
void loadThree(TMainForm& form) {
    LoadItems(form, {MakeItem("Earthworks", 1000, 800, 1500, DistributionType::Triangular, 1100),
                     MakeItem("Concrete", 2000, 1800, 2600, DistributionType::Triangular, 2133),
                     MakeItem("Steel", 500, 450, 700, DistributionType::Triangular, 550)});
}

// Sets the iterations and the seed directly in the state, without the dialogs, then analyzes. The
// generator is seeded before each run, so the same seed and items draw the same numbers again.
// btnAnalyzeClick returns when the run is over, so the result can be checked at once. A failed
// QVERIFY leaves this helper only.
void runWith(MainWindowFixture& f, std::int32_t seed, std::uint16_t iterations) {
    f.form->State().Settings.Iterations = iterations;
    SetSeed(f.form->State().Generator, seed);
    f.form->btnAnalyzeClick();
    QVERIFY(f.form->State().HasResult);
}

// Counts exact matches, each true comparison adding 1. Pixels blended at the edge of a line do not
// count, which is why the tests ask for more than 40 and not for an exact number.
int countColour(const QImage& image, const QColor& c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == c;
    return n;
}

// Looks the action up by its object name; the result is null when the graph window has none.
QAction* compareAction(TGraph& g) {
    return g.findChild<QAction*>(QStringLiteral("CompareRunsAction"));
}

} // namespace

// Each test builds its own MainWindowFixture, so each starts from a new form and makes the runs it
// needs.
class RunsComparedTest : public QObject {
    Q_OBJECT
private slots:
    void theSessionKeepsEightRunsTheOldestGoingFirst() {
        MainWindowFixture f;
        loadThree(*f.form);
        // Seeds 100 to 109 make ten runs. With room for eight, 100 and 101 drop out, so index 0
        // holds seed 102 and index 7 holds seed 109.
        for (int k = 0; k < 10; ++k)
            runWith(f, 100 + k, 200);
        const SessionRuns& runs = f.form->State().Run.Session;
        QCOMPARE(runs.Count(), SessionRuns::kMaxRuns);
        QVERIFY2(runs.At(0).Name.contains(QStringLiteral("seed 102")), qPrintable(runs.At(0).Name));
        QVERIFY(runs.At(7).Name.contains(QStringLiteral("seed 109")));
        QVERIFY(runs.At(7).Name.contains(QStringLiteral("200 iterations")));
        // The name begins with Untitled because the estimate was loaded without a file.
        QVERIFY(runs.At(7).Name.startsWith(QStringLiteral("Untitled ")));
        // Each keeps its own totals: the last one's are the store's.
        const MainState& s = f.form->State();
        for (int k = 0; k < 200; ++k)
            QCOMPARE(runs.At(7).Totals->GetTotal(k), s.Totals->GetTotal(k));
        // Seeds 108 and 109 draw different numbers. Equal means would point to entries that share
        // one result.
        QVERIFY(runs.At(6).Result.Mean != runs.At(7).Result.Mean);
    }

    // Follows three chosen runs through the graph window, the printout and the Targets page, and
    // then back to the view without a comparison.
    void chosenRunsAreOverlaidAndGetTargetsColumns() {
        MainWindowFixture f;
        loadThree(*f.form);
        // All three runs use seed 1, so they differ through the edits to the items and not through
        // the draws.
        runWith(f, 1, 2000);
        f.form->State().Document.ItemTable[1].HighCost = 3600; // a revised estimate
        // The expected cost follows the new high cost: (2000 + 1800 + 3600) / 3 = 2466.67.
        f.form->State().Document.ItemTable[1].ExpectedCost = 2466.6666666667;
        runWith(f, 1, 2000);
        f.form->State().Document.ItemTable[0].LikelyCost = 1300;
        runWith(f, 1, 2000);
        MainState& s = f.form->State();
        TGraph& g = *f.form->Graph;
        // Checked here because the lambdas below use the pointer without a test of their own.
        QVERIFY(compareAction(g));

        // Choose all three and rename the first in the dialog.
        WithModal([&] { compareAction(g)->trigger(); },
                  [&](QWidget* w) {
                      // The cast gives null if some other window came up. The QVERIFY then returns
                      // from the lambda, not from the test.
                      auto* form = qobject_cast<TRunsForm*>(w);
                      QVERIFY(form);
                      QCOMPARE(form->lbRuns->count(), 3);
                      for (int i = 0; i < 3; ++i)
                          form->lbRuns->item(i)->setCheckState(Qt::Checked);
                      // The new name is typed into the list item; the session takes it over when
                      // OK is handled, as the check on At(0) shows.
                      form->lbRuns->item(0)->setText(QStringLiteral("Stage C"));
                      form->btnOKClick();
                  });
        QCOMPARE(s.Run.Session.ChosenCount(), 3);
        QCOMPARE(s.Run.Session.At(0).Name, QStringLiteral("Stage C"));

        // The graph window overlays them: the second and third in their colours.
        QImage shot;
        // exec blocks until the window closes, so the window has to be examined, and closed with
        // done, from the second lambda.
        WithModal([&] { g.exec(); },
                  [&](QWidget*) {
                      const QImage histograms = g.grab().toImage(); // paints the histograms
                      QVERIFY(countColour(histograms, OverlayColour(1)) > 40);
                      // Saves pictures for a person to look at when the variable names a
                      // directory. The checks are the same without it.
                      if (const QString dir = qEnvironmentVariable("ORV_SCREENS"); !dir.isEmpty())
                          histograms.save(dir + QStringLiteral("/runs-overlay-histograms.png"));
                      g.btnSwap->click(); // the S curves
                      // Kept in a variable outside the lambda, because the S curves are checked
                      // after the window has closed.
                      shot = g.grab().toImage();
                      g.done(0);
                  });
        QVERIFY(countColour(shot, OverlayColour(1)) > 40);
        QVERIFY(countColour(shot, OverlayColour(2)) > 40);
        // One scale over all three.
        double highest = 0;
        for (int i = 0; i < 3; ++i)
            highest = std::max(highest, s.Run.Session.At(i).Result.HighestTotal);
        // The axis has to reach the highest total of all three runs, not only of the current one,
        // or a curve would be cut off.
        QVERIFY(g.Graph().Scale.XEnd >= highest);
        QVERIFY(countColour(GraphPictureOf(g, s), OverlayColour(2)) > 40);
        // The printout draws the overlay too.
        QImage sheet(850, 1100, QImage::Format_RGB32);
        // The pixels of a new QImage are uninitialised, so the sheet is filled before anything is
        // drawn or counted.
        sheet.fill(Qt::white);
        {
            // The inner block ends the painter before the sheet is read; an image should not be
            // examined while a painter is still active on it.
            QPainter painter(&sheet);
            DrawGraphPage(painter, g.Graph(), s.Run.Result, *s.Run.Totals, s.Doc.Data(),
                          CurrentPrintContext(s.Doc.Heading(), Separators{}),
                          s.Run.Session.ChosenOverlay());
        }
        QVERIFY(countColour(sheet, OverlayColour(1)) > 40);
        QVERIFY(countColour(sheet, OverlayColour(2)) > 40);
        if (const QString dir = qEnvironmentVariable("ORV_SCREENS"); !dir.isEmpty())
            shot.save(dir + QStringLiteral("/runs-overlay.png"));

        // The Targets page: a column per run and one per difference to the first.
        TStatsForm& stats = *f.form->StatsForm;
        stats.show();
        stats.TabSet1->setCurrentIndex(3);
        TComparedTargets* table = stats.Targets->sgCompared;
        QVERIFY(table->isVisible());
        // One column of labels, three runs and two differences to the first run: labels in 0, runs
        // in 1 to 3, differences in 4 and 5.
        QCOMPARE(table->columnCount(), 1 + 3 + 2);
        // The row is found by its label, so the test does not depend on the order of the rows. If
        // the label is missing, -1 remains and the check below fails.
        int p80 = -1;
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0)->text() == QStringLiteral("P80 Cost"))
                p80 = r;
        QVERIFY(p80 >= 0);
        // Run i stands in column 1 + i. The expected text is computed from that run's own totals
        // and formatted with the system's separators, so a column filled from another run would
        // show.
        for (int i = 0; i < 3; ++i) {
            const SessionRun& run = s.Run.Session.At(i);
            QCOMPARE(
                table->item(p80, 1 + i)->text(),
                QString::fromStdString(ComparedValueText(
                    ComparedKind::Cost, CostAtConfidence(*run.Totals, run.Result.IterationsRun, 80),
                    SystemSeparators())));
        }
        // The first two differ only in one item's high cost: the second costs more.
        QVERIFY(table->item(p80, 4)->text().startsWith(QLatin1Char('+')));
        if (const QString dir = qEnvironmentVariable("ORV_SCREENS"); !dir.isEmpty())
            stats.grab().save(dir + QStringLiteral("/runs-targets.png"));
        stats.hide();

        // Fewer than two chosen: the single run and the page's own tables again.
        WithModal([&] { compareAction(g)->trigger(); },
                  [&](QWidget* w) {
                      auto* form = qobject_cast<TRunsForm*>(w);
                      // Clearing the ticks changes nothing in the session until OK is handled.
                      form->btnClear->click();
                      form->btnOKClick();
                  });
        QCOMPARE(s.Run.Session.ChosenCount(), 0);
        stats.show();
        stats.TabSet1->setCurrentIndex(3);
        QVERIFY(!table->isVisible());
        stats.hide();
    }

    // Same seed, items and iterations give the same totals, so both value columns must agree in
    // every row.
    void aRunComparedWithItselfShowsNoDifference() {
        MainWindowFixture f;
        loadThree(*f.form);
        runWith(f, 7, 1000);
        runWith(f, 7, 1000);
        MainState& s = f.form->State();
        // Chosen directly in the session, without the dialog, before the stats window is shown.
        s.Run.Session.Choose(0, true);
        s.Run.Session.Choose(1, true);
        TStatsForm& stats = *f.form->StatsForm;
        stats.show();
        stats.TabSet1->setCurrentIndex(3);
        TComparedTargets* table = stats.Targets->sgCompared;
        QVERIFY(table->isVisible());
        // One column of labels, two runs and one difference: 1 + 2 + 1.
        QCOMPARE(table->columnCount(), 4);
        for (int r = 0; r < table->rowCount(); ++r) {
            QCOMPARE(table->item(r, 1)->text(), table->item(r, 2)->text());
            // A difference of zero carries no sign, so its text begins with the digit; a '+' or
            // '-' in front would fail.
            QVERIFY2(table->item(r, 3)->text().startsWith(QLatin1Char('0')),
                     qPrintable(table->item(r, 0)->text() + ": " + table->item(r, 3)->text()));
        }
        stats.hide();
    }
};

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(RunsComparedTest)
#include "RunsComparedTest.moc"
