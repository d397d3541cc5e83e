// The windows in a German system locale: every number read and shown with
// the system's separators ('.' groups, ',' is the decimal separator).  This
// suite runs under de_DE.UTF-8 only.
#include "UiTestSupport.h"

#include "ui/ComparedTargets.h"
#include "ui/EditForm.h"
#include "ui/GraphTargets.h"
#include "ui/MainState.h"
#include "ui/Stats.h"
#include "ui/SystemSeparators.h"
#include "ui/TargetsPage.h"

#include "distributions/PrnImport.h"
#include "simulation/Analysis.h"
#include "simulation/Random.h"
#include "simulation/Run.h"

#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

// A fixed-column import line: description, likely, low, high, distribution.
std::string prnLine(const char* description, const char* likely, const char* low, const char* high,
                    const char* distribution) {
    // Pads on the left, so the text ends at the field's right edge. It must not be longer than the
    // field, because the subtraction is unsigned and would wrap to a huge count.
    auto field = [](const char* text, int width) {
        std::string s(text);
        return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
    };
    std::string d(description);
    // The description is padded on the right instead, and anything past 35 characters is cut, so
    // the costs start at the same column in each line.
    d.resize(35, ' ');
    // The fields add up to 90 characters before the line end. "Triangular" fills its ten exactly,
    // while "Normal" gets four leading spaces.
    return d + field(likely, 15) + field(low, 15) + field(high, 15) + field(distribution, 10) +
           "\r\n";
}

} // namespace

class LocaleTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot before the others, and a skip here skips the whole suite. Under
    // another locale the expected texts could not match.
    void initTestCase() {
        const Separators sep = SystemSeparators();
        if (sep.Decimal != ',' || sep.Thousands != '.')
            QSKIP("needs the de_DE.UTF-8 locale");
    }

    void editorReadsAndShowsTheSystemsDecimalSeparator() {
        MainWindowFixture f;
        WithModal([&] { f.form->btnAddClick(); },
                  [&](QWidget* w) {
                      auto* e = qobject_cast<TeditLine*>(w);
                      QVERIFY(e);
                      TypeInto(e->editDescription, QStringLiteral("Excavation"));
                      // The grid shows two thousand as "2.000": typed, it is no number.
                      TypeInto(e->editLikelyCost, QStringLiteral("2.000"));
                      // Leaving the field is what sets off its check, so the message and the
                      // returned focus can be tested right after this.
                      FocusTo(e->editLowCost);
                      QCOMPARE(f.texts().value(0),
                               QStringLiteral("Entry for Likely Cost is not a valid number."));
                      QCOMPARE(QApplication::focusWidget(), e->editLikelyCost);
                      TypeInto(e->editLikelyCost, QStringLiteral("2000,5"));
                      TypeInto(e->editLowCost, QStringLiteral("1600,4"));
                      TypeInto(e->editHighCost, QStringLiteral("3000"));
                      // Moving on to the button leaves the high cost field as well, so both
                      // percentages are worked out before they are read.
                      FocusTo(e->btnOK);
                      // The distance from the likely cost as a share of it: (2000.5 - 1600.4) /
                      // 2000.5 is 20 percent, and (3000 - 2000.5) / 2000.5 is 49.963 percent.
                      QCOMPARE(e->editLowCostPercentage->text(), QStringLiteral("20,000"));
                      QCOMPARE(e->editHighCostPercentage->text(), QStringLiteral("49,963"));
                      e->btnOK->click();
                  });
        // The one message is the refusal of "2.000", so none of the values with a comma raised
        // another.
        QCOMPARE(f.responder.Messages.size(), std::size_t(1));
        const CostItem& item = f.form->State().Document.Item(1);
        QCOMPARE(item.LikelyCost, 2000.5);
        QCOMPARE(item.LowCost, 1600.4);
        // The grid shows whole amounts, so 2000.5 appears as 2.001 with the dot grouping the
        // thousands, though the item keeps the half.
        QCOMPARE(f.form->sgRisk->Cell(2, 1).trimmed(), QStringLiteral("2.001"));
    }

    void editorCostFieldsTakeEveryKeystroke() {
        MainWindowFixture f;
        WithModal([&] { f.form->btnAddClick(); },
                  [&](QWidget* w) {
                      auto* e = qobject_cast<TeditLine*>(w);
                      QVERIFY(e);
                      // Measured before any typing, to be compared later: long amounts must fit
                      // without the field changing its size.
                      const int width = e->editLikelyCost->width();
                      TypeInto(e->editDescription, QStringLiteral("Tunnel"));
                      TypeInto(e->editLikelyCost, QStringLiteral("1250000000"));
                      TypeInto(e->editLowCost, QStringLiteral("1000000000"));
                      // A cost above the largest signed 32-bit integer, with a fraction, so a
                      // narrower type anywhere between field and item would show in the stored
                      // value.
                      TypeInto(e->editHighCost, QStringLiteral("3250000000,75"));
                      QCOMPARE(e->editLikelyCost->text(), QStringLiteral("1250000000"));
                      QCOMPARE(e->editHighCost->text(), QStringLiteral("3250000000,75"));
                      QCOMPARE(e->editLikelyCost->width(), width);
                      e->btnOK->click();
                  });
        QVERIFY(f.responder.Messages.empty());
        const CostItem& item = f.form->State().Document.Item(1);
        QCOMPARE(item.LikelyCost, 1250000000.0);
        QCOMPARE(item.HighCost, 3250000000.75);
        QCOMPARE(f.form->sgRisk->Cell(2, 1).trimmed(), QStringLiteral("1.250.000.000"));
    }

    // The same bytes go through the window and straight through ImportPrn with a comma as decimal
    // separator. The items must agree field by field, which shows that the window passes on the
    // system's separator.
    void windowImportReadsAsTheImportFunctionWithTheSystemsSeparator() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("de.prn"));
        const std::string bytes = prnLine("Walls", "1250,5", "1000", "1500,25", "Triangular") +
                                  prnLine("Roof", "400", "350,5", "449,5", "Normal");
        {
            // The inner block ends the file's life, which flushes and closes it before the window
            // reads the same path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
        MainWindowFixture f;
        f.chooser->OpenAnswers = {path};
        f.form->ImportASCII1Click();
        QVERIFY2(f.responder.Messages.empty(), qPrintable(f.texts().join(QLatin1Char('\n'))));
        EditBuffer buffer;
        const PrnImportResult expected = ImportPrn(bytes, buffer, ',');
        QVERIFY(expected.Ok);
        const Estimate& doc = f.form->State().Document;
        QCOMPARE(static_cast<std::size_t>(doc.ItemCount), expected.Items.size());
        for (std::size_t i = 0; i < expected.Items.size(); ++i) {
            // The document counts its items from 1, the import result from 0.
            const CostItem& a = doc.Item(static_cast<int>(i) + 1);
            const CostItem& b = expected.Items[i];
            QCOMPARE(a.LikelyCost, b.LikelyCost);
            QCOMPARE(a.LowCost, b.LowCost);
            QCOMPARE(a.HighCost, b.HighCost);
            QCOMPARE(a.Sigma, b.Sigma);
        }
        // A check against the text itself: if both ways misread the comma alike, the loop above
        // would still pass.
        QCOMPARE(doc.Item(1).LikelyCost, 1250.5);
    }

    // The result is built by hand from evenly spaced totals instead of a simulation, so each
    // percentage and percentile below can be worked out exactly.
    void targetsAndStatisticsShowTheSystemsSeparators() {
        MainWindowFixture f;
        LoadItems(*f.form, {MakeItem("Tunnel", 1250000000, 1000000000, 3250000000,
                                     DistributionType::Triangular, 1833333333)});
        MainState& s = f.form->State();
        // The hundred totals run from 1,000,000,000 to 3,475,000,000 in steps of 25,000,000, so
        // each one counts for one percent.
        for (int k = 0; k < 100; ++k)
            s.Totals->SetTotal(k, 1000000000.0 + 25000000.0 * k);
        AnalyzeResults(*s.Totals, 100, 10, s.Result);
        s.Result.Sensitivity = BuildSensitivity(s.Document);
        s.HasResult = true;
        // Target... takes the grouped form back too.
        TGraphTargets& layer = *f.form->GraphTargets;
        WithModal([&] { layer.TargetClick(); },
                  [&](QWidget* w) {
                      auto* dialog = qobject_cast<QInputDialog*>(w);
                      QVERIFY(dialog);
                      // Grouping dots and a decimal comma in one number: the marker must keep the
                      // half, while the readout rounds to 2.750.000.001.
                      dialog->setTextValue(QStringLiteral("2.750.000.000,5"));
                      dialog->accept();
                  });
        QCOMPARE(layer.Marker(), std::optional<double>(2750000000.5));
        QVERIFY(layer.ReadoutFor(2750000000.5).contains(QStringLiteral("2.750.000.001")));
        TStatsForm& stats = *f.form->StatsForm;
        TTargetsPage& page = *stats.Targets;
        WithModal(
            [&] { stats.exec(); },
            [&](QWidget*) {
                // The main page: percents and moments with the decimal comma.
                QVERIFY2(stats.lblProbValue->text().contains(QLatin1Char(',')),
                         qPrintable(stats.lblProbValue->text()));
                // A percentage is too small for grouping, so a dot in this text could only be a
                // wrong decimal separator.
                QVERIFY(!stats.lblProbValue->text().contains(QLatin1Char('.')));
                stats.TabSet1->setCurrentIndex(3);
                // The form the program shows is taken back.
                page.edBudget->setText(QStringLiteral("3.250.000.000"));
                page.btnAddBudget->click();
                page.edBudget->setText(QStringLiteral("2000000000,5"));
                page.btnAddBudget->click();
                // The last group has two digits instead of three, so the text is refused with a
                // message and the table keeps its two rows.
                page.edBudget->setText(QStringLiteral("2.000.00"));
                page.btnAddBudget->click();
                QCOMPARE(f.texts().value(0), QString::fromLatin1(kBadBudget));
                QCOMPARE(page.sgBudgets->rowCount(), 2);
                QCOMPARE(page.sgBudgets->item(0, 0)->text(), QStringLiteral("3.250.000.000"));
                // Totals 0 to 90 are at or below 3,250,000,000, which makes 91 of 100. For
                // 2,000,000,000.5 they are totals 0 to 40, which makes 41.
                QCOMPARE(page.sgBudgets->item(0, 1)->text(), QStringLiteral("91,0 %"));
                QCOMPARE(page.sgBudgets->item(1, 0)->text(), QStringLiteral("2.000.000.001"));
                QCOMPARE(page.sgBudgets->item(1, 1)->text(), QStringLiteral("41,0 %"));
                // The comma belongs to the numbers here, so a semicolon separates the levels.
                page.edLevels->setText(QStringLiteral("97,5; 80"));
                page.btnApplyLevels->click();
                QCOMPARE(page.sgPercentiles->item(0, 0)->text(), QStringLiteral("P97,5"));
                // It takes 98 of the 100 totals to reach 97.5 percent, and the 98th is
                // 1,000,000,000 + 97 * 25,000,000 = 3,425,000,000. The share at or below it is
                // therefore 98 percent, not 97.5.
                QCOMPARE(page.sgPercentiles->item(0, 1)->text(), QStringLiteral("3.425.000.000"));
                QCOMPARE(page.sgPercentiles->item(0, 3)->text(), QStringLiteral("98,0 %"));
                QCOMPARE(page.edLevels->text(), QStringLiteral("97,5; 80"));
                // Billion-scale costs are never cut at the designed size.
                QApplication::processEvents();
                for (QTableWidget* g : {page.sgBudgets, page.sgPercentiles})
                    for (int r = 0; r < g->rowCount(); ++r)
                        for (int c = 0; c < g->columnCount(); ++c) {
                            const QString t = g->item(r, c)->text();
                            // The text must be narrower than its column, measured in the table's
                            // own font, or an amount could lose digits on screen.
                            QVERIFY2(g->fontMetrics().horizontalAdvance(t) < g->columnWidth(c),
                                     qPrintable(t));
                        }
                // Ends the dialog's loop, so that exec returns and the test can finish.
                stats.btnDataEntry->click();
            });
    }

    void comparedRunsNameTheirFiguresAsTheTargetsTablesDo() {
        // The compared column's figures name the level and the budget in the
        // texts of the page's own tables, and show the same values.
        MainWindowFixture f;
        LoadItems(*f.form, {MakeItem("Earthworks", 1000000, 800000, 1500000,
                                     DistributionType::Triangular, 1100000),
                            MakeItem("Steel", 500000, 450000, 700000, DistributionType::Triangular,
                                     550000)});
        MainState& s = f.form->State();
        // Both runs start from the same seed with the same iterations and items, so their figures
        // must be equal. That lets one expected text serve for both columns.
        for (int k = 0; k < 2; ++k) {
            s.Settings.Iterations = 1000;
            SetSeed(s.Generator, 5);
            f.form->btnAnalyzeClick();
            QVERIFY(s.HasResult);
        }
        s.Run.Session.Choose(0, true);
        s.Run.Session.Choose(1, true);
        s.TargetPercents = {97.5};
        s.TargetBudgets = {1650000};
        TStatsForm& stats = *f.form->StatsForm;
        // Shown without exec, so the test goes on directly and needs no second function to act on
        // an open dialog.
        stats.show();
        stats.TabSet1->setCurrentIndex(3);
        TTargetsPage& page = *stats.Targets;
        // The targets were put straight into the state, so the page is told to rebuild its tables
        // from them.
        page.Refresh();
        QTableWidget* compared = page.sgCompared;
        QVERIFY(compared->isVisible());
        // Finds a row by the figure's exact text, not by position, and gives -1 if there is none,
        // which the loop below reports with the missing name.
        const auto row = [&](const QString& figure) {
            for (int r = 0; r < compared->rowCount(); ++r)
                if (compared->item(r, 0)->text() == figure)
                    return r;
            return -1;
        };
        // The labels are read from the page's own tables and then used to look up the compared
        // rows, so a difference in wording or separators between the tables makes the search fail.
        const QString level = page.sgPercentiles->item(0, 0)->text();
        const QString budget = page.sgBudgets->item(0, 0)->text();
        QCOMPARE(level, QStringLiteral("P97,5"));
        QCOMPARE(budget, QStringLiteral("1.650.000"));
        const struct {
            QString Figure;
            QString Shown; // the page's own table
        } cases[] = {
            {level + QStringLiteral(" Cost"), page.sgPercentiles->item(0, 1)->text()},
            {level + QStringLiteral(" Contingency"), page.sgPercentiles->item(0, 2)->text()},
            {QStringLiteral("Budget %1: Probability Not Exceeded").arg(budget),
             page.sgBudgets->item(0, 1)->text()},
            {QStringLiteral("Budget %1: Probability of Overrun").arg(budget),
             page.sgBudgets->item(0, 2)->text()},
        };
        for (const auto& c : cases) {
            const int r = row(c.Figure);
            QVERIFY2(r >= 0, qPrintable(c.Figure));
            // The last run is the page's own; the first is the same run again.
            QCOMPARE(compared->item(r, 2)->text(), c.Shown);
            // Column 0 names the figure, column 1 holds the first run and column 2 the last.
            QCOMPARE(compared->item(r, 1)->text(), c.Shown);
        }
        stats.hide();
    }
};

QTEST_MAIN(LocaleTest)
#include "LocaleTest.moc"
