/*
 * Checks TStatsForm, the statistics window, against totals simple enough to work out by hand.
 * workedExample() writes a known run straight into the MainState of a MainWindowFixture, with no
 * simulation, and each test then builds its own TStatsForm over that state and reads back labels
 * and grid cells. One test shows the window without blocking and compares texts; the other runs it
 * modally several times to see what exec() returns and what stays as it was between runs.
 */
#include "UiTestSupport.h"

#include "ui/Stats.h"

#include "simulation/Analysis.h"
#include "simulation/Run.h"

#include <QLabel>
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
    LoadItems(form, {MakeItem("Everything", 50.5, 40, 70, DistributionType::Triangular, 60),
                     MakeItem("Nothing", 0, 0, 0, DistributionType::Triangular, 0)});
    MainState& s = form.State();
    for (int k = 0; k < 100; ++k)
        s.Totals->SetTotal(k, k + 1);
    // The order follows the data: totals are written before they are analysed, the items are
    // loaded before BuildSensitivity reads the document, and HasResult is set once Result is
    // filled.
    AnalyzeResults(*s.Totals, 100, 10, s.Result);
    s.Result.Sensitivity = BuildSensitivity(s.Document);
    s.HasResult = true;
}

// Yields an empty string for a cell without an item, so a missing cell shows up as a failed text
// comparison and not as a null dereference.
QString cell(QTableWidget* g, int row, int column) {
    auto* item = g->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

class StatsTest : public QObject {
    Q_OBJECT
private slots:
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
        // Fifty of the hundred totals, 1 to 50, lie below the SLC 50.5.
        QCOMPARE(stats.lblProbValue->text(), QStringLiteral("50.00 %"));
        // Each percentage is the unrounded amount over the mean 50.5: 49.5 / 50.5 = 98.02 % while
        // the amount prints as 50, and 29.5 / 50.5 = 58.42 % while it prints as 30. The printed 50
        // would give 99.01 %.
        const char* values[5] = {"        50", "        49", "        45", "        40",
                                 "        30"};
        const char* percents[5] = {"98.02 %", "96.04 %", "88.12 %", "78.22 %", "58.42 %"};
        for (std::size_t i = 0; i < 5; ++i) {
            QCOMPARE(stats.lblContValue[i]->text(), QString::fromLatin1(values[i]));
            QCOMPARE(stats.lblContPercent[i]->text(), QString::fromLatin1(percents[i]));
        }
        QCOMPARE(stats.lblPrecisionLine2->text(),
                 QStringLiteral("is within  14.7246% of the true mean"));
        QCOMPARE(QString::fromStdString(f.form->State().Figures.MeanPrecisionText),
                 QStringLiteral("14.7246"));
        QCOMPARE(stats.lblSkewnessText->text(), QStringLiteral("ie approximately symmetrical "));
        QCOMPARE(stats.lblKurtosisText->text(), QStringLiteral("ie flatter than normal curve"));

        // The grids: ranks right-aligned in four, the cumulative rows in steps.
        QCOMPARE(stats.sgSensitivity->rowCount(), 2);
        QCOMPARE(cell(stats.sgSensitivity, 0, 0), QStringLiteral("   1"));
        QCOMPARE(cell(stats.sgSensitivity, 0, 1), QStringLiteral("Everything"));
        // Expected cost less likely cost, 60 - 50.5 = 9.5, rounded up.
        QCOMPARE(cell(stats.sgSensitivity, 0, 2), QStringLiteral("             10"));
        QCOMPARE(stats.sgSensitivity->columnWidth(1), 260);
        QCOMPARE(stats.sgCumProb->rowCount(), 101);
        QCOMPARE(cell(stats.sgCumProb, 0, 0), QStringLiteral("       0 %"));
        QCOMPARE(cell(stats.sgCumProb, 100, 0), QStringLiteral("     100 %"));
        QCOMPARE(cell(stats.sgCumProb, 0, 1).trimmed(), QStringLiteral("1"));
        QCOMPARE(cell(stats.sgCumProb, 100, 1).trimmed(), QStringLiteral("100"));
        // Steps of five give 100 / 5 + 1 = 21 rows, both ends included.
        stats.rbFivePercent->click();
        QCOMPARE(stats.sgCumProb->rowCount(), 21);
        QCOMPARE(cell(stats.sgCumProb, 20, 0), QStringLiteral("     100 %"));
        QCOMPARE(cell(stats.sgCumProb, 1, 0), QStringLiteral("       5 %"));
    }

    void tabAndIntervalAreKeptAndResultsAreModal() {
        MainWindowFixture f;
        workedExample(*f.form);
        TStatsForm stats(f.form->State(), f.form->Messages(), f.form->Help());
        stats.SetLogicalDpi(120);
        int result = 0;
        WithModal([&] { result = stats.exec(); },
                  [&](QWidget*) {
                      // The 260 pixels at 96 dpi grow by 120 / 96 to 325.
                      QCOMPARE(stats.sgSensitivity->columnWidth(1), 325);
                      QCOMPARE(stats.sgCumProb->columnWidth(1), 204);
                      stats.TabSet1->setCurrentIndex(2);
                      QCOMPARE(stats.Notebook1->currentIndex(), 2);
                      stats.rbFivePercent->click();
                      stats.btnGraph->click();
                  });
        QCOMPARE(result, TStatsForm::kGraphs);
        // The same window object runs again without being set up anew, so tab, page and interval
        // must have survived the first exec().
        WithModal([&] { result = stats.exec(); },
                  [&](QWidget*) {
                      QCOMPARE(stats.TabSet1->currentIndex(), 2);
                      QCOMPARE(stats.Notebook1->currentIndex(), 2);
                      QCOMPARE(stats.sgCumProb->rowCount(), 21);
                      stats.btnDataEntry->click();
                  });
        QCOMPARE(result, TStatsForm::kDataEntry);
        // Closing the window directly returns the same code as btnDataEntry.
        WithModal([&] { result = stats.exec(); }, [&](QWidget*) { stats.close(); });
        QCOMPARE(result, TStatsForm::kDataEntry);
    }
};

QTEST_MAIN(StatsTest)
#include "StatsTest.moc"
