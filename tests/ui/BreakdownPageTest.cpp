/*
 * Runs an estimate with a correlation group and two risk events through the main window, then
 * checks the breakdown tab of the statistics window against a breakdown computed separately from
 * the same run seed. One long test carries the state along: analyze, open the tab, compare the
 * table cell by cell, copy, resize, print to an image, then analyze again with one event fewer.
 * The order matters, because the page and its breakdown pointer are taken from the first run and
 * the last step relies on the same page object showing the second run.
 */
#include "UiTestSupport.h"

#include "ui/Breakdown.h"
#include "ui/Stats.h"
#include "ui/SystemSeparators.h"

#include "core/Real6.h"
#include "printing/BreakdownPrintout.h"
#include "simulation/ResultTables.h"
#include "simulation/Targets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

// The last argument of each item is its expected cost, the mean of low, likely and high for a
// triangular item: (1000 + 800 + 1500) / 3 = 1100 for the site works.
void fillFive(TMainForm& form) {
    LoadItems(form, {MakeItem("Site works", 1000, 800, 1500, DistributionType::Triangular, 1100),
                     MakeItem("Frame", 200, 150, 300, DistributionType::Triangular, 216),
                     MakeItem("Roof", 50, 40, 90, DistributionType::Triangular, 60),
                     MakeItem("Fit-out", 400, 300, 500, DistributionType::Triangular, 400),
                     MakeItem("Services", 300, 250, 420, DistributionType::Triangular, 323)});
}

// The impact's expected cost is derived here instead of being passed in: Flood with 20, 50 and 90
// gives 160 / 3, rounded by RoundReal6.
RiskEvent riskEvent(const char* description, double probability, double low, double likely,
                    double high) {
    RiskEvent e;
    e.Probability = probability;
    e.Impact = MakeItem(description, likely, low, high, DistributionType::Triangular,
                        RoundReal6((low + likely + high) / 3));
    return e;
}

// Finds a tab by its exact caption, including the `&` that marks the shortcut letter.
int tabOf(const QTabBar* tabs, const QString& caption) {
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption)
            return i;
    // The caller's check for a value above 0 refuses both this result and a match on the first
    // tab.
    return -1;
}

} // namespace

class BreakdownPageTest : public QObject {
    Q_OBJECT
private slots:
    void thePageShowsTheBreakdownOfTheRunShownAndPrintsIt() {
        MainWindowFixture f;
        fillFive(*f.form);
        MainState& s = f.form->State();
        s.Extensions.Correlations = {{{1, 2, 4}, 0.7}};
        s.Extensions.RiskEvents = {riskEvent("Flood", 0.25, 20, 50, 90),
                                   riskEvent("Strike", 0.1, 100, 150, 300)};
        s.Settings.Iterations = 3000;
        SetSeed(s.Generator, 17);
        f.form->btnAnalyzeClick();
        QVERIFY(s.HasResult);
        // A copy taken right after the run, so that a later comparison shows that opening the page
        // drew no random numbers from the program's generator.
        const RandomSeed after = s.Generator;

        QTabBar* tabs = f.form->StatsForm->TabSet1;
        const int tab = tabOf(tabs, QStringLiteral("&Breakdown"));
        QVERIFY(tab > 0);
        f.form->StatsForm->show();
        tabs->setCurrentIndex(tab);
        auto* page = f.form->StatsForm->findChild<TBreakdownPage*>();
        QVERIFY(page && page->isVisible());
        // The breakdown of the run shown: its last step is that run, and the
        // program's generator is where the run left it.
        const ContingencyBreakdown* b = page->Breakdown();
        QVERIFY(b);
        QVERIFY(s.Generator == after);
        QCOMPARE(b->Steps[2].Levels[kBreakdownP80].Cost,
                 CostAtConfidence(*s.Totals, s.Result.IterationsRun, 80));
        QCOMPARE(b->Steps[2].Mean, s.Result.Mean);
        // Computed afresh from the seed the run recorded, so the page has to agree with a
        // breakdown it did not supply.
        const ContingencyBreakdown expected = ComputeContingencyBreakdown(
            s.Document, s.Extensions, s.Settings, static_cast<std::uint32_t>(*s.RunSeed));
        const std::vector<BreakdownTextRow> rows = BreakdownTextRows(expected, SystemSeparators());
        // The last two rows belong to the two risk events, which puts the second one at row 7.
        QCOMPARE(page->sgBreakdown->rowCount(), 3 + 3 + 2);
        for (int r = 0; r < page->sgBreakdown->rowCount(); ++r) {
            // A text row is one label and four values, so value `c` sits in table column `c + 1`.
            const BreakdownTextRow& row = rows[static_cast<std::size_t>(r)];
            QCOMPARE(page->sgBreakdown->item(r, 0)->text(), QString::fromStdString(row.Label));
            for (int c = 0; c < 4; ++c)
                QCOMPARE(page->sgBreakdown->item(r, c + 1)->text(),
                         QString::fromStdString(row.Values[static_cast<std::size_t>(c)]));
        }
        QCOMPARE(page->sgBreakdown->item(7, 0)->text(), QStringLiteral("Event 2: Strike"));
        // Ctrl+C on the page copies its table.
        page->sgBreakdown->clearSelection();
        // With no cells selected the copy holds the whole table, tab-separated and with the
        // system's decimal separator.
        QCOMPARE(f.form->StatsForm->CopyText(),
                 QString::fromStdString(TsvText(BreakdownTable(*b), SystemSeparators().Decimal)));
        if (const QString dir = qEnvironmentVariable("ORV_SCREENS"); !dir.isEmpty())
            f.form->StatsForm->grab().save(dir + QStringLiteral("/breakdown-page.png"));
        // A larger window gives the chart and the table the room, inside the page.
        const QSize designed = f.form->StatsForm->size();
        // The new sizes take effect once the pending layout events have been processed below.
        f.form->StatsForm->resize(designed + QSize(300, 200));
        QApplication::processEvents();
        QVERIFY(page->sgBreakdown->width() > 568);
        QVERIFY(page->sgBreakdown->height() > 112);
        QVERIFY(page->Chart->height() > 146);
        // Gives a widget's rectangle in page coordinates, since geometries relative to different
        // parents could not be compared.
        const auto onPage = [page](const QWidget* w) {
            return QRect(w->mapTo(page, QPoint(0, 0)), w->size());
        };
        QVERIFY(page->rect().contains(onPage(page->lblNote)));
        QVERIFY(onPage(page->Chart).bottom() < onPage(page->sgBreakdown).top());
        QVERIFY(onPage(page->sgBreakdown).bottom() < onPage(page->lblNote).top());
        if (const QString dir = qEnvironmentVariable("ORV_SCREENS"); !dir.isEmpty())
            f.form->StatsForm->grab().save(dir + QStringLiteral("/breakdown-page-larger.png"));
        f.form->StatsForm->resize(designed);
        f.form->StatsForm->hide();

        // Printed: the waterfall's increments in their colours.
        QImage sheet(850, 1100, QImage::Format_RGB32);
        // A new QImage has undefined contents, so without the fill stray pixels could be counted
        // as bar colours.
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        DrawBreakdownPage(painter, *b, CurrentPrintContext(s.Document.Heading, Separators{}));
        // The painter has to be finished before the image's pixels are read.
        painter.end();
        int blue = 0, red = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x) {
                const QColor c = sheet.pixelColor(x, y);
                // Each comparison adds 0 or 1, and only exact matches count, so pixels blended at
                // an edge are left out.
                blue += c == QColor(0, 0, 255);
                red += c == QColor(200, 0, 0);
            }
        QVERIFY(blue > 50);
        QVERIFY(red > 20);
        if (const QString dir = qEnvironmentVariable("ORV_SCREENS"); !dir.isEmpty())
            sheet.save(dir + QStringLiteral("/breakdown-printout.png"));

        // A new run gets its own breakdown.
        s.Extensions.RiskEvents.pop_back();
        f.form->btnAnalyzeClick();
        f.form->StatsForm->show();
        tabs->setCurrentIndex(tab);
        // One event is left, hence one row fewer than before.
        QCOMPARE(page->sgBreakdown->rowCount(), 3 + 3 + 1);
        f.form->StatsForm->hide();
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(BreakdownPageTest)
#include "BreakdownPageTest.moc"
