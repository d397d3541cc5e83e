/*
 * Drives the main window and its dialogs through their click handlers to check what an estimate
 * carries beyond its line items: correlation groups, risk events and the ranking of cost drivers.
 * Estimates come in through written files, LoadItems or direct changes to the form's State(). A
 * fixture's chooser and responder stand in for the file dialogs and message boxes, so a test
 * scripts answers before a click and reads the recorded messages after it. Modal dialogs are
 * worked from a second lambda given to WithModal, and what they accept is then checked in State().
 * The later tests run an analysis and follow its drivers to the statistics window's page and to a
 * printed page.
 */
#include "UiTestSupport.h"

#include "ui/Correlations.h"
#include "ui/Drivers.h"
#include "ui/RiskEvents.h"
#include "ui/Stats.h"

#include "charts/DrawTornado.h"
#include "core/Real6.h"
#include "distributions/EstimateJson.h"
#include "printing/DriversPrintout.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

// Gives the tests four items whose positions, 1 to 4, are the numbers used in correlation groups.
// Site works has by far the widest range, 800 to 1500, which a ranking test relies on. Changing
// the order or the costs here breaks expected texts and group numbers further down.
void fillFour(TMainForm& form) {
    LoadItems(form, {MakeItem("Site works", 1000, 800, 1500, DistributionType::Triangular, 1100),
                     MakeItem("Frame", 200, 150, 300, DistributionType::Triangular, 216),
                     MakeItem("Roof", 50, 40, 90, DistributionType::Triangular, 60),
                     MakeItem("Fit-out", 400, 300, 500, DistributionType::Triangular, 400)});
}

// The impact's last figure is the mean of a triangular distribution, (20 + 50 + 90) / 3 = 53.33,
// rounded through RoundReal6 so that it can be compared with what the editor works out. Stream is
// left for the caller to set, together with NextStream.
RiskEvent flood() {
    RiskEvent e;
    e.Probability = 0.25;
    e.Impact = MakeItem("Flood", 50, 20, 90, DistributionType::Triangular, RoundReal6(160.0L / 3));
    return e;
}

// The Drivers page's tab, found by its caption wherever the later pages put it.
int driversTab(const QTabBar* tabs) {
    // The ampersand is part of what tabText returns, so the caption has to be compared with its
    // mnemonic mark in place.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("D&rivers"))
            return i;
    // QTabBar ignores an index outside its range, so passing -1 on to setCurrentIndex leaves the
    // current page where it was.
    return -1;
}

// The file name is fixed, so a second call with the same directory writes to the same path. A
// failed write gives an empty string, which the caller has to test before using the path.
QString writeOrv(const QTemporaryDir& dir, const ExtendedEstimateContent& c) {
    const QString path = dir.filePath(QStringLiteral("x.orv"));
    if (WriteEstimateJsonFile(path.toStdString(), c) != FileError::None)
        return {};
    return path;
}

} // namespace

// Qt Test runs the private slots one by one as separate tests. The class has no fields: each test
// builds its own MainWindowFixture, so no estimate, scripted answer or message passes from one to
// the next.
class ExtensionsTest : public QObject {
    Q_OBJECT
private slots:
    // Opens an .orv and then a plain .rsk in the same window. The second opening matters because
    // extensions left over from the first would otherwise attach themselves to an estimate that
    // has none.
    void openingAnOrvTakesItsExtensionsAndSeedAndAnRskDropsThem() {
        QTemporaryDir dir;
        ExtendedEstimateContent c;
        c.Base.Items = {MakeItem("A", 100, 80, 150, DistributionType::Triangular, 110),
                        MakeItem("B", 200, 150, 300, DistributionType::Triangular, 216.6666666667)};
        c.Base.Heading.ProjectName = "Bridge";
        c.SeedValue = 77;
        c.Extensions.Correlations = {{{1, 2}, 0.5}};
        c.Extensions.RiskEvents = {flood()};
        // Stream 4 with a next number of 6 leaves gaps on purpose-built data: a reader that
        // renumbered events from 1, or took the highest stream plus one, would give 1 or 5 and
        // fail the comparison below.
        c.Extensions.RiskEvents[0].Stream = 4;
        c.Extensions.NextStream = 6;
        const QString orv = writeOrv(dir, c);
        QVERIFY(!orv.isEmpty());
        MainWindowFixture f;
        QVERIFY(f.form->lblExtensions->isHidden());
        f.chooser->OpenAnswers = {orv};
        f.form->Open1Click();
        QVERIFY(f.responder.Messages.empty());
        // A reference to the window's own state, so the checks after the second opening see what
        // that opening did.
        MainState& s = f.form->State();
        QCOMPARE(s.Document.ItemCount, 2);
        QCOMPARE(s.Document.Heading.ProjectName, std::string("Bridge"));
        QCOMPARE(s.Settings.SeedValue, 77);
        // Compares groups, events and the next stream number with what was written, in one step.
        QVERIFY(s.Extensions == c.Extensions);
        QVERIFY(!f.form->lblExtensions->isHidden());
        QCOMPARE(f.form->lblExtensions->text(),
                 QStringLiteral("Correlation groups: 1    Risk events: 1"));
        // Both types are offered, .rsk first.
        QVERIFY(f.chooser->Requests[0].Filter.startsWith(QStringLiteral("Orvalis Files")));
        QVERIFY(f.chooser->Requests[0].Filter.contains(QStringLiteral("(*.orv)")));

        const QString rsk = dir.filePath(QStringLiteral("plain.rsk"));
        // Writes the same base content without its extensions, so the extensions are what the
        // second opening has to clear.
        QCOMPARE(WriteEstimateFile(rsk.toStdString(), c.Base), FileError::None);
        f.chooser->OpenAnswers = {rsk};
        f.form->Open1Click();
        QVERIFY(s.Extensions.Empty());
        QVERIFY(f.form->lblExtensions->isHidden());
    }

    // The format name is the one an estimate carries and just the version is foreign, so the
    // refusal has to come from the version check. Its message names both the version found and the
    // one that can be read.
    void aDamagedOrvIsRefusedWithItsMessage() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.orv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"format\": \"orvalis-estimate\", \"version\": 7}");
        file.close();
        MainWindowFixture f;
        f.chooser->OpenAnswers = {path};
        f.form->Open1Click();
        QCOMPARE(f.texts(),
                 QStringList{QStringLiteral(
                     "The file's version 7 is not one this Orvalis reads (it reads 1).")});
        // The window starts without items, so a count of 0 shows that nothing of the refused file
        // was loaded.
        QCOMPARE(f.form->State().Document.ItemCount, 0);
    }

    // Items of the kinds only an .orv holds leave an .rsk only once the user
    // agrees, and the others are saved without them.
    void savingPertUniformOrFixedItemsAsRskAsksFirst() {
        QTemporaryDir dir;
        MainWindowFixture f;
        LoadItems(*f.form, {MakeItem("Site works", 1000, 800, 1500, DistributionType::Triangular, 1100),
                            MakeItem("Piles", 100, 80, 150, DistributionType::PERT, 105),
                            MakeItem("Permit", 50, 50, 50, DistributionType::Fixed, 50)});
        const QString rsk = dir.filePath(QStringLiteral("k.rsk"));
        // Just the first question is scripted. Once this answer is used up, the next question gets
        // Yes, which is what the second save below relies on.
        f.responder.Answers = {MessageAnswer::Cancel};
        f.chooser->SaveAnswers = {rsk};
        f.form->SaveAs1Click();
        QCOMPARE(f.responder.Messages.size(), std::size_t{1});
        // Items are named by their position counted from 1 and by description, so the user can
        // find them in the grid.
        QCOMPARE(f.responder.Messages[0].Text,
                 QStringLiteral("Items 2 (Piles) and 3 (Permit) are of a kind an .rsk file cannot "
                                "hold (PERT, Uniform, Fixed). They would be lost.\n"
                                "Save as .rsk without them?"));
        // Cancel must leave the disk untouched, so the question has to come before the file is
        // created.
        QVERIFY(!QFile::exists(rsk));
        f.chooser->SaveAnswers = {rsk};
        f.form->SaveAs1Click(); // answered Yes
        const EstimateReadResult back = ReadEstimateFile(rsk.toStdString());
        QVERIFY(back.Ok());
        // Of the three items, the triangular one is the single item that an .rsk can take, so one
        // comes back.
        QCOMPARE(back.Content.Items.size(), std::size_t{1});
        QCOMPARE(back.Content.Items[0].Description, std::string("Site works"));
        QCOMPARE(f.form->State().Document.ItemCount, 3); // the estimate keeps them
    }

    // Saves the same estimate three times: as .rsk with Cancel, as .rsk with Yes, and as .orv. The
    // first must write nothing, the second must write the items, and the third must keep the
    // extensions without asking.
    void savingExtensionsAsRskAsksFirst() {
        QTemporaryDir dir;
        MainWindowFixture f;
        fillFour(*f.form);
        MainState& s = f.form->State();
        s.Extensions.RiskEvents = {flood()};
        s.Extensions.RiskEvents[0].Stream = 1;
        s.Extensions.NextStream = 2;
        const QString rsk = dir.filePath(QStringLiteral("a.rsk"));
        f.responder.Answers = {MessageAnswer::Cancel};
        f.chooser->SaveAnswers = {rsk};
        f.form->SaveAs1Click();
        QCOMPARE(f.responder.Messages.size(), std::size_t{1});
        // The message gives both counts even when one is 0. Checking just its start leaves the
        // rest of the wording free to change.
        QVERIFY(f.responder.Messages[0].Text.startsWith(
            QStringLiteral("An .rsk file cannot hold the estimate's 0 correlation group(s) and 1 "
                           "risk event(s)")));
        QVERIFY(!QFile::exists(rsk));
        f.chooser->SaveAnswers = {rsk};
        f.form->SaveAs1Click(); // answered Yes
        QVERIFY(QFile::exists(rsk));
        // Losing the risk event does not cost any line items: all four are triangular and come
        // back.
        QCOMPARE(ReadEstimateFile(rsk.toStdString()).Content.Items.size(), std::size_t{4});

        const QString orv = dir.filePath(QStringLiteral("a.orv"));
        f.chooser->SaveAnswers = {orv};
        f.form->SaveAs1Click();
        // The two messages are those of the cancelled and the agreed .rsk saves, so the count
        // stays where it was.
        QCOMPARE(f.responder.Messages.size(), std::size_t{2}); // no question for an .orv
        const EstimateJsonResult back = ReadEstimateJsonFile(orv.toStdString());
        QVERIFY2(back.Ok(), back.Message.c_str());
        QVERIFY(back.Content.Extensions == s.Extensions);
        // After a save that holds everything, the estimate counts as unmodified.
        QVERIFY(!s.Document.ModifiedFlag);
    }

    // Groups refer to items by position, so deleting an item has to renumber the ones behind it.
    // With item 2 gone, the group of 1 and 3 becomes 1 and 2. The group of 2 and 4 keeps a single
    // member, too few for a group, and is dropped.
    void insertingAndDeletingItemsKeepTheGroupsOnTheirItems() {
        MainWindowFixture f;
        fillFour(*f.form);
        MainState& s = f.form->State();
        s.Extensions.Correlations = {{{1, 3}, 0.4}, {{2, 4}, 0.6}};
        f.form->sgRisk->SetCurrentCell(1, 2);
        f.form->btnDeleteClick(); // "Frame", answered Yes
        QCOMPARE(s.Document.ItemCount, 3);
        QCOMPARE(s.Extensions.Correlations.size(), std::size_t{1});
        QCOMPARE(s.Extensions.Correlations[0].Items, (std::vector<int>{1, 2}));
        QCOMPARE(f.form->lblExtensions->text(),
                 QStringLiteral("Correlation groups: 1    Risk events: 0"));
    }

    // Works through the dialog in one sitting, each step building on the groups and the selection
    // left by the one before, so the steps cannot be reordered freely.
    void theCorrelationsDialogChecksTheGroupsAndUndoesTheLastChange() {
        MainWindowFixture f;
        fillFour(*f.form);
        WithModal([&] { f.form->Correlations1Click(); },
                  [&](QWidget* w) {
                      // A failed QVERIFY or QCOMPARE returns from the function it stands in, which
                      // here is the lambda and not the test around it.
                      auto* d = qobject_cast<TCorrelationsForm*>(w);
                      QVERIFY(d);
                      QCOMPARE(d->lbItems->count(), 4);
                      QCOMPARE(d->lbItems->item(1)->text(), QStringLiteral("2  Frame"));
                      // One item is not a group.
                      d->lbItems->item(0)->setSelected(true);
                      d->btnAddGroupClick();
                      QCOMPARE(f.texts().last(),
                               QStringLiteral("Correlation group 1 must name at least two items."));
                      // The refused attempt left the first item selected, so adding the third
                      // makes the pair 1 and 3.
                      d->lbItems->item(2)->setSelected(true);
                      d->editCoefficient->setText(QStringLiteral("1.5"));
                      d->btnAddGroupClick();
                      QCOMPARE(f.texts().last(),
                               QStringLiteral("The coefficient must be a number from -1 to 1."));
                      d->editCoefficient->setText(QStringLiteral("0.9"));
                      d->btnAddGroupClick();
                      QCOMPARE(d->Groups().size(), std::size_t{1});
                      QCOMPARE(d->lbGroups->item(0)->text(),
                               QStringLiteral("0.90   1 Site works, 3 Roof"));
                      // The label is empty as long as the groups can hold together, as a single
                      // pair with a coefficient of 0.9 can.
                      QVERIFY(d->lblMatrix->text().isEmpty());
                      // A pair in a second group is refused, the first stays.
                      d->lbItems->item(0)->setSelected(true);
                      // An accepted group clears the selection, so both items have to be chosen
                      // again to repeat the pair.
                      d->lbItems->item(2)->setSelected(true);
                      d->btnAddGroupClick();
                      QCOMPARE(f.texts().last(),
                               QStringLiteral("Correlation group 2: items 1 and 3 are already "
                                              "correlated in another group."));
                      // A refusal keeps the selection. Without this, items 1 and 3 would join 2
                      // and 4 in the next group and the pair would clash again.
                      d->lbItems->clearSelection();
                      d->lbItems->item(1)->setSelected(true);
                      d->lbItems->item(3)->setSelected(true);
                      d->editCoefficient->setText(QStringLiteral("-0.9"));
                      d->btnAddGroupClick();
                      QCOMPARE(d->Groups().size(), std::size_t{2});
                      // The groups 1 with 3 and 2 with 4 share no item, so a strong positive and a
                      // strong negative coefficient do not conflict.
                      QVERIFY(d->lblMatrix->text().isEmpty());
                      QCOMPARE(d->lbItems->selectedItems().size(), 0);
                      // Groups that cannot hold together are named as a whole:
                      // 1 with 3, 3 with 4, but 4 against 2.
                      d->lbItems->item(2)->setSelected(true);
                      d->lbItems->item(3)->setSelected(true);
                      d->editCoefficient->setText(QStringLiteral("0.9"));
                      d->btnAddGroupClick();
                      // The group is added although the whole does not fit: an inconsistent matrix
                      // is reported in the label, not refused as a repeated pair is. With the
                      // unnamed pairs taken as 0, the chain 1-3-4-2 has a smallest eigenvalue of 1
                      // - 0.9 x 1.618, about -0.46, and a correlation matrix may have none below
                      // zero.
                      QCOMPARE(d->Groups().size(), std::size_t{3});
                      QVERIFY(d->lblMatrix->text().startsWith(
                          QStringLiteral("The correlations asked for are not consistent")));
                      d->btnUndoClick();
                      QCOMPARE(d->Groups().size(), std::size_t{2});
                      QVERIFY(d->lblMatrix->text().isEmpty());
                      // Two groups are still there, yet the button is off: undo reaches back one
                      // change and no further.
                      QVERIFY(!d->btnUndo->isEnabled());
                      d->btnOKClick();
                  });
        const MainState& s = f.form->State();
        // OK hands the dialog's groups to the estimate, without the one that was undone, and the
        // estimate then counts as modified.
        QCOMPARE(s.Extensions.Correlations.size(), std::size_t{2});
        QVERIFY(s.Document.ModifiedFlag);
        QVERIFY(!f.form->lblExtensions->isHidden());
    }

    // Feeds the event editor five entries that must be refused and one that must be accepted, then
    // deletes the accepted event and brings it back by undo.
    void theRiskEventEditorAppliesTheLineItemChecksAndAProbability() {
        MainWindowFixture f;
        fillFour(*f.form);
        WithModal([&] { f.form->RiskEvents1Click(); },
                  [&](QWidget* w) {
                      auto* d = qobject_cast<TRiskEventsForm*>(w);
                      QVERIFY(d);
                      // One attempt at the editor: the texts as typed, and the message that OK
                      // must raise.
                      struct Entry {
                          const char* likely;
                          const char* low;
                          const char* high;
                          const char* probability;
                          QString message; // empty: accepted
                      };
                      // Each refused row breaks a single rule, so its message shows which check
                      // spoke. The accepted row stands last, and it alone may leave an event in
                      // the list.
                      const Entry entries[] = {
                          // Events live in .orv estimates: a one-sided triangle
                          // is allowed, a low cost above the likely one is not.
                          {"50", "60", "90", "10",
                           QStringLiteral("Low Cost must not be greater than Likely Cost.")},
                          {"50", "20", "90", "0",
                           QStringLiteral("The probability must be above 0 % and at most 100 %.")},
                          {"50", "20", "90", "100.5",
                           QStringLiteral("The probability must be above 0 % and at most 100 %.")},
                          // A decimal comma where the locale's separator is the point (the
                          // tests' locale is C) is no number, not a number out of range.
                          {"50", "20", "90", "0,5",
                           QStringLiteral("The probability \"0,5\" is not a valid number.")},
                          {"50", "20", "90", "",
                           QStringLiteral("The probability \"\" is not a valid number.")},
                          {"50", "20", "90", "25", QString()},
                      };
                      for (const Entry& e : entries) {
                          // Messages pile up over the rows, so each row is judged by how many it
                          // adds: none when accepted, exactly one when refused.
                          const std::size_t before = f.responder.Messages.size();
                          WithModal(
                              [&] { d->btnAddClick(); },
                              [&](QWidget* editorWindow) {
                                  auto* editor = qobject_cast<TRiskEventEditor*>(editorWindow);
                                  QVERIFY(editor);
                                  editor->editDescription->setText(QStringLiteral("Flood"));
                                  editor->editLikelyCost->setText(QString::fromLatin1(e.likely));
                                  editor->editLowCost->setText(QString::fromLatin1(e.low));
                                  editor->editHighCost->setText(QString::fromLatin1(e.high));
                                  editor->editProbability->setText(
                                      QString::fromLatin1(e.probability));
                                  editor->btnOKClick();
                                  // A refused OK leaves the editor open. It has to be closed here,
                                  // or the modal call in btnAddClick would not return and the loop
                                  // would stop at the first refused row.
                                  if (editor->isVisible())
                                      editor->reject();
                              });
                          if (e.message.isEmpty()) {
                              QCOMPARE(f.responder.Messages.size(), before);
                          } else {
                              QCOMPARE(f.responder.Messages.size(), before + 1);
                              QCOMPARE(f.texts().last(), e.message);
                          }
                      }
                      QCOMPARE(d->Events().size(), std::size_t{1});
                      // The probability is typed as a percentage and kept as a fraction, so 25
                      // becomes 0.25.
                      QCOMPARE(d->Events()[0].Probability, 0.25);
                      // No expected cost was typed: the editor derives it from the three costs as
                      // (20 + 50 + 90) / 3.
                      QCOMPARE(d->Events()[0].Impact.ExpectedCost, RoundReal6(160.0L / 3));
                      QCOMPARE(d->lbEvents->item(0)->text(),
                               QStringLiteral("Flood   25 %   Tri   50 / 20 / 90"));
                      // A second event takes the next stream number; the first
                      // keeps its own through an edit.
                      QCOMPARE(d->Events()[0].Stream, 1);
                      d->btnDeleteClick(); // answered Yes
                      QVERIFY(d->Events().empty());
                      // Undo brings the deleted event back, and the checks after the dialog show
                      // that it still has stream 1.
                      d->btnUndoClick();
                      QCOMPARE(d->Events().size(), std::size_t{1});
                      d->accept();
                  });
        QCOMPARE(f.form->State().Extensions.RiskEvents.size(), std::size_t{1});
        QCOMPARE(f.form->State().Extensions.RiskEvents[0].Stream, 1);
        // One number was given out, so the next is 2: neither the five refused entries nor the
        // delete and undo used one up.
        QCOMPARE(f.form->State().Extensions.NextStream, 2);
    }

    // Costs as the grid shows them, likely first; a removed event's stream
    // number is not given again.
    void theRiskEventsListShowsCostsAsTheGridDoes() {
        MainWindowFixture f;
        fillFour(*f.form);
        MainState& s = f.form->State();
        RiskEvent big = flood();
        big.Impact = MakeItem("Strike", 1250000, 900000, 2000000, DistributionType::Triangular,
                              RoundReal6(4150000.0L / 3));
        // Stream 7 with a next number of 9 is the state after event 8 was added and removed. The
        // event added below must get 9, where the highest stream plus one would wrongly give 8.
        big.Stream = 7;
        s.Extensions.RiskEvents = {big};
        s.Extensions.NextStream = 9;
        WithModal([&] { f.form->RiskEvents1Click(); },
                  [&](QWidget* w) {
                      auto* d = qobject_cast<TRiskEventsForm*>(w);
                      QVERIFY(d);
                      QCOMPARE(d->lbEvents->item(0)->text(),
                               QStringLiteral("Strike   25 %   Tri   1,250,000 / 900,000 / 2,000,000"));
                      // The tool tip repeats the whole line, so a long entry can be read even
                      // where the list is too narrow for it.
                      QCOMPARE(d->lbEvents->item(0)->toolTip(), d->lbEvents->item(0)->text());
                      WithModal([&] { d->btnAddClick(); },
                                [&](QWidget* editorWindow) {
                                    auto* editor = qobject_cast<TRiskEventEditor*>(editorWindow);
                                    QVERIFY(editor);
                                    editor->editDescription->setText(QStringLiteral("Flood"));
                                    editor->editLikelyCost->setText(QStringLiteral("50"));
                                    editor->editLowCost->setText(QStringLiteral("20"));
                                    editor->editHighCost->setText(QStringLiteral("90"));
                                    editor->editProbability->setText(QStringLiteral("10"));
                                    editor->btnOKClick();
                                });
                      QCOMPARE(d->Events().size(), std::size_t{2});
                      QCOMPARE(d->Events()[1].Stream, 9);
                      if (const QString dir = qEnvironmentVariable("ORV_SCREENS"); !dir.isEmpty())
                          d->grab().save(dir + QStringLiteral("/risk-events.png"));
                      d->accept();
                  });
        QCOMPARE(s.Extensions.RiskEvents[1].Stream, 9);
        // Giving out 9 moves the counter on to 10, and the new value reaches the estimate along
        // with the events.
        QCOMPARE(s.Extensions.NextStream, 10);
    }

    // An event of a kind only the .orv holds is edited as that kind, not
    // turned into another.
    void editingAPertEventKeepsItPert() {
        MainWindowFixture f;
        fillFour(*f.form);
        MainState& s = f.form->State();
        RiskEvent pert = flood();
        // The expected cost weights the likely value four times: (20000 + 4 x 60000 + 150000) / 6
        // = 68333.33. A triangular distribution with the same costs would give 230000 / 3 =
        // 76666.67, so a silent change of kind would show in this figure too.
        pert.Impact = MakeItem("Ground", 60000, 20000, 150000, DistributionType::PERT,
                               RoundReal6(410000.0L / 6));
        pert.Stream = 3;
        s.Extensions.RiskEvents = {pert};
        s.Extensions.NextStream = 4;
        WithModal([&] { f.form->RiskEvents1Click(); },
                  [&](QWidget* w) {
                      auto* d = qobject_cast<TRiskEventsForm*>(w);
                      QVERIFY(d);
                      // Editing works on the current row, so one has to be chosen before the
                      // click.
                      d->lbEvents->setCurrentRow(0);
                      WithModal([&] { d->btnEditClick(); },
                                [&](QWidget* editorWindow) {
                                    auto* editor = qobject_cast<TRiskEventEditor*>(editorWindow);
                                    QVERIFY(editor);
                                    QCOMPARE(editor->cbDistribution->currentText(),
                                             QStringLiteral("PERT"));
                                    // Just the probability is changed. The kind, the costs and the
                                    // description have to survive the trip through the editor's
                                    // fields.
                                    editor->editProbability->setText(QStringLiteral("40"));
                                    editor->btnOKClick();
                                });
                      QCOMPARE(d->Events()[0].Impact.Distribution, DistributionType::PERT);
                      QCOMPARE(d->Events()[0].Impact.ExpectedCost, pert.Impact.ExpectedCost);
                      QCOMPARE(d->Events()[0].Probability, 0.4);
                      // An edit replaces the event's values but keeps its stream number, unlike an
                      // add, which takes a new one.
                      QCOMPARE(d->Events()[0].Stream, 3);
                      d->accept();
                  });
        QCOMPARE(s.Extensions.RiskEvents[0].Impact.Distribution, DistributionType::PERT);
        QCOMPARE(s.Extensions.RiskEvents[0].Stream, 3);
    }

    // A run with more drivers than the page holds scrolls to the last of them.
    void theDriversPageScrollsThroughEveryDriver() {
        MainWindowFixture f;
        std::vector<CostItem> items;
        // Nineteen items whose costs grow with their number. The expected cost keeps pace, since
        // (80 + 100 + 150) / 3 = 110. With the one risk event added below, the run has 20 drivers.
        for (int i = 1; i <= 19; ++i)
            items.push_back(MakeItem(("Item " + std::to_string(i)).c_str(), 100.0 * i, 80.0 * i,
                                     150.0 * i, DistributionType::Triangular, 110.0 * i));
        LoadItems(*f.form, items);
        MainState& s = f.form->State();
        s.Extensions.RiskEvents = {flood()};
        s.Settings.Iterations = 1000;
        f.form->btnAnalyzeClick();
        QVERIFY(s.HasResult);
        auto* page = f.form->StatsForm->findChild<TDriversPage*>(QStringLiteral("DriversPage"));
        QVERIFY(page);
        QTabBar* tabs = f.form->StatsForm->TabSet1;
        // The window has to be shown before anything is measured, since Qt settles the layout, and
        // with it the viewport and scroll range, when widgets become visible.
        f.form->StatsForm->show();
        tabs->setCurrentIndex(driversTab(tabs));
        QCOMPARE(s.Outcome.Drivers().size(), std::size_t{20});
        const TornadoStyle style;
        // The chart must be tall enough for all 20 bars by the drawing code's own count, so that
        // none is left out for lack of room.
        QCOMPARE(TornadoBarsShown(20, page->Chart->height() - 8, style), 20);
        QVERIFY(page->Chart->height() > page->ChartArea->viewport()->height());
        QScrollBar* bar = page->ChartArea->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        // The scrolled chart has a negative y inside the viewport. The two sides are equal just
        // when its lower edge meets the viewport's: a chart of 500 in a viewport of 300 sits at
        // -200, and 300 + 200 = 500.
        QCOMPARE(page->ChartArea->viewport()->height() - page->Chart->y(), page->Chart->height());
        if (const QString dir = qEnvironmentVariable("ORV_SCREENS"); !dir.isEmpty())
            f.form->StatsForm->grab().save(dir + QStringLiteral("/drivers-scrolled.png"));
        f.form->StatsForm->hide();
    }

    // The run itself leaves the drivers unranked, and showing the page brings the ranking about.
    // This keeps the cost of ranking out of runs whose drivers nobody looks at.
    void aPlainRunRanksItsDriversWhenThePageIsFirstShown() {
        MainWindowFixture f;
        fillFour(*f.form);
        MainState& s = f.form->State();
        s.Settings.Iterations = 1000;
        f.form->btnAnalyzeClick();
        QVERIFY(s.HasResult);
        QVERIFY(!s.Outcome.DriversWorkedOut());
        // A copy of the generator's state after the run. Finding it unchanged once the page has
        // been shown proves that ranking draws no random numbers from it, so looking at the page
        // cannot alter the next run.
        const RandomSeed after = s.Generator;
        QTabBar* tabs = f.form->StatsForm->TabSet1;
        f.form->StatsForm->show();
        tabs->setCurrentIndex(driversTab(tabs));
        QCOMPARE(s.Outcome.Drivers().size(), std::size_t{4});
        // Site works spans 700 from low to high, against 200 for Fit-out, 150 for Frame and 50 for
        // Roof, so it has to lead the ranking.
        QCOMPARE(s.Outcome.Drivers()[0].Description, std::string("Site works"));
        QVERIFY(s.Generator == after);
        f.form->StatsForm->hide();
    }

    // Takes one run with a risk event to the page, a second run with impossible correlations to
    // the warning on it, and then prints the drivers of the first run.
    void theStatisticsWindowGainsADriversPageThatPrints() {
        MainWindowFixture f;
        fillFour(*f.form);
        MainState& s = f.form->State();
        s.Extensions.RiskEvents = {flood()};
        s.Settings.Iterations = 2000;
        // Sets the generator's seed before the run, so the sampled figures repeat from one test
        // run to the next.
        SetSeed(s.Generator, 5);
        f.form->btnAnalyzeClick();
        QVERIFY(s.HasResult);
        // Ranked when the page is first shown, as after a plain run.
        QVERIFY(!s.Outcome.DriversWorkedOut());
        QTabBar* tabs = f.form->StatsForm->TabSet1;
        f.form->StatsForm->show();
        tabs->setCurrentIndex(driversTab(tabs));
        // The four items and the flood event are ranked together, which makes five.
        QCOMPARE(s.Outcome.Drivers().size(), std::size_t{5});
        f.form->StatsForm->hide();
        // Going back to the first tab makes the later switch to the Drivers page a real change of
        // tab, since QTabBar signals none when the index stays the same.
        tabs->setCurrentIndex(0);
        // Copied by value, because the second analysis below replaces the outcome while the
        // printed page still needs these five drivers.
        const std::vector<DriverEntry> drivers = s.Outcome.Drivers();
        // Rules out both a missing page, which gives -1, and one placed first, since the step back
        // to tab 0 must lead away from it.
        QVERIFY(driversTab(tabs) > 0);
        // A run whose correlations could not all hold says so on the page.
        s.Extensions.Correlations = {{{1, 2}, 0.9}, {{2, 3}, 0.9}, {{1, 3}, -0.9}};
        // Items 1 and 3 both follow item 2 at 0.9 yet are asked to oppose each other at -0.9. The
        // matrix has a smallest eigenvalue of 1 - 2 x 0.9 = -0.8, so the run has to adjust it and
        // say so.
        f.form->btnAnalyzeClick();
        auto* driversPage = f.form->StatsForm->findChild<QWidget*>(QStringLiteral("DriversPage"));
        QVERIFY(driversPage);
        f.form->StatsForm->show();
        tabs->setCurrentIndex(driversTab(tabs));
        QVERIFY(driversPage->isVisible());
        QVERIFY(driversPage->findChild<QLabel*>(QStringLiteral("lblAdjusted"))
                    ->text()
                    .startsWith(QStringLiteral("The correlations asked for are not consistent")));
        f.form->StatsForm->hide();
        // The page as printed: a bar per driver in the items' and the event's colours.
        QImage page(850, 1100, QImage::Format_RGB32);
        // A QImage made from a size starts with undefined pixels, so it has to be filled before
        // stray values could be counted as bar colours.
        page.fill(Qt::white);
        QPainter painter(&page);
        DrawDriversPage(painter, TornadoBarsOf(drivers),
                        CurrentPrintContext(s.Document.Heading, Separators{}));
        // Ends painting before the pixels are read, so that everything drawn has reached the
        // image.
        painter.end();
        const TornadoStyle style;
        int itemPixels = 0, eventPixels = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Each comparison adds 0 or 1. Just exact matches count, and blended edge pixels
                // do not, so the checks below ask for some pixels of each colour and not for a set
                // number.
                itemPixels += c == style.ItemColour;
                eventPixels += c == style.EventColour;
            }
        QVERIFY(itemPixels > 0);
        QVERIFY(eventPixels > 0);
        // For a look by eye: ORV_SCREENS=dir.
        if (const QString dir = qEnvironmentVariable("ORV_SCREENS"); !dir.isEmpty())
            page.save(dir + QStringLiteral("/drivers-printout.png"));
    }
};

// Supplies main, which creates the application object that widgets need and runs the test class.
// The moc output is included after it because a class with Q_OBJECT is defined in a source file
// and not in a header.
QTEST_MAIN(ExtensionsTest)
#include "ExtensionsTest.moc"
