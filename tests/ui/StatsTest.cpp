/*
 * Checks the statistics window against a made-up run whose answers can be worked out by hand. The
 * helper loads two items and writes totals, analysis and sensitivity straight into the main form's
 * State, so no simulation runs. A TStatsForm built on that same State then has its texts, grid
 * rows, geometry and modal results compared. The State has to be filled before the window is
 * shown, and the pixel checks hold for the logical dpi that is set first.
 */
#include "UiTestSupport.h"

#include "ui/Stats.h"
#include "ui/TargetsPage.h"

#include "simulation/Analysis.h"
#include "simulation/Run.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

// Totals 1 .. 100 and one item whose likely cost is the SLC 50.5.
void workedExample(TMainForm& form) {
    // The likely costs add up to 50.5 + 0, midway between the totals 50 and 51, so no total equals
    // the sum. The all-zero item gives the sensitivity table a second row without changing any
    // sum.
    LoadItems(form, {MakeItem("Everything", 50.5, 40, 70, DistributionType::Triangular, 60),
                     MakeItem("Nothing", 0, 0, 0, DistributionType::Triangular, 0)});
    MainState& s = form.State();
    for (int k = 0; k < 100; ++k)
        s.Totals->SetTotal(k, k + 1);
    // Reads the 100 totals just written, so it has to follow the loop. HasResult is set last, once
    // s.Result is complete.
    AnalyzeResults(*s.Totals, 100, 10, s.Result);
    s.Result.Sensitivity = BuildSensitivity(s.Document);
    s.HasResult = true;
}

// QTableWidget::item() returns null for a cell that was never filled; the empty text then fails a
// comparison instead of crashing the test.
QString cell(QTableWidget* g, int row, int column) {
    auto* item = g->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

class StatsTest : public QObject {
    Q_OBJECT
private slots:
    // The expected strings include the padding, so a changed field width fails just like a wrong
    // figure.
    void workedExampleThroughToTheTexts() {
        MainWindowFixture f;
        workedExample(*f.form);
        TStatsForm stats(f.form->State(), f.form->Messages(), f.form->Help());
        stats.SetLogicalDpi(96);
        stats.show();
        QCOMPARE(stats.windowTitle(), QStringLiteral("Simulation Statistics Report"));
        QCOMPARE(stats.size(), QSize(632, 453));
        QCOMPARE(stats.lblMedianValue->text(), QStringLiteral("        51"));
        QCOMPARE(stats.lblMeanValue->text(), QStringLiteral("        51")); // 50.5 rounds up
        QCOMPARE(stats.lblLowestValue->text(), QStringLiteral("         1"));
        QCOMPARE(stats.lblHighestValue->text(), QStringLiteral("       100"));
        QCOMPARE(stats.lblItersValue->text(), QStringLiteral("       100"));
        QCOMPARE(stats.lblStdDevValue->text(), QStringLiteral("        29"));
        QCOMPARE(stats.lblSLCValue->text(), QStringLiteral("        51"));
        // 50 of the 100 totals, 1 to 50, lie below 50.5.
        QCOMPARE(stats.lblProbValue->text(), QStringLiteral("50.00 %"));
        // Each contingency is the total at that level less the SLC: 100 - 50.5 = 49.5 shows as 50,
        // 99 - 50.5 = 48.5 as 49, and 80 - 50.5 = 29.5 as 30.
        const char* values[5] = {"        50", "        49", "        45", "        40",
                                 "        30"};
        // The shares come from the unrounded differences: 49.5 / 50.5 is 98.02 %, while the
        // displayed 50 over 50.5 would give 99.01 %.
        const char* percents[5] = {"98.02 %", "96.04 %", "88.12 %", "78.22 %", "58.42 %"};
        for (std::size_t i = 0; i < 5; ++i) {
            QCOMPARE(stats.lblContValue[i]->text(), QString::fromLatin1(values[i]));
            QCOMPARE(stats.lblContPercent[i]->text(), QString::fromLatin1(percents[i]));
        }
        QCOMPARE(stats.lblPrecisionLine2->text(),
                 QStringLiteral("is within  14.7246% of the true mean"));
        // The State carries the same precision text that the label shows, without the surrounding
        // sentence.
        QCOMPARE(QString::fromStdString(f.form->State().Figures.MeanPrecisionText),
                 QStringLiteral("14.7246"));
        QCOMPARE(stats.lblSkewnessText->text(), QStringLiteral("ie approximately symmetrical "));
        QCOMPARE(stats.lblKurtosisText->text(), QStringLiteral("ie flatter than normal curve"));

        // The grids: ranks right-aligned in four, the cumulative rows in steps.
        QCOMPARE(stats.sgSensitivity->rowCount(), 2);
        QCOMPARE(cell(stats.sgSensitivity, 0, 0), QStringLiteral("   1"));
        QCOMPARE(cell(stats.sgSensitivity, 0, 1), QStringLiteral("Everything"));
        // Expected less likely cost, 60 - 50.5 = 9.5, rounded to 10 and padded on the left.
        QCOMPARE(cell(stats.sgSensitivity, 0, 2), QStringLiteral("             10"));
        QCOMPARE(stats.sgSensitivity->columnWidth(1), 260);
        // Steps of one percent with both ends included, 0 to 100, make 101 rows.
        QCOMPARE(stats.sgCumProb->rowCount(), 101);
        QCOMPARE(cell(stats.sgCumProb, 0, 0), QStringLiteral("       0 %"));
        QCOMPARE(cell(stats.sgCumProb, 100, 0), QStringLiteral("     100 %"));
        QCOMPARE(cell(stats.sgCumProb, 0, 1).trimmed(), QStringLiteral("1"));
        QCOMPARE(cell(stats.sgCumProb, 100, 1).trimmed(), QStringLiteral("100"));
        // Steps of five give 100 / 5 + 1 = 21 rows, so row 1 is now 5 % and row 20 is 100 %.
        stats.rbFivePercent->click();
        QCOMPARE(stats.sgCumProb->rowCount(), 21);
        QCOMPARE(cell(stats.sgCumProb, 20, 0), QStringLiteral("     100 %"));
        QCOMPARE(cell(stats.sgCumProb, 1, 0), QStringLiteral("       5 %"));
    }

    void theWindowGrowsItsTablesAndComesBackToItsDesign() {
        MainWindowFixture f;
        workedExample(*f.form);
        TStatsForm stats(f.form->State(), f.form->Messages(), f.form->Help());
        stats.SetLogicalDpi(96);
        stats.show();
        QCOMPARE(stats.minimumSize(), TStatsForm::kDesignedSize);
        QVERIFY(stats.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QWidget* pages[] = {stats.sgSensitivity, stats.sgCumProb, stats.TabSet1, stats.btnHelp,
                            stats.btnGraph};
        // Geometries at the designed size, in the order of pages; the checks below use the same
        // indexes.
        std::vector<QRect> designed;
        for (QWidget* w : pages)
            designed.push_back(w->geometry());
        const int column = stats.sgSensitivity->columnWidth(1);
        QWidget* budgets = stats.Targets->sgBudgets->parentWidget();
        QWidget* levels = stats.Targets->sgPercentiles->parentWidget();
        const QRect budgetsBox = budgets->geometry(), levelsBox = levels->geometry();
        // The width is even, so the two Targets tables can take exactly half each: 268 / 2 = 134.
        const QSize extra(268, 247);
        stats.resize(TStatsForm::kDesignedSize + extra);
        QCoreApplication::processEvents();
        // The tables take the room; the tabs and the buttons keep to the bottom.
        QCOMPARE(stats.sgSensitivity->geometry(),
                 designed[0].adjusted(0, 0, extra.width(), extra.height()));
        QCOMPARE(stats.sgCumProb->geometry(),
                 designed[1].adjusted(0, 0, extra.width(), extra.height()));
        QCOMPARE(stats.TabSet1->geometry(),
                 designed[2].translated(0, extra.height()).adjusted(0, 0, extra.width(), 0));
        QCOMPARE(stats.btnHelp->geometry(), designed[3].translated(0, extra.height()));
        QCOMPARE(stats.btnGraph->geometry(), designed[4].translated(0, extra.height()));
        // The description column takes the whole extra width; the other columns keep theirs.
        QCOMPARE(stats.sgSensitivity->columnWidth(1), column + extra.width());
        // The two Targets tables share the extra width.
        QCOMPARE(budgets->geometry(), budgetsBox.adjusted(0, 0, 134, extra.height()));
        // The right-hand table moves by the 134 its neighbour gained and grows by another 134.
        QCOMPARE(levels->geometry(), levelsBox.translated(134, 0).adjusted(0, 0, 134, extra.height()));
        // Going back must restore the exact rectangles, so rounding may not add up over repeated
        // resizing.
        stats.resize(TStatsForm::kDesignedSize);
        QCoreApplication::processEvents();
        for (std::size_t i = 0; i < std::size(pages); ++i)
            QCOMPARE(pages[i]->geometry(), designed[i]);
        QCOMPARE(stats.sgSensitivity->columnWidth(1), column);
        QCOMPARE(budgets->geometry(), budgetsBox);
    }

    // One form object is opened three times, because the chosen tab and interval have to outlive
    // each exec().
    void tabAndIntervalAreKeptAndResultsAreModal() {
        MainWindowFixture f;
        workedExample(*f.form);
        TStatsForm stats(f.form->State(), f.form->Messages(), f.form->Help());
        stats.SetLogicalDpi(120);
        int result = 0;
        WithModal([&] { result = stats.exec(); },
                  [&](QWidget*) {
                      // Column widths scale with the dpi: 260 at 96 dpi becomes 260 * 120 / 96 =
                      // 325.
                      QCOMPARE(stats.sgSensitivity->columnWidth(1), 325);
                      QCOMPARE(stats.sgCumProb->columnWidth(1), 204);
                      stats.TabSet1->setCurrentIndex(2);
                      QCOMPARE(stats.Notebook1->currentIndex(), 2);
                      stats.rbFivePercent->click();
                      stats.btnGraph->click();
                  });
        QCOMPARE(result, TStatsForm::kGraphs);
        WithModal([&] { result = stats.exec(); },
                  [&](QWidget*) {
                      QCOMPARE(stats.TabSet1->currentIndex(), 2);
                      QCOMPARE(stats.Notebook1->currentIndex(), 2);
                      QCOMPARE(stats.sgCumProb->rowCount(), 21);
                      stats.btnDataEntry->click();
                  });
        QCOMPARE(result, TStatsForm::kDataEntry);
        // Closing the window without a button counts as going back to data entry.
        WithModal([&] { result = stats.exec(); }, [&](QWidget*) { stats.close(); });
        QCOMPARE(result, TStatsForm::kDataEntry);
    }
};

// The Q_OBJECT class lives in this .cpp, so its generated .moc has to be included after the class.
QTEST_MAIN(StatsTest)
#include "StatsTest.moc"
