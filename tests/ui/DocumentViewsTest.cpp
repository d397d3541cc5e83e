// The main window as a view of the estimate document: whoever changes the
// document, through whichever operation, the grid, the Analyze button and
// the extensions' label follow.
#include "UiTestSupport.h"

#include <QLabel>

#include <functional>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

// Column 1 of rows 1..5, "-" for an empty cell.
QString gridDescriptions(TMainForm& form) {
    // Puts the five cells into one string, so three items A, B and C read "ABC--" and a case can
    // state the whole grid in one word.
    QString s;
    for (int row = 1; row <= 5; ++row) {
        const QString cell = form.sgRisk->Cell(1, row);
        s += cell.isEmpty() ? QStringLiteral("-") : cell;
    }
    return s;
}

} // namespace

// Both tests change the estimate through the document object and not through the window's buttons,
// so what the window shows can come from its following the document.
class DocumentViewsTest : public QObject {
    Q_OBJECT
private slots:
    void theWindowFollowsEveryOperation() {
        // One row is an operation on the document and what the window must show after it.
        struct Case {
            const char* what;
            std::function<void(EstimateDocument&)> operation;
            QString grid;
            bool analyzeShown;
            QString extensions; // the label's text, empty when it is hidden
        };
        // Each operation starts from items A, B and C with items 1 and 2 correlated. Removing item
        // 1 leaves one member in the group, and the label disappears with it.
        const Case cases[] = {
            {"add", [](EstimateDocument& d) { d.AddItem(MakeItem("D", 4, 3, 5)); }, "ABCD-", true,
             QStringLiteral("Correlation groups: 1    Risk events: 0")},
            {"insert", [](EstimateDocument& d) { d.InsertItem(1, MakeItem("N", 4, 3, 5)); },
             "NABC-", true, QStringLiteral("Correlation groups: 1    Risk events: 0")},
            {"replace", [](EstimateDocument& d) { d.ReplaceItem(3, MakeItem("c", 4, 3, 5)); },
             "ABc--", true, QStringLiteral("Correlation groups: 1    Risk events: 0")},
            {"remove a grouped item", [](EstimateDocument& d) { d.RemoveItem(1); }, "BC---", true,
             QString()},
            {"remove all",
             [](EstimateDocument& d) {
                 for (int i = 0; i < 3; ++i)
                     d.RemoveItem(1);
             },
             "-----", false, QString()},
            {"risk events",
             [](EstimateDocument& d) {
                 // Setting the events leaves the correlation group in place, so the label counts
                 // both.
                 d.SetRiskEvents({RiskEvent{0.5, MakeItem("Flood", 4, 3, 5)}});
             },
             "ABC--", true, QStringLiteral("Correlation groups: 1    Risk events: 1")},
            {"clear", [](EstimateDocument& d) { d.Clear(); }, "-----", false, QString()},
            {"import", [](EstimateDocument& d) { d.Import({MakeItem("P", 4, 3, 5)}); }, "P----",
             true, QString()},
        };
        for (const Case& c : cases) {
            // A fresh window for each case keeps one operation's changes out of the next.
            MainWindowFixture f;
            EstimateDocument& doc = f.form->State().Doc;
            ExtendedEstimateContent content;
            content.Base.Items = {MakeItem("A", 1, 0.5, 2), MakeItem("B", 2, 1, 3),
                                  MakeItem("C", 3, 2, 4)};
            content.Extensions.Correlations = {{{1, 2}, 0.5}};
            doc.Open(content, "/tmp/abc.rsk", false);
            QCOMPARE(gridDescriptions(*f.form), QStringLiteral("ABC--"));
            c.operation(doc);
            QVERIFY2(gridDescriptions(*f.form) == c.grid, c.what);
            // isVisibleTo asks whether the button would show if the form did, so the answer does
            // not depend on the form being on screen.
            QVERIFY2(f.form->btnAnalyze->isVisibleTo(f.form.get()) == c.analyzeShown, c.what);
            // The label shows exactly when the case expects a text for it.
            QVERIFY2(f.form->lblExtensions->isVisibleTo(f.form.get()) == !c.extensions.isEmpty(),
                     c.what);
            if (!c.extensions.isEmpty())
                QVERIFY2(f.form->lblExtensions->text() == c.extensions, c.what);
        }
    }

    void aRowShowsTheItemsCostsAsGridNumbers() {
        MainWindowFixture f;
        f.form->State().Doc.AddItem(
            MakeItem("Site", 1234567, 1000000, 1500000, DistributionType::LogNormal, 1250000.4));
        // Costs are padded on the left to ten characters and rounded to whole numbers: 1250000.4
        // shows as 1,250,000.
        QCOMPARE(f.form->sgRisk->Cell(2, 1), QStringLiteral(" 1,234,567"));
        QCOMPARE(f.form->sgRisk->Cell(5, 1), QStringLiteral("  Log"));
        QCOMPARE(f.form->sgRisk->Cell(6, 1), QStringLiteral(" 1,250,000"));
    }
};

QTEST_MAIN(DocumentViewsTest)
#include "DocumentViewsTest.moc"
