/*
 * Drives the item editor through the main window's Add, Insert and Edit buttons as a user would,
 * and checks what reaches the edit buffer, the document, the grid and the list of messages. A test
 * builds its own main window and hands withEditor two functions: one that opens the modal dialog
 * and one that works in it. Costs, percentages and number checks are processed when a field is
 * left, so the tests move the focus on before they read a result. What OK stores or Cancel
 * discards is read after the dialog has closed.
 */
#include "UiTestSupport.h"

#include "ui/EditForm.h"
#include "ui/QtText.h"
#include "ui/Widgets.h"

#include "core/Real6.h"
#include "distributions/Distributions.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolTip>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

// QTest runs the private slots as tests and feeds a test from the slot of the same name ending in
// `_data`. The helper below stands outside the slots section so that it is not run as a test.
class EditorTest : public QObject {
    Q_OBJECT

    // Opens the editor of a main window in `mode` and runs `action` in it.
    void withEditor(MainWindowFixture& f, const std::function<void()>& trigger,
                    const std::function<void(TeditLine*)>& action) {
        // A failing check inside `action` returns from `action` alone, so the reject below still
        // closes the dialog and the modal call can end. When the action has already closed the
        // editor with OK or Cancel, there is nothing left to reject.
        WithModal(trigger, [&](QWidget* w) {
            auto* e = qobject_cast<TeditLine*>(w);
            QVERIFY(e);
            action(e);
            if (e->isVisible())
                e->reject();
        });
        Q_UNUSED(f);
    }

private slots:
    // Follows one item from an empty editor to the document, the buffer and the grid.
    void addModeStartsEmptyAndStoresTheItem() {
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                QCOMPARE(e->windowTitle(), QStringLiteral("Add a Record at the End"));
                QCOMPARE(e->editLineNo->text(), QStringLiteral("1"));
                QVERIFY(e->rbTriangular->isChecked());
                QCOMPARE(QApplication::focusWidget(), e->editDescription);
                QCOMPARE(e->Label1->text(),
                         QStringLiteral("Note : Low and High Costs are absolute max and min"));
                QVERIFY(e->Label2->isHidden());
                TypeInto(e->editDescription, QStringLiteral("Excavation"));
                TypeInto(e->editLikelyCost, QStringLiteral("1000"));
                TypeInto(e->editLowCost, QStringLiteral("800"));
                TypeInto(e->editHighCost, QStringLiteral("1500"));
                // Leaving the high cost field is what computes its percentage. The low cost is
                // (1000 - 800) / 1000 = 20% below the likely cost and the high cost 500 / 1000 =
                // 50% above it.
                FocusTo(e->btnOK);
                QCOMPARE(e->editLowCostPercentage->text(), QStringLiteral("20.000"));
                QCOMPARE(e->editHighCostPercentage->text(), QStringLiteral("50.000"));
                e->btnOK->click();
            });
        const Estimate& doc = f.form->State().Document;
        QCOMPARE(doc.ItemCount, 1);
        QCOMPARE(doc.CurrentLine, 1);
        QVERIFY(doc.ModifiedFlag);
        QVERIFY(f.form->btnAnalyze->isVisible());
        const CostItem& item = doc.Item(1);
        QCOMPARE(item.Description, std::string("Excavation"));
        QCOMPARE(item.LikelyCost, 1000.0);
        QCOMPARE(item.LowCost, 800.0);
        QCOMPARE(item.HighCost, 1500.0);
        // The expected cost is not typed by the user: it must equal what the distribution code
        // computes from the stored item, and the buffer must hold the same value.
        QCOMPARE(item.ExpectedCost, ComputeExpectedCost(item));
        QCOMPARE(f.form->State().Buffer.ExpectedCost, item.ExpectedCost);
        // (1000 + 800 + 1500) / 3 = 1100, padded to ten characters.
        QCOMPARE(f.form->sgRisk->Cell(6, 1), QStringLiteral("     1,100"));
        // The table widget counts rows from 0, while Cell gives the first item row 1.
        QCOMPARE(f.form->sgRisk->currentRow(), 0);
        QCOMPARE(f.form->sgRisk->currentColumn(), 0);
        QVERIFY(f.responder.Messages.empty());
    }

    // Walks through the conversions in both directions; each step builds on the values the
    // previous one left in the fields.
    void percentagesConvertWhenFieldsAreLeft() {
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                // A reference, so the later checks see the buffer as it is at that moment.
                const EditBuffer& b = f.form->State().Buffer;
                TypeInto(e->editLikelyCost, QStringLiteral("1000"));
                FocusTo(e->editLowCost); // nothing to compute yet: the costs are 0
                QCOMPARE(e->editLowCostPercentage->text(), QString());
                FocusTo(e->editLowCostPercentage); // the empty low cost becomes 0
                QCOMPARE(e->editLowCost->text(), QStringLiteral("0"));
                // A low cost of 0 lies the full 100% below the likely cost of 1000.
                QCOMPARE(e->editLowCostPercentage->text(), QStringLiteral("100.000"));
                TypeInto(e->editLowCostPercentage, QStringLiteral("20"));
                FocusTo(e->editHighCost);
                // 20% below 1000 is 800; the typed percentage sets the cost once its field is
                // left.
                QCOMPARE(e->editLowCost->text(), QStringLiteral("800"));
                QCOMPARE(b.LowCost, 800.0);
                TypeInto(e->editHighCostPercentage, QStringLiteral("33.3"));
                FocusTo(e->editLikelyCost);
                // 33.3% above 1000 is 1333.
                QCOMPARE(e->editHighCost->text(), QStringLiteral("1333"));
                // A new likely cost keeps the costs and recomputes the percentages.
                TypeInto(e->editLikelyCost, QStringLiteral("2000"));
                FocusTo(e->editLowCost);
                QCOMPARE(e->editLowCost->text(), QStringLiteral("800"));
                // (2000 - 800) / 2000 = 60%, where the same cost stood at 20% before.
                QCOMPARE(e->editLowCostPercentage->text(), QStringLiteral("60.000"));
                QCOMPARE(b.LikelyCost, 2000.0);
                QVERIFY(f.responder.Messages.empty());
            });
    }

    // A refused entry gets the focus back, so the user can't move on to other fields with text
    // that is not a number.
    void badNumbersAreReportedOnLeavingAndTheFocusReturns() {
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                TypeInto(e->editLikelyCost, QStringLiteral("12x"));
                FocusTo(e->editLowCost);
                // One message, although the focus touched the low cost field and came back.
                QCOMPARE(f.texts(), QStringList({"Entry for Likely Cost is not a valid number."}));
                QCOMPARE(QApplication::focusWidget(), e->editLikelyCost);
                // The field the focus went to on its way was not left by the user.
                QCOMPARE(e->editLowCost->text(), QString());
                // Still not a number: leaving it again reports it again.
                FocusTo(e->editLowCostPercentage);
                QCOMPARE(f.responder.Messages.size(), std::size_t(2));
                QCOMPARE(QApplication::focusWidget(), e->editLikelyCost);
                // The likely cost has to be valid first, or leaving it would bring the focus back
                // before the percentage could be tried.
                TypeInto(e->editLikelyCost, QStringLiteral("100"));
                TypeInto(e->editLowCostPercentage, QStringLiteral("abc"));
                FocusTo(e->editHighCost);
                // Earlier messages are still in the list, so the newest one is compared.
                QCOMPARE(f.texts().last(),
                         QStringLiteral(
                             "Entry for Percentage Below Likely Cost is not a valid number."));
            });
    }

    // The entries break two rules at once, which shows the order of the checks: the one for the
    // low cost speaks and the one for the missing description stays silent.
    void okRunsTheChecksAndStaysOpenOnTheFailingField() {
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                // Likely 100, low 120 and no description: the low cost check comes first.
                TypeInto(e->editLikelyCost, QStringLiteral("100"));
                TypeInto(e->editLowCost, QStringLiteral("120"));
                TypeInto(e->editHighCost, QStringLiteral("150"));
                FocusTo(e->btnOK);
                // Moving to OK has already left the fields; clearing here makes the count below
                // cover the click alone.
                f.responder.Messages.clear();
                e->btnOK->click();
                QCOMPARE(f.responder.Messages.size(), std::size_t(1));
                QCOMPARE(f.responder.Messages[0].Text,
                         MessageText(EditorMessage(ItemCheckFailure::LowNotBelowLikely)));
                // The dialog must stay open with the entry in place, so the user can correct it.
                QVERIFY(e->isVisible());
                QCOMPARE(QApplication::focusWidget(), e->editLowCost);
                QCOMPARE(e->editLowCost->text(), QStringLiteral("120")); // the entry stays
            });
        // A refused OK leaves the document without the item and unmodified.
        QCOMPARE(f.form->State().Document.ItemCount, 0);
        QVERIFY(!f.form->State().Document.ModifiedFlag);
    }

    // For a Normal item the high cost is mirrored from the low cost, so whatever stands in the
    // hidden field must not block OK.
    void normalHidesTheHighCostAndDerivesIt() {
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                TypeInto(e->editDescription, QStringLiteral("Labour"));
                TypeInto(e->editHighCost, QStringLiteral("junk"));
                e->editHighCost->setText(QStringLiteral("junk")); // left as it is, never checked
                e->rbNormal->click();
                QVERIFY(e->editHighCost->isHidden());
                QVERIFY(e->editHighCostPercentage->isHidden());
                QVERIFY(e->lblHighCost->isHidden());
                QVERIFY(e->Label9->isHidden());
                QCOMPARE(e->Label2->text(),
                         QStringLiteral("High Cost is calculated by symmetry from Low Cost"));
                QVERIFY(!e->Label2->isHidden());
                f.responder.Messages.clear();
                TypeInto(e->editLikelyCost, QStringLiteral("100"));
                TypeInto(e->editLowCost, QStringLiteral("30"));
                FocusTo(e->btnOK);
                e->btnOK->click();
            });
        QCOMPARE(f.form->State().Document.ItemCount, 1);
        const CostItem& item = f.form->State().Document.Item(1);
        QCOMPARE(item.Distribution, DistributionType::Normal);
        // The low cost lies 70 below the likely cost of 100, so the high cost is 100 + 70 = 170
        // and the expected cost is the middle, 100.
        QCOMPARE(item.HighCost, 170.0);
        QCOMPARE(item.ExpectedCost, 100.0);
        // The hidden field kept its text, and the LogNormal layout shows it again.
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                e->rbLogNormal->click();
                QVERIFY(!e->editHighCost->isHidden());
                QCOMPARE(e->Label2->text(),
                         QStringLiteral("Costs must be skewed towards higher costs"));
            });
    }

    // Compares positions across the distributions, so that controls do not jump when the high cost
    // fields come and go.
    void hiddenControlsKeepTheirSpace() {
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                // Returns the dialog's own rectangle followed by those of controls that stay shown
                // in each of the three layouts. Adding the dialog catches a change of its size
                // too.
                auto layoutNow = [&] {
                    QApplication::processEvents(); // the layout settles
                    QList<QRect> rects = {e->rect()};
                    for (QWidget* w : std::initializer_list<QWidget*>{
                             e->editLikelyCost, e->editLowCost, e->editLowCostPercentage,
                             e->rgDistType, e->Label1, e->btnOK, e->btnHelp})
                        rects << w->geometry();
                    return rects;
                };
                const QList<QRect> triangular = layoutNow();
                // Triangular comes last, so the loop also covers the way back and leaves the high
                // cost fields shown for the check after it.
                for (QRadioButton* b : {e->rbNormal, e->rbLogNormal, e->rbTriangular}) {
                    b->click();
                    QCOMPARE(layoutNow(), triangular);
                }
                QVERIFY(e->editHighCost->isHidden() == false);
                e->rbNormal->click();
                QApplication::processEvents();
                // Confirms that Normal does hide the field; otherwise equal layouts would prove
                // nothing.
                QVERIFY(e->editHighCost->isHidden());
            });
    }

    // Imported costs can have fractions, but the editor shows whole numbers, and OK stores what is
    // shown even when the user typed nothing.
    void editStoresTheWholeNumbersShown() {
        MainWindowFixture f;
        LoadItems(*f.form, {MakeItem("Imported", 123.45, 100.4, 150.6)});
        // The arguments are column and row, so this makes the first item current.
        f.form->sgRisk->SetCurrentCell(1, 1);
        withEditor(
            f, [&] { f.form->btnEditClick(); },
            [&](TeditLine* e) {
                QCOMPARE(e->windowTitle(), QStringLiteral("Edit the Current Record"));
                QCOMPARE(e->editLineNo->text(), QStringLiteral("1"));
                QCOMPARE(e->editDescription->text(), QStringLiteral("Imported"));
                // The whole description is selected, so typing replaces it.
                QCOMPARE(e->editDescription->selectedText(), QStringLiteral("Imported"));
                QCOMPARE(e->editLikelyCost->text(), QStringLiteral("123"));
                QCOMPARE(e->editLowCost->text(), QStringLiteral("100"));
                QCOMPARE(e->editHighCost->text(), QStringLiteral("151"));
                // Worked out from the unrounded costs: (123.45 - 100.4) / 123.45 = 18.672%. The
                // rounded 123 and 100 would give 18.699%.
                QCOMPARE(e->editLowCostPercentage->text(), QStringLiteral("18.672"));
                e->btnOK->click();
            });
        const CostItem& item = f.form->State().Document.Item(1);
        QCOMPARE(item.LikelyCost, 123.0);
        QCOMPARE(item.LowCost, 100.0);
        QCOMPARE(item.HighCost, 151.0);
        // The expected cost follows the rounded costs that were stored and not the imported ones.
        QCOMPARE(item.ExpectedCost, ComputeExpectedCost(item));
        QVERIFY(f.form->State().Document.ModifiedFlag);
    }

    // The new item takes the current line's number, and the items from that line on move down by
    // one.
    void insertPutsTheItemAboveTheCurrentRow() {
        MainWindowFixture f;
        LoadItems(*f.form,
                  {MakeItem("a", 10, 5, 20), MakeItem("b", 11, 5, 20), MakeItem("c", 12, 5, 20)});
        f.form->sgRisk->SetCurrentCell(1, 1);
        withEditor(
            f, [&] { f.form->btnInsertClick(); },
            [&](TeditLine* e) {
                QCOMPARE(e->windowTitle(), QStringLiteral("Insert a Record above Current Record"));
                QCOMPARE(e->editLineNo->text(), QStringLiteral("1"));
                // The fields start empty and the buffer at 0, so nothing of the current item "a"
                // is carried into the new one.
                QCOMPARE(e->editLikelyCost->text(), QString());
                QCOMPARE(f.form->State().Buffer.LikelyCost, 0.0);
                TypeInto(e->editDescription, QStringLiteral("new"));
                TypeInto(e->editLikelyCost, QStringLiteral("50"));
                FocusTo(e->editLowCost);
                QCOMPARE(e->editLowCostPercentage->text(), QString()); // low and high still 0
                TypeInto(e->editLowCost, QStringLiteral("40"));
                TypeInto(e->editHighCost, QStringLiteral("90"));
                FocusTo(e->btnOK);
                e->btnOK->click();
            });
        QCOMPARE(f.form->State().Document.ItemCount, 4);
        const QStringList rows = {"new", "a", "b", "c"};
        for (int r = 1; r <= 4; ++r) {
            // The line numbers in column 0 are checked with the descriptions, because the moved
            // items must be renumbered.
            QCOMPARE(f.form->sgRisk->Cell(1, r), rows[r - 1]);
            QCOMPARE(f.form->sgRisk->Cell(0, r), QString::number(r));
        }
        // The inserted item becomes the current row.
        QCOMPARE(f.form->sgRisk->CurrentGridRow(), 1);
    }

    // Covers two ways an edit could be stored by accident: Enter in a text field and Cancel after
    // a change.
    void enterMovesOnAndCancelChangesNothing() {
        MainWindowFixture f;
        LoadItems(*f.form, {MakeItem("keep", 10, 5, 20)});
        f.form->sgRisk->SetCurrentCell(1, 1);
        withEditor(
            f, [&] { f.form->btnEditClick(); },
            [&](TeditLine* e) {
                QCOMPARE(QApplication::focusWidget(), e->editDescription);
                // Return in a field moves the focus on and does not press OK.
                QTest::keyClick(e->editDescription, Qt::Key_Return);
                QVERIFY(e->isVisible());
                QVERIFY(QApplication::focusWidget() != e->editDescription);
                TypeInto(e->editDescription, QStringLiteral("changed"));
                e->btnCancel->click();
            });
        QCOMPARE(f.form->State().Document.Item(1).Description, std::string("keep"));
        // Cancel must leave the modified flag alone as well, not just the item.
        QVERIFY(!f.form->State().Document.ModifiedFlag);
    }

    // The percentage shown is rounded to 3 decimals: a cost recomputed from
    // it would differ from the one typed.
    void passingThroughAPercentageKeepsTheTypedCost_data() {
        // A row names the likely cost, which side is tried, the cost as typed, the value the
        // buffer must hold, and whether the shown percentage is typed again.
        QTest::addColumn<QString>("likely");
        QTest::addColumn<bool>("high");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("retype"); // the percentage shown typed again
        // 80000 / 220000 shows as 36.364%. Taken back from that, the cost would be 220000 *
        // 1.36364 = 300000.8 and no longer the 300000 typed.
        QTest::newRow("high cost") << "220000" << true << "300000" << 300000.0 << false;
        // The same percentage on the low side would give 220000 * 0.63636 = 139999.2 in place of
        // 140000.
        QTest::newRow("low cost") << "220000" << false << "140000" << 140000.0 << false;
        QTest::newRow("high cost, percentage retyped")
            << "220000" << true << "300000" << 300000.0 << true;
        // no likely cost yet: the percentage field stays empty
        QTest::newRow("low cost, likely empty") << "" << false << "800" << 800.0 << false;
    }
    void passingThroughAPercentageKeepsTheTypedCost() {
        QFETCH(QString, likely);
        QFETCH(bool, high);
        QFETCH(QString, cost);
        QFETCH(double, stored);
        QFETCH(bool, retype);
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                // The same steps serve both sides; the row's flag picks the pair of fields.
                QLineEdit* costField = high ? e->editHighCost : e->editLowCost;
                QLineEdit* percent = high ? e->editHighCostPercentage : e->editLowCostPercentage;
                TypeInto(e->editLikelyCost, likely);
                TypeInto(costField, cost);
                FocusTo(percent);
                // Kept as text, because the rounded percentage on screen is what must not feed
                // back into the cost.
                const QString shown = percent->text();
                if (retype)
                    TypeInto(percent, shown);
                // Leaving the percentage field is the moment a recomputed cost could replace the
                // typed one.
                FocusTo(e->btnOK);
                QCOMPARE(costField->text(), cost);
                QCOMPARE(percent->text(), shown);
                const EditBuffer& b = f.form->State().Buffer;
                QCOMPARE(high ? b.HighCost : b.LowCost, stored);
                // A percentage the user types still sets the cost.
                TypeInto(percent, QStringLiteral("10"));
                // On a likely cost of 220000, 10% gives 242000 above or 198000 below, so the cost
                // field has to change.
                FocusTo(e->btnOK);
                QVERIFY(costField->text() != cost);
                QVERIFY(f.responder.Messages.empty());
            });
    }

    // The number is an index into the list of radio buttons in the test.
    void tabOrderIsFixedWhicheverDistributionIsChecked_data() {
        QTest::addColumn<int>("distribution");
        QTest::newRow("Triangular") << 0;
        QTest::newRow("Normal") << 1;
        QTest::newRow("LogNormal") << 2;
    }
    void tabOrderIsFixedWhicheverDistributionIsChecked() {
        QFETCH(int, distribution);
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                // Same order as the data rows: 0 Triangular, 1 Normal, 2 LogNormal.
                QRadioButton* checked = QList<QRadioButton*>{e->rbTriangular, e->rbNormal,
                                                             e->rbLogNormal}[distribution];
                checked->click();
                // The checked radio button alone stands for the whole group: Tab stops there once
                // and goes on to the costs.
                QList<QWidget*> order = {e->editDescription, checked, e->editLikelyCost,
                                         e->editLowCost, e->editLowCostPercentage};
                if (checked != e->rbNormal) // Normal hides the high cost controls
                    order << e->editHighCost << e->editHighCostPercentage;
                order << e->btnOK << e->btnCancel << e->btnHelp;
                FocusTo(e->editDescription);
                // The index runs one past the end and wraps, so the last Tab must lead from Help
                // back to the description.
                for (int i = 1; i <= order.size(); ++i) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    QCOMPARE(QApplication::focusWidget(), order[i % order.size()]);
                }
                // Starts from the description, so the first step back wraps to Help and the last
                // one ends on the description again, where the next loop begins.
                for (int i = order.size() - 1; i >= 0; --i) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                    QCOMPARE(QApplication::focusWidget(), order[i]);
                }
                // Enter moves on in the same order, up to the OK button.
                for (int i = 1; order[i - 1] != e->btnOK; ++i) {
                    // The loop ends once OK has the focus, since another Return there would press
                    // it.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    QCOMPARE(QApplication::focusWidget(), order[i]);
                }
                // Passing through the empty fields must not report them as bad numbers.
                QVERIFY(f.responder.Messages.empty());
            });
    }

    // On Cancel and Help the key moves the focus, wrapping from Help to the description; on OK it
    // presses the button.
    void enterOnAButtonMovesOnOrPressesOK() {
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                const std::pair<QPushButton*, QWidget*> moves[] = {
                    {e->btnCancel, e->btnHelp}, {e->btnHelp, e->editDescription}};
                for (const auto& [button, next] : moves) {
                    FocusTo(button);
                    QTest::keyClick(button, Qt::Key_Return);
                    QCOMPARE(QApplication::focusWidget(), next);
                    QVERIFY(e->isVisible());
                }
                TypeInto(e->editDescription, QStringLiteral("Piling"));
                TypeInto(e->editLikelyCost, QStringLiteral("100"));
                TypeInto(e->editLowCost, QStringLiteral("80"));
                TypeInto(e->editHighCost, QStringLiteral("150"));
                FocusTo(e->btnOK);
                // Key_Enter is the keypad's key, whereas the moves above use the main Return key,
                // so both are covered.
                QTest::keyClick(e->btnOK, Qt::Key_Enter);
                QVERIFY(!e->isVisible());
            });
        QVERIFY(f.responder.Messages.empty());
        // Closed by the key alone, the dialog must have stored the item just as a click does.
        QCOMPARE(f.form->State().Document.ItemCount, 1);
        QCOMPARE(f.form->State().Document.Item(1).HighCost, 150.0);
    }

    // Fields typed in order likely, low, percentage above; the last one
    // keeps the focus when OK is pressed (after Tab left it, when asked).
    void altOBehavesAsAClickOnOK_data() {
        // `typed` fills the fields from the first one on, so a shorter list leaves the later
        // fields empty.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("tabFirst");
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("focus"); // 0 description, 1 likely cost
        QTest::addColumn<QString>("highCost");
        const QString missing = MessageText(EditorMessage(ItemCheckFailure::MissingInfo));
        const QString notNumber = QStringLiteral("Entry for Likely Cost is not a valid number.");
        // The same three situations are listed for a mouse click and for the shortcut, with
        // identical expectations.
        for (const bool shortcut : {false, true}) {
            const char* how = shortcut ? "Alt+O" : "click";
            // 50% above a likely cost of 100 makes the high cost 150. The percentage field still
            // has the focus when OK is pressed, so OK itself must take that entry in before the
            // checks run.
            QTest::addRow("%s: focused field sets the high cost, no description", how)
                << QStringList{"100", "80", "50"} << false << shortcut << QStringList{missing} << 0
                << QStringLiteral("150");
            QTest::addRow("%s: focused field holds no number", how)
                << QStringList{"12x"} << false << shortcut << QStringList{notNumber} << 1
                << QString();
            // The first message comes from Tab leaving the field and the second from OK, hence two
            // equal texts.
            QTest::addRow("%s: a field refused on Tab is refused again", how)
                << QStringList{"12x"} << true << shortcut << QStringList{notNumber, notNumber} << 1
                << QString();
        }
    }
    void altOBehavesAsAClickOnOK() {
        QFETCH(QStringList, typed);
        QFETCH(bool, tabFirst);
        QFETCH(bool, shortcut);
        QFETCH(QStringList, messages);
        QFETCH(int, focus);
        QFETCH(QString, highCost);
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                // Matches the order of the `typed` column by index.
                QLineEdit* fields[] = {e->editLikelyCost, e->editLowCost,
                                       e->editHighCostPercentage};
                for (int i = 0; i < typed.size(); ++i)
                    TypeInto(fields[i], typed[i]);
                if (tabFirst)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                if (shortcut) {
                    // The cast selects the widget overload. With a null widget the key goes to the
                    // widget that has the keyboard, so the focus is not moved by the test itself.
                    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_O, Qt::AltModifier);
                    QTest::qWait(300); // the button's animated press
                } else {
                    QTest::mouseClick(e->btnOK, Qt::LeftButton);
                }
                // Each row holds an entry that OK refuses, so the editor stays open.
                QVERIFY(e->isVisible());
                QCOMPARE(f.texts(), messages);
                QLineEdit* corrected = focus == 0 ? e->editDescription : e->editLikelyCost;
                QCOMPARE(QApplication::focusWidget(), corrected);
                QCOMPARE(e->editHighCost->text(), highCost);
                // Yellow marks the focused field, so the others must be white again. When the
                // description is the one to correct, that means all three fields in this list.
                for (QLineEdit* field : fields)
                    if (field != corrected)
                        QCOMPARE(field->palette().color(QPalette::Base), QColor(Qt::white));
            });
    }

    // The kinds only an .orv holds are offered for an .orv estimate alone;
    // each reads the costs it needs and shows in the grid by its short name.
    void anOrvEstimateOffersPertUniformAndFixedItems() {
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                // The new estimate has no .orv file name yet, so the extra kinds are hidden.
                QVERIFY(e->rbPERT->isHidden());
                QVERIFY(e->rbFixed->isHidden());
            });
        // Giving the document an .orv name is enough for the next editor to offer them.
        f.form->State().Doc.SetFileName("/tmp/estimate.orv");
        // The button is held as a pointer to member, because the table is built before the editors
        // it is used on are opened. Empty strings mark costs that are not typed.
        struct Entry {
            QRadioButton* TeditLine::*button;
            const char* likely;
            const char* low;
            const char* high;
            DistributionType kind;
            double expected;
            QString dist;
        };
        // PERT weighs the likely cost four times: (80 + 4 * 100 + 150) / 6 = 105. Uniform takes
        // the middle of 60 and 90, which is 75, and Fixed its single cost. The Triangular row has
        // equal low and likely costs and is expected to be accepted here.
        const Entry entries[] = {
            {&TeditLine::rbPERT, "100", "80", "150", DistributionType::PERT,
             RoundReal6(630.0L / 6), QStringLiteral("  PERT")},
            {&TeditLine::rbUniform, "", "60", "90", DistributionType::Uniform, 75,
             QStringLiteral("  Uni")},
            {&TeditLine::rbFixed, "2500", "", "", DistributionType::Fixed, 2500,
             QStringLiteral("  Fix")},
            {&TeditLine::rbTriangular, "80", "80", "150", DistributionType::Triangular,
             RoundReal6(310.0L / 3), QStringLiteral("  Tri")},
        };
        int line = 0;
        // Items are added at the end one after another, so the running number is both the document
        // line and the grid row.
        for (const Entry& entry : entries) {
            ++line;
            withEditor(
                f, [&] { f.form->btnAddClick(); },
                [&](TeditLine* e) {
                    QRadioButton* b = e->*entry.button;
                    // Triangular is offered for an .orv too, so the check holds for each row of
                    // the table.
                    QVERIFY(!b->isHidden());
                    b->click();
                    TypeInto(e->editDescription, QStringLiteral("Item %1").arg(line));
                    // A Fixed item needs one cost: the high cost goes away, while the low cost
                    // field stays but takes no input.
                    if (entry.kind == DistributionType::Fixed) {
                        QVERIFY(!e->editHighCost->isVisibleTo(e));
                        QVERIFY(!e->editLowCost->isEnabled());
                    }
                    // A Uniform item has no likely cost, just its two ends.
                    if (entry.kind == DistributionType::Uniform)
                        QVERIFY(!e->editLikelyCost->isEnabled());
                    if (*entry.likely)
                        TypeInto(e->editLikelyCost, QString::fromLatin1(entry.likely));
                    if (*entry.low)
                        TypeInto(e->editLowCost, QString::fromLatin1(entry.low));
                    if (*entry.high)
                        TypeInto(e->editHighCost, QString::fromLatin1(entry.high));
                    // A picture of the dialog is saved when ORV_SCREENS names a folder; ordinary
                    // runs skip this.
                    if (entry.kind == DistributionType::PERT &&
                        !qEnvironmentVariable("ORV_SCREENS").isEmpty())
                        e->grab().save(qEnvironmentVariable("ORV_SCREENS") +
                                       QStringLiteral("/editor-pert.png"));
                    FocusTo(e->btnOK);
                    e->btnOK->click();
                    // A closed editor shows that OK accepted the entries, including those with
                    // costs left out.
                    QVERIFY(!e->isVisible());
                });
            const CostItem& item = f.form->State().Document.Item(line);
            QCOMPARE(item.Distribution, entry.kind);
            QCOMPARE(item.ExpectedCost, entry.expected);
            QCOMPARE(f.form->sgRisk->Cell(5, line), entry.dist);
        }
        QVERIFY(f.responder.Messages.empty());
        // Item 3 is the Fixed one: its low cost was not typed and takes the single cost of 2500.
        QCOMPARE(f.form->State().Document.Item(3).LowCost, 2500.0);
        // The editor's ordering checks still hold for a PERT item.
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                e->rbPERT->click();
                TypeInto(e->editDescription, QStringLiteral("Bad"));
                TypeInto(e->editLikelyCost, QStringLiteral("100"));
                // Equal to the likely cost, which is refused for PERT although the Triangular
                // entry above passed with 80 and 80.
                TypeInto(e->editLowCost, QStringLiteral("100"));
                TypeInto(e->editHighCost, QStringLiteral("150"));
                FocusTo(e->btnOK);
                e->btnOK->click();
                QVERIFY(e->isVisible());
            });
        QCOMPARE(f.texts().last(), QStringLiteral("Low Cost must be less than Likely Cost."));
    }

    // Each field has a length limit; a key beyond it must change nothing and bring up a tooltip
    // that names the limit.
    void aFullFieldSaysSoInsteadOfDroppingKeysSilently() {
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                struct Case {
                    QLineEdit* field;
                    int length;
                } cases[] = {{e->editDescription, 30}, {e->editLikelyCost, 20},
                             {e->editLowCostPercentage, 9}};
                for (const Case& c : cases) {
                    // Removes the tooltip of the field before, so that it is not taken for this
                    // one's.
                    QToolTip::hideText();
                    // Digits suit the text and number fields alike, and this fills the field
                    // exactly to its limit.
                    TypeInto(c.field, QString(c.length, QLatin1Char('7')));
                    QCOMPARE(c.field->text().size(), c.length);
                    // Reaching the limit is not yet an error. Another tooltip may be showing, so
                    // the text is compared too; it contains the limit, which differs between the
                    // three fields.
                    QVERIFY(!QToolTip::isVisible() ||
                            QToolTip::text() != QString::fromLatin1(kFieldFull).arg(c.length));
                    // One key too many: the length stays and the tooltip must now appear.
                    QTest::keyClick(c.field, Qt::Key_8);
                    QCOMPARE(c.field->text().size(), c.length);
                    QCOMPARE(QToolTip::text(), QString::fromLatin1(kFieldFull).arg(c.length));
                }
            });
    }

    // The focus is shown by colour: a text field changes its own background, while for a radio
    // button the group box around it changes.
    void fieldsAreYellowWhileFocused() {
        MainWindowFixture f;
        withEditor(
            f, [&] { f.form->btnAddClick(); },
            [&](TeditLine* e) {
                FocusTo(e->editLikelyCost);
                QCOMPARE(e->editLikelyCost->palette().color(QPalette::Base), QColor(Qt::yellow));
                FocusTo(e->rbTriangular);
                QCOMPARE(e->editLikelyCost->palette().color(QPalette::Base), QColor(Qt::white));
                // The group box is coloured through its Window role, unlike the text fields, which
                // use Base.
                QCOMPARE(e->rgDistType->palette().color(QPalette::Window), QColor(Qt::yellow));
                FocusTo(e->editLowCost);
                QVERIFY(e->rgDistType->palette().color(QPalette::Window) != QColor(Qt::yellow));
            });
    }
};

QTEST_MAIN(EditorTest)
#include "EditorTest.moc"
