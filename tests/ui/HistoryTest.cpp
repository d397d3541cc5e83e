// Undo and Redo: every change to the estimate is a step that Edit > Undo
// takes back to the very bytes the estimate's files held, and Redo makes again.
#include "UiTestSupport.h"

#include "ui/Correlations.h"
#include "ui/EstimateHistory.h"
#include "ui/Heading.h"

#include "core/Real6.h"
#include "distributions/EstimateJson.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <functional>
#include <random>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

// What the estimate's two files hold: the .rsk bytes and the .orv text.
struct Saved {
    std::vector<std::uint8_t> Rsk;
    std::string Orv;
    // Both members take part, so a step that restores one file's content but not the other's still
    // counts as a difference.
    bool operator==(const Saved&) const = default;
};

// The .rsk bytes come from the base content alone, while the .orv text is made from the whole
// content. A lost correlation group or risk event therefore shows in Orv even when Rsk is equal.
Saved saved(const EstimateDocument& d) {
    Saved s;
    const ExtendedEstimateContent c = d.Content();
    // A failed encoding ends the test program. Carrying on could leave two empty results that
    // compare equal and hide a broken undo.
    if (EncodeEstimate(c.Base, s.Rsk) != FileError::None ||
        EncodeEstimateJson(c, s.Orv) != FileError::None)
        qFatal("the estimate could not be encoded");
    return s;
}

// Columns 1 to 6 of the grid's first rows, a view that must follow every step.
QStringList gridRows(TMainForm& form) {
    QStringList rows;
    // Eight rows reach below the four items of the opened estimate, so a row left behind by an
    // undone insertion is compared too.
    for (int row = 1; row <= 8; ++row) {
        QString r;
        // The bar after each cell keeps text from sliding between columns unseen: "1" and "23"
        // give another row than "12" and "3".
        for (int c = 1; c < kGridColumns; ++c)
            r += form.sgRisk->Cell(c, row) + u'|';
        rows << r;
    }
    return rows;
}

// The item's last value is the mean of a triangular distribution, (20 + 50 + 90) / 3, about 53.33,
// passed through RoundReal6.
RiskEvent riskEvent(const char* description, double probability) {
    RiskEvent e;
    e.Probability = probability;
    e.Impact =
        MakeItem(description, 50, 20, 90, DistributionType::Triangular, RoundReal6(160.0L / 3));
    return e;
}

// A main window that has opened a saved .orv estimate of four items, items 1
// and 3 correlated, one risk event.
struct OpenedFixture : MainWindowFixture {
    // Each fixture has a directory of its own, removed along with the fixture, so a test may save
    // over its file without touching another's.
    QTemporaryDir dir;
    QString path;
    // The estimate is written to disk and then opened by the window's own command. The document
    // thus starts with a file name, an empty history and no changes, which the tests take as their
    // starting point.
    OpenedFixture() {
        ExtendedEstimateContent c;
        c.Base.Items = {MakeItem("Site works", 1000, 800, 1500, DistributionType::Triangular, 1100),
                        MakeItem("Frame", 200, 150, 300, DistributionType::Triangular, 216),
                        MakeItem("Roof", 50, 40, 90, DistributionType::Triangular, 60),
                        MakeItem("Fit-out", 400, 300, 500, DistributionType::Triangular, 400)};
        c.Base.Heading.ProjectName = "Bridge";
        c.SeedValue = 77;
        // Item numbers count from 1. Items 2 and 4 stay outside the group, so tests can change
        // members and non-members separately.
        c.Extensions.Correlations = {{{1, 3}, 0.5}};
        c.Extensions.RiskEvents = {riskEvent("Flood", 0.25)};
        path = dir.filePath(QStringLiteral("bridge.orv"));
        if (WriteEstimateJsonFile(path.toStdString(), c) != FileError::None)
            qFatal("the estimate could not be written");
        // The answer has to be in place before the command runs, because Open asks the chooser for
        // its path.
        chooser->OpenAnswers = {path};
        form->Open1Click();
        if (!responder.Messages.empty() || doc().ItemCount() != 4)
            qFatal("the estimate could not be opened");
    }
    EstimateDocument& doc() { return form->State().Doc; }
    EstimateHistory& history() { return form->History(); }
    // Goes through the menu action instead of calling the history, so the action's own wiring and
    // enabled state are tested along with the step.
    void undo() { form->Undo1->trigger(); }
    void redo() { form->Redo1->trigger(); }
};

} // namespace

// Every test builds its own window, so none depends on what another left behind or on the order in
// which they run.
class HistoryTest : public QObject {
    Q_OBJECT
private slots:
    // For each operation the saved bytes, the grid and the Modified flag are taken before and
    // after it. Undo must give back the first set and Redo the second, so neither the document nor
    // its view may lag behind.
    void eachStepUndoesToTheSavedBytesAndRedoes() {
        using Op = std::function<void(EstimateHistory&)>;
        struct Case {
            const char* what;
            Op operation;
            QString undoText;
        };
        const CostItem added = MakeItem("Added", 70, 60, 95, DistributionType::Normal, 70);
        // The insertion lands above both grouped items, the deletion of 3 hits a member, and the
        // deletion of 2 falls between the members. Undoing these must bring back the group's item
        // numbers as well as the items.
        const Case cases[] = {
            {"add", [&](EstimateHistory& h) { h.AddItem(added); },
             QStringLiteral("Undo Add Item 5")},
            {"insert above a grouped item", [&](EstimateHistory& h) { h.InsertItem(1, added); },
             QStringLiteral("Undo Insert Item 1")},
            {"edit", [&](EstimateHistory& h) { h.ReplaceItem(2, added); },
             QStringLiteral("Undo Edit Item 2")},
            {"delete a grouped item, its group going too",
             [](EstimateHistory& h) { h.RemoveItem(3); }, QStringLiteral("Undo Delete Item 3")},
            {"delete an item outside the group", [](EstimateHistory& h) { h.RemoveItem(2); },
             QStringLiteral("Undo Delete Item 2")},
            {"heading",
             [](EstimateHistory& h) {
                 h.SetHeading({"Tunnel", "City", "77", "R2", "Jo"});
             },
             QStringLiteral("Undo Edit Project Heading")},
            {"correlations",
             [](EstimateHistory& h) {
                 h.SetCorrelations({{{2, 4}, -0.3}}, QStringLiteral("Add Correlation Group"));
             },
             QStringLiteral("Undo Add Correlation Group")},
            {"risk events",
             [](EstimateHistory& h) {
                 // Flood is given again beside the new Strike, because the call sets the list of
                 // events and does not add to it. The text passed along is what the menu shows
                 // after the word Undo.
                 h.SetRiskEvents({riskEvent("Flood", 0.25), riskEvent("Strike", 0.1)},
                                 QStringLiteral("Add Risk Event"));
             },
             QStringLiteral("Undo Add Risk Event")},
        };
        for (const Case& c : cases) {
            // A new window for each case keeps the operation the first and only step, so one undo
            // must reach the opened file.
            OpenedFixture f;
            const Saved before = saved(f.doc());
            const QStringList gridBefore = gridRows(*f.form);
            QVERIFY(!f.form->Undo1->isEnabled());
            QVERIFY(!f.doc().Modified());

            c.operation(f.history());
            const Saved after = saved(f.doc());
            const QStringList gridAfter = gridRows(*f.form);
            // An operation that changed nothing would pass the undo comparison below without
            // proving anything, so a real difference is demanded first.
            QVERIFY2(!(after == before), c.what);
            QVERIFY2(f.doc().Modified(), c.what);
            QVERIFY2(f.form->Undo1->text() == c.undoText, qPrintable(f.form->Undo1->text()));

            f.undo();
            QVERIFY2(saved(f.doc()) == before, c.what);
            QVERIFY2(gridRows(*f.form) == gridBefore, c.what);
            QVERIFY2(!f.doc().Modified(), c.what);
            // The Redo label is derived from the Undo one: "Undo Add Item 5" has to become "Redo
            // Add Item 5".
            QVERIFY2(
                f.form->Redo1->text() ==
                    QString(c.undoText).replace(QStringLiteral("Undo"), QStringLiteral("Redo")),
                c.what);

            f.redo();
            QVERIFY2(saved(f.doc()) == after, c.what);
            QVERIFY2(gridRows(*f.form) == gridAfter, c.what);
            QVERIFY2(f.doc().Modified(), c.what);
        }
    }

    void deletingEveryItemAndUndoingBringsTheFileBack() {
        OpenedFixture f;
        const Saved before = saved(f.doc());
        // The items below move up after each deletion, so removing number 1 four times takes all
        // four items.
        for (int i = 0; i < 4; ++i)
            QVERIFY(f.history().RemoveItem(1));
        // The empty estimate counts as a new one: nameless, nothing to save.
        QVERIFY(f.doc().Empty());
        QVERIFY(!f.doc().Modified());
        QCOMPARE(f.doc().FileName(), std::string());
        // isHidden tells whether the button itself was hidden, whatever the state of the windows
        // around it.
        QVERIFY(f.form->btnAnalyze->isHidden());
        // One undo brings back only the item deleted last. The file name returns with it, but the
        // file holds four items, so the document counts as modified until three more undos.
        f.undo();
        QCOMPARE(f.doc().ItemCount(), 1);
        QCOMPARE(f.doc().FileName(), f.path.toStdString());
        QVERIFY(f.doc().Modified());
        for (int i = 0; i < 3; ++i)
            f.undo();
        QVERIFY(saved(f.doc()) == before);
        QVERIFY(!f.doc().Modified());
        QVERIFY(!f.form->btnAnalyze->isHidden());
        // Redo runs through the same deletions, and the last one must again drop the file name and
        // the Modified flag, just as the first time.
        for (int i = 0; i < 4; ++i)
            f.redo();
        QVERIFY(f.doc().Empty());
        QVERIFY(!f.doc().Modified());
        QCOMPARE(f.doc().FileName(), std::string());
    }

    // Mixes changes, undos, redos and refused calls for 400 rounds, then walks the history to both
    // ends. This finds steps that restore correctly alone but not on top of others.
    void aLongRandomSequenceUndoneToTheStartIsTheOriginal() {
        OpenedFixture f;
        const Saved original = saved(f.doc());
        // The fixed seed repeats the engine's numbers on each run. How uniform_int_distribution
        // maps them is left to the standard library, so another library may give another sequence.
        std::mt19937 random(2027);
        auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        for (int step = 0; step < 400; ++step) {
            EstimateDocument& d = f.doc();
            EstimateHistory& h = f.history();
            const int n = d.ItemCount();
            const double likely = pick(10, 5000);
            // Low and high lie a quarter to either side of the likely cost, so the order always
            // holds and the mean is the likely cost itself: 1000 gives 750, 1250 and 1000.
            const CostItem item = MakeItem("Random", likely, likely * 0.75, likely * 1.25,
                                           DistributionType::Triangular, likely);
            switch (pick(0, 9)) {
            case 0:
                h.AddItem(item);
                break;
            case 1:
                // Deletions can empty the estimate, and pick(1, 0) would break the distribution's
                // rule that the lower bound is not above the upper.
                if (n > 0)
                    h.InsertItem(pick(1, n), item);
                break;
            case 2:
                if (n > 0)
                    h.ReplaceItem(pick(1, n), item);
                break;
            case 3:
                if (n > 0)
                    h.RemoveItem(pick(1, n));
                break;
            case 4:
                // The round's number makes each heading differ from those set before it.
                h.SetHeading({std::to_string(step), "", "", "", ""});
                break;
            case 5:
                if (n >= 2) {
                    const int a = pick(1, n);
                    // Takes the next item, or the first one after the last, so the two members
                    // always differ: with five items, 2 pairs with 3 and 5 pairs with 1.
                    const int b = a == n ? 1 : a + 1;
                    h.SetCorrelations({{{a, b}, 0.5}}, QStringLiteral("Add Correlation Group"));
                }
                break;
            case 6:
                // The list may come out empty or hold up to three equal events, so clearing the
                // events and having duplicates are both covered.
                h.SetRiskEvents(std::vector<RiskEvent>(static_cast<std::size_t>(pick(0, 3)),
                                                       riskEvent("E", 0.5)),
                                QStringLiteral("Add Risk Event"));
                break;
            case 7:
                // With nothing to undo the action is disabled and ignores the trigger, so this
                // round then changes nothing.
                f.undo();
                break;
            case 8:
                f.redo();
                break;
            default:
                // The operations refused: no step.
                const int index = h.Stack().index();
                // Both positions lie outside the estimate: n + 1 names no item, and n + 2 is past
                // even the place right after the last one. An unchanged stack index shows that
                // neither call pushed a step.
                h.RemoveItem(n + 1);
                h.InsertItem(n + 2, item);
                QCOMPARE(h.Stack().index(), index);
                break;
            }
        }
        const Saved last = saved(f.doc());
        int steps = 0;
        while (f.form->Undo1->isEnabled()) {
            f.undo();
            ++steps;
        }
        // Guards the test itself: if most rounds had done nothing, the comparisons below would
        // prove little.
        QVERIFY(steps > 100);
        QVERIFY(saved(f.doc()) == original);
        QVERIFY(!f.doc().Modified());
        QCOMPARE(f.doc().FileName(), f.path.toStdString());
        while (f.form->Redo1->isEnabled())
            f.redo();
        QVERIFY(saved(f.doc()) == last);
    }

    // One fixture goes through the whole table, so each row starts from the state the row before
    // it left. Rows can't be reordered or dropped on their own.
    void theModifiedFlagFollowsTheSavedStep() {
        OpenedFixture f;
        struct Step {
            const char* what;
            std::function<void(OpenedFixture&)> action;
            bool modified;
        };
        // In stack positions: the file is opened at 0 and the edit leads to 1, where it is saved.
        // The flag is then clear at 1 and set at 0 and 2, until a new step replaces the saved one.
        const Step steps[] = {
            {"edit", [](OpenedFixture& x) { x.history().ReplaceItem(1, MakeItem("A", 1, 0, 2)); },
             true},
            {"undo to the opened file", [](OpenedFixture& x) { x.undo(); }, false},
            {"redo", [](OpenedFixture& x) { x.redo(); }, true},
            {"save", [](OpenedFixture& x) { x.form->Save1Click(); }, false},
            {"delete", [](OpenedFixture& x) { x.history().RemoveItem(2); }, true},
            {"undo to the saved step", [](OpenedFixture& x) { x.undo(); }, false},
            {"undo past it", [](OpenedFixture& x) { x.undo(); }, true},
            {"redo to it", [](OpenedFixture& x) { x.redo(); }, false},
            {"undo past it, then a new step: the saved step is gone",
             [](OpenedFixture& x) {
                 // The heading step takes the place of the saved edit at the same stack position.
                 // The flag must not be fooled by the equal position, since the content is no
                 // longer the file's.
                 x.undo();
                 x.history().SetHeading({});
             },
             true},
            {"every undo now differs from the file",
             [](OpenedFixture& x) {
                 while (x.form->Undo1->isEnabled()) {
                     x.undo();
                     // A failed check here returns from the lambda only, not from the test, so the
                     // loop over the table would go on.
                     QVERIFY(x.doc().Modified());
                 }
             },
             true},
        };
        for (const Step& s : steps) {
            s.action(f);
            QVERIFY2(f.doc().Modified() == s.modified, s.what);
        }
        QVERIFY(f.responder.Messages.empty());
    }

    void exitAsksOnlyWhenTheEstimateDiffersFromItsFile() {
        OpenedFixture f;
        // The column comes first, then the row: row 2 is the second item, Frame, which the delete
        // button then asks about.
        f.form->sgRisk->SetCurrentCell(1, 2);
        f.form->btnDeleteClick(); // answered Yes
        QCOMPARE(f.texts(), QStringList{QStringLiteral("Do you really want to delete\nFrame ?")});
        QCOMPARE(f.form->Undo1->text(), QStringLiteral("Undo Delete Item 2"));
        f.undo();
        QCOMPARE(f.doc().Item(2).Description, std::string("Frame"));
        QCOMPARE(f.form->sgRisk->Cell(1, 2), QStringLiteral("Frame"));
        f.form->Exit1Click();
        // The single text is still the question about deleting. The undo made the document equal
        // to its file again, so leaving asks nothing.
        QCOMPARE(f.texts().size(), 1); // no question
        QVERIFY(!f.form->isVisible());
    }

    // The steps of one estimate must not be undone in another. Each command therefore runs with a
    // step on the stack, and must leave both Undo and Redo disabled.
    void openImportAndNewStartANewHistory() {
        OpenedFixture f;
        const std::function<void(OpenedFixture&)> commands[] = {
            [](OpenedFixture& x) {
                x.chooser->OpenAnswers = {x.path};
                x.form->Open1Click();
            },
            [](OpenedFixture& x) { x.form->New1Click(); },
        };
        for (const auto& command : commands) {
            // Each pass saves one item fewer into the same file: four become three before Open,
            // and three become two before New.
            f.history().RemoveItem(1);
            f.form->Save1Click(); // keeps the Open and New questions away
            QVERIFY(f.form->Undo1->isEnabled());
            command(f);
            QVERIFY(!f.form->Undo1->isEnabled());
            QVERIFY(!f.form->Redo1->isEnabled());
            QVERIFY(!f.doc().Modified());
            // New leaves an estimate without a file, so the saved one is opened again to give the
            // next pass an item to delete and a name to save under.
            f.chooser->OpenAnswers = {f.path};
            f.form->Open1Click();
        }
        // An import is a new, unsaved estimate: modified with nothing to undo.
        const QString prn = f.dir.filePath(QStringLiteral("a.prn"));
        QFile file(prn);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The fields are padded to 35, 15, 15 and 15 characters, so the costs start at columns 35,
        // 50 and 65 and the distribution at 80, counted from 0.
        file.write(QByteArray("Excavation").leftJustified(35, ' ') +
                   QByteArray("1000").leftJustified(15, ' ') +
                   QByteArray("800").leftJustified(15, ' ') +
                   QByteArray("1500").leftJustified(15, ' ') + "Triangular\r\n");
        // Closing writes out the buffered line, which the import would otherwise not find in the
        // file.
        file.close();
        f.history().RemoveItem(1);
        f.form->Save1Click();
        f.chooser->OpenAnswers = {prn};
        f.form->ImportASCII1Click();
        QCOMPARE(f.doc().ItemCount(), 1);
        QVERIFY(!f.form->Undo1->isEnabled());
        QVERIFY(f.doc().Modified());
    }

    // One visit to the dialog can make several steps. The deletion and the group that was kept are
    // undone one at a time, newest first.
    void theCorrelationsDialogsChangesJoinTheHistory() {
        OpenedFixture f;
        const Saved before = saved(f.doc());
        WithModal([&] { f.form->Correlations1Click(); },
                  [&](QWidget* w) {
                      auto* d = qobject_cast<TCorrelationsForm*>(w);
                      QVERIFY(d);
                      d->lbGroups->setCurrentRow(0);
                      d->btnDeleteGroupClick();
                      // List rows count from 0, so rows 1 and 3 are items 2 and 4, the numbers
                      // expected in the stored group below.
                      d->lbItems->item(1)->setSelected(true);
                      d->lbItems->item(3)->setSelected(true);
                      d->btnAddGroupClick();
                      d->lbItems->item(0)->setSelected(true);
                      d->lbItems->item(2)->setSelected(true);
                      d->btnAddGroupClick();
                      d->btnUndoClick(); // the dialog's own Undo: that group never joins
                      d->btnOKClick();
                  });
        QCOMPARE(f.doc().Extensions().Correlations.size(), std::size_t{1});
        QCOMPARE(f.doc().Extensions().Correlations[0].Items, (std::vector<int>{2, 4}));
        QCOMPARE(f.form->Undo1->text(), QStringLiteral("Undo Add Correlation Group"));
        f.undo();
        QVERIFY(f.doc().Extensions().Correlations.empty());
        QCOMPARE(f.form->Undo1->text(), QStringLiteral("Undo Delete Correlation Group"));
        QCOMPARE(f.form->lblExtensions->text(),
                 QStringLiteral("Correlation groups: 0    Risk events: 1"));
        f.undo();
        QVERIFY(saved(f.doc()) == before);
        QVERIFY(!f.form->Undo1->isEnabled());
        // A cancelled dialog makes no step.
        WithModal([&] { f.form->Correlations1Click(); },
                  [&](QWidget* w) {
                      auto* d = qobject_cast<TCorrelationsForm*>(w);
                      d->lbGroups->setCurrentRow(0);
                      d->btnDeleteGroupClick();
                      d->reject();
                  });
        QVERIFY(!f.form->Undo1->isEnabled());
        QVERIFY(saved(f.doc()) == before);
    }

    void analyzeAfterUndoSimulatesTheRestoredEstimate() {
        OpenedFixture f;
        MainState& s = f.form->State();
        // Seeding before each run makes equal estimates give equal means. Clearing HasResult first
        // keeps an earlier run's mean from passing for a new one, and -1 stands for a run without
        // a result.
        auto runWithSeed = [&] {
            SetSeed(s.Generator, 5);
            s.Run.HasResult = false;
            f.form->btnAnalyzeClick();
            return s.Run.HasResult ? s.Run.Result.Mean : -1.0;
        };
        const double original = runWithSeed();
        QVERIFY(original > 0);
        f.history().ReplaceItem(1, MakeItem("Site works", 9000, 8000, 9500,
                                            DistributionType::Triangular, 8833.3333333));
        const double changed = runWithSeed();
        // The item's mean rises from 1100 to about 8833, some 7700 more, so a margin of 5000 is
        // passed with room for the scatter of the simulation.
        QVERIFY(changed > original + 5000);
        f.undo();
        QCOMPARE(runWithSeed(), original);
        f.redo();
        QCOMPARE(runWithSeed(), changed);
    }

    void theShortcutsAreTheUsualOnes() {
        // Nothing has been opened or changed here, so the action shows the bare word "Undo" with
        // no step named after it.
        MainWindowFixture f;
        QCOMPARE(f.form->Undo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        // The lists are compared in order. The first shortcut is the action's primary one, so
        // swapping the two would fail.
        QCOMPARE(f.form->Redo1->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                      QKeySequence(Qt::CTRL | Qt::Key_Y)}));
        QCOMPARE(f.form->Undo1->text(), QStringLiteral("Undo"));
        QVERIFY(!f.form->Undo1->isEnabled());
    }
};

// The class is declared in a source file, not a header, so the moc output has to be included after
// it for the program to link.
QTEST_MAIN(HistoryTest)
#include "HistoryTest.moc"
