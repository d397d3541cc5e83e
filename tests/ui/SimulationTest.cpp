/*
 * Tests the simulation settings dialogs and the life of a run: finished, stopped in each phase, or
 * ended by overflow. Runs are started on the main form and return when they are over, so the tests
 * act in the middle of one through the progress observer, which the simulation form calls in its
 * phases. Afterwards they look at the status, the result, the totals and the number of hand-overs.
 * Clicks that must respect modal windows are sent through the window system; other tests call the
 * handlers or buttons directly.
 */
#include "UiTestSupport.h"

#include "ui/SettingDialog.h"
#include "ui/Simulate.h"

#include "core/Real6.h"
#include "simulation/Random.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>

#include <memory>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

// Other tests count on these items: three in all, with Earthworks first, which is the one the
// Delete command asks about.
void loadSample(TMainForm& form) {
    LoadItems(form, {MakeItem("Earthworks", 1000, 800, 1500),
                     MakeItem("Concrete", 2000, 1800, 2600), MakeItem("Steel", 500, 450, 700)});
}

// Copies the first n totals out of the store, so they can be compared after a later run has
// replaced them. Needs a run of at least n iterations first.
std::vector<double> totals(TMainForm& form, int n) {
    std::vector<double> t;
    for (int k = 0; k < n; ++k)
        t.push_back(form.State().Totals->GetTotal(k));
    return t;
}

// Opens a settings dialog, types `text` and presses OK; returns whether it closed.
bool confirm(TMainForm& form, const std::function<void()>& open, const QString& text) {
    // Set inside the modal callback and returned once `open` is back.
    bool closed = false;
    WithModal(open, [&](QWidget* w) {
        auto* d = qobject_cast<TSettingDialog*>(w);
        QVERIFY(d);
        // The typed text replaces the old value only because all of it is selected.
        d->editField->selectAll();
        QTest::keyClicks(d->editField, text);
        d->btnOK->click();
        closed = !d->isVisible();
        // A refused entry leaves the dialog open. It has to be dismissed here, or `open` would not
        // return.
        if (!closed)
            d->reject();
    });
    Q_UNUSED(form);
    return closed;
}

// A left click at `pos` of `w` as the window system delivers it: a window
// that a modal one blocks never gets it.
void userClickAt(QWidget* w, const QPoint& pos) {
    QWidget* top = w->window();
    // A widget's window has no native handle until it has been created, normally by showing it.
    QVERIFY(top->windowHandle());
    // The click goes to the QWindow, not to the widget: QTest on a widget would deliver the event
    // past the modal block. The position therefore has to be mapped to the top-level window.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, pos));
}

void userClick(QWidget* w) {
    userClickAt(w, w->rect().center());
}

// File > Open by mouse: the menu bar's File title, then Open in its menu.
void userOpen(TMainForm& form) {
    QMenuBar* bar = form.menuBar();
    // File is found by its place as the first title of the bar.
    QAction* file = bar->actions().first();
    userClickAt(bar, bar->actionGeometry(file).center());
    // The click on the title opens the menu as a popup. When a modal window blocks the main one,
    // no popup appears and this is null.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return; // the click did not reach the menu bar
    userClickAt(menu, menu->actionGeometry(form.Open1).center());
}

// A command of the main window as the user gives it, the signal that starts
// it and what it leaves behind once it has run.
struct UserCommand {
    const char* name;
    std::function<void(MainWindowFixture&)> give;
    // Makes the spy on a given form. It is returned by pointer because a QSignalSpy cannot be
    // copied.
    std::function<std::unique_ptr<QSignalSpy>(TMainForm&)> spy;
    // The checks in here return only from this function when they fail, so the caller has to ask
    // whether the test has failed.
    std::function<void(MainWindowFixture&)> checkDone;
};

// The four commands differ in what they would disturb: a second run, the store freed by Close, the
// estimate cleared by Open, and an item removed by Delete.
std::vector<UserCommand> userCommands() {
    return {
        {"Analyze", [](MainWindowFixture& f) { userClick(f.form->btnAnalyze); },
         [](TMainForm& w) {
             return std::make_unique<QSignalSpy>(w.btnAnalyze, &QPushButton::clicked);
         },
         [](MainWindowFixture& f) {
             QCOMPARE(f.form->SimulForm->LastStatus(), RunStatus::Completed);
             QVERIFY(f.form->State().HasResult);
         }},
        {"Close", [](MainWindowFixture& f) { userClick(f.form->btnClose); },
         [](TMainForm& w) {
             return std::make_unique<QSignalSpy>(w.btnClose, &QPushButton::clicked);
         },
         [](MainWindowFixture& f) {
             // Close frees the totals, and the test below uses this to tell whether a Close got
             // through during the run.
             QVERIFY(!f.form->State().Totals);
             QVERIFY(!f.form->isVisible());
         }},
        {"Open", [](MainWindowFixture& f) { userOpen(*f.form); },
         [](TMainForm& w) { return std::make_unique<QSignalSpy>(w.Open1, &QAction::triggered); },
         [](MainWindowFixture& f) {
             // An unchanged estimate is cleared before the file is asked for.
             QCOMPARE(f.chooser->Requests.size(), std::size_t(1));
             QCOMPARE(f.form->State().Document.ItemCount, 0);
         }},
        {"Delete", [](MainWindowFixture& f) { userClick(f.form->btnDelete); },
         [](TMainForm& w) {
             return std::make_unique<QSignalSpy>(w.btnDelete, &QPushButton::clicked);
         },
         [](MainWindowFixture& f) {
             // The list must hold this one question and nothing else. The drop from three items to
             // two shows that it was answered with yes.
             QCOMPARE(f.texts(), QStringList{QStringLiteral("Do you really want to delete\n"
                                                            "Earthworks ?")});
             QCOMPARE(f.form->State().Document.ItemCount, 2);
         }},
    };
}

} // namespace

// Each test makes its own form, and the command test makes one for each combination, so no
// settings or results carry over.
class SimulationTest : public QObject {
    Q_OBJECT
private slots:
    // Runs the cases in order on one form, so the accepted entries are the values checked at the
    // end.
    void settingsDialogsValidateInOrder() {
        MainWindowFixture f;
        struct Case {
            std::function<void()> open;
            QString text;
            bool accepted;
            QString message;
        };
        TMainForm& w = *f.form;
        // The limits are tried from both sides: 99 and 40001 are refused and 40000 is taken; for
        // the classes 9 and 101 are refused and 10 is taken. The seed with spaces around it shows
        // that they are ignored.
        const Case cases[] = {
            {[&] { w.NoIterations1Click(); }, "99", false, "This number cannot be less than 100"},
            {[&] { w.NoIterations1Click(); }, "40001", false,
             "The number cannot be more than 40000"},
            {[&] { w.NoIterations1Click(); }, "12.5", false, "This is not a valid number"},
            {[&] { w.NoIterations1Click(); }, "40000", true, ""},
            {[&] { w.Classes1Click(); }, "101", false, "The number cannot be more than 100"},
            {[&] { w.Classes1Click(); }, "9", false, "This number cannot be less than 10"},
            {[&] { w.Classes1Click(); }, "10", true, ""},
            {[&] { w.SeedValue1Click(); }, "4.2", false,
             "Entry for Seed Value is not a valid integer"},
            {[&] { w.SeedValue1Click(); }, "  42  ", true, ""},
        };
        for (const Case& c : cases) {
            // Emptied for each case, so that the count below covers this entry alone.
            f.responder.Messages.clear();
            QCOMPARE(confirm(w, c.open, c.text), c.accepted);
            if (c.accepted) {
                QVERIFY(f.responder.Messages.empty());
            } else {
                QCOMPARE(f.responder.Messages.size(), std::size_t(1));
                QCOMPARE(f.responder.Messages[0].Text, c.message);
                QCOMPARE(f.responder.Messages[0].Kind, MessageKind::Plain);
            }
        }
        QCOMPARE(w.State().Settings.Iterations, 40000);
        QCOMPARE(w.State().Settings.Classes, 10);
        QCOMPARE(w.State().Settings.SeedValue, 42);
        // Accepting a seed also seeds the generator at once: its state must equal that of a new
        // one seeded with 42.
        RandomSeed expected;
        SetSeed(expected, 42);
        QCOMPARE(w.State().Generator.State, expected.State);
        // Settings are not part of what marks the estimate as modified.
        QVERIFY(!w.State().Document.ModifiedFlag);
    }

    // The dialogs open with the current value, selected, and leaving them without OK keeps the
    // setting.
    void dialogsRefillAndSelectOnEachOpening() {
        MainWindowFixture f;
        WithModal([&] { f.form->NoIterations1Click(); },
                  [&](QWidget* w) {
                      auto* d = qobject_cast<TSetIterations*>(w);
                      QCOMPARE(d->windowTitle(), QStringLiteral("Set Number of Iterations"));
                      QCOMPARE(d->editNumIterations->text(), QStringLiteral("1000"));
                      QCOMPARE(d->editNumIterations->selectedText(), QStringLiteral("1000"));
                      QCOMPARE(d->lblCaption->text(), QStringLiteral("Number of Iterations :"));
                      // Changed and then cancelled: 555 must not reach the settings, which still
                      // say 1000 below.
                      d->editNumIterations->setText(QStringLiteral("555"));
                      d->btnCancel->click();
                  });
        QCOMPARE(f.form->State().Settings.Iterations, 1000);
        WithModal([&] { f.form->SeedValue1Click(); },
                  [&](QWidget* w) {
                      auto* d = qobject_cast<TSeedForm*>(w);
                      QCOMPARE(d->windowTitle(), QStringLiteral("Seed Random Number Generator"));
                      QCOMPARE(d->editSeedValue->text(), QStringLiteral("1000"));
                      // The line edit does not handle Escape, so the key goes on to the dialog,
                      // which closes as if cancelled.
                      QTest::keyClick(d->editSeedValue, Qt::Key_Escape);
                  });
        QCOMPARE(f.form->State().Settings.SeedValue, 1000);
    }

    void aCompletedRunLeavesAResult() {
        MainWindowFixture f;
        loadSample(*f.form);
        f.form->State().Settings.Iterations = 150;
        int handOvers = 0;
        std::vector<int> shown;
        std::vector<int> gauges;
        f.form->SimulForm->SetResultsHandOver([&] { ++handOvers; });
        // The observer is called in the other phases too; the labels and the gauge are recorded
        // only while sampling.
        f.form->SimulForm->SetProgressObserver([&](const RunProgress& p) {
            if (p.Phase == RunPhase::Sampling) {
                shown.push_back(f.form->SimulForm->lblShowProgress->text().toInt());
                gauges.push_back(f.form->SimulForm->Gauge1->value());
                QCOMPARE(f.form->SimulForm->lblTotalIters->text(),
                         QStringLiteral("Running  150  Iterations"));
            }
        });
        QElapsedTimer clock;
        clock.start();
        f.form->btnAnalyzeClick();
        QVERIFY(clock.elapsed() >= 1000); // the progress stays up at least a second
        QCOMPARE(handOvers, 1);
        // Progress comes at every hundredth iteration, so a run of 150 reports once, at 100, and
        // not at its end.
        QCOMPARE(shown, std::vector<int>({100}));
        // 100 of 150 is 66.67 percent, and the gauge shows it cut to 66.
        QCOMPARE(gauges, std::vector<int>({66}));
        QVERIFY(f.form->State().HasResult);
        QCOMPARE(f.form->State().Result.IterationsRun, 150);
        // The label keeps the text of the last phase after the window has been hidden.
        QCOMPARE(f.form->SimulForm->lblTotalIters->text(),
                 QStringLiteral("Analyzing Simulation Results"));
        QVERIFY(!f.form->SimulForm->isVisible());
        QVERIFY(f.form->SimulForm->SortCallCount() > 0);
        // The run sorts the totals in the store itself, so reading them in index order gives them
        // ascending.
        const auto t = totals(*f.form, 150);
        QVERIFY(std::is_sorted(t.begin(), t.end()));
    }

    void theSameSeedGivesTheSameTotals() {
        MainWindowFixture f;
        loadSample(*f.form);
        f.form->State().Settings.Iterations = 100;
        QVERIFY(confirm(
            *f.form, [&] { f.form->SeedValue1Click(); }, "777"));
        f.form->btnAnalyzeClick();
        const auto first = totals(*f.form, 100);
        f.form->btnAnalyzeClick(); // no new seeding: the generator runs on
        const auto second = totals(*f.form, 100);
        QVERIFY(first != second);
        // Entering the seed that is already set must still seed the generator again. If an
        // unchanged value were skipped, the third run would carry on from the second and differ
        // from the first.
        QVERIFY(confirm(
            *f.form, [&] { f.form->SeedValue1Click(); }, "777"));
        f.form->btnAnalyzeClick();
        QCOMPARE(totals(*f.form, 100), first);
    }

    // A run of 200 iterations leaves a result, then a longer one is stopped at 300 and must not
    // touch it.
    void abortDuringSamplingKeepsThePreviousResult() {
        MainWindowFixture f;
        loadSample(*f.form);
        f.form->State().Settings.Iterations = 200;
        f.form->btnAnalyzeClick();
        // A copy, because the second run works on the same state.
        const SimulationResult before = f.form->State().Result;
        f.form->State().Settings.Iterations = 5000;
        int handOvers = 0;
        // Set after the first run, so the count covers only the one that is stopped.
        f.form->SimulForm->SetResultsHandOver([&] { ++handOvers; });
        f.form->SimulForm->SetProgressObserver([&](const RunProgress& p) {
            // The button is pressed from inside the run's own progress call; the run then ends at
            // 300 of 5000.
            if (p.Phase == RunPhase::Sampling && p.IterationsCompleted == 300)
                f.form->SimulForm->btnStop->click();
        });
        f.form->btnAnalyzeClick();
        QCOMPARE(handOvers, 0);
        QCOMPARE(f.form->SimulForm->LastStatus(), RunStatus::Stopped);
        QCOMPARE(f.form->State().Result.IterationsRun, before.IterationsRun);
        QCOMPARE(f.form->State().Result.Mean, before.Mean);
        QVERIFY(!f.form->SimulForm->isVisible());
    }

    void abortWhileSortingUnwinds() {
        MainWindowFixture f;
        loadSample(*f.form);
        f.form->State().Settings.Iterations = 1000;
        int handOvers = 0;
        f.form->SimulForm->SetResultsHandOver([&] { ++handOvers; });
        f.form->SimulForm->SetProgressObserver([&](const RunProgress& p) {
            // Stops at the fifth call of the sort, so the sort has to be left from within its
            // calls.
            if (p.Phase == RunPhase::SortingTotals && p.SortCallCount == 5)
                f.form->SimulForm->btnStop->click();
        });
        f.form->btnAnalyzeClick();
        QCOMPARE(handOvers, 0);
        QCOMPARE(f.form->SimulForm->LastStatus(), RunStatus::Stopped);
        // The stopped run was the first on this form, so there is no earlier result to keep.
        QVERIFY(!f.form->State().HasResult);
        // Still 5: after the stop the sort makes no further call on the way out.
        QCOMPARE(f.form->SimulForm->SortCallCount(), 5);
    }

    // The one-second hold after the sampling handles events: what is pending
    // is painted, and Abort ends the hold and the run at once.
    void abortDuringTheHoldStopsAtOnce() {
        MainWindowFixture f;
        loadSample(*f.form);
        f.form->State().Settings.Iterations = 1000;
        TSimulForm* sim = f.form->SimulForm;
        int handOvers = 0;
        sim->SetResultsHandOver([&] { ++handOvers; });
        QString shownWhenPressed;
        sim->SetProgressObserver([&](const RunProgress& p) {
            // The report for the last iteration comes just before the hold, so 300 ms later the
            // timer fires inside that second. It can fire only because the hold handles events.
            // The captured locals are still there, since the click on Analyze returns after the
            // run.
            if (p.Phase == RunPhase::Sampling && p.IterationsCompleted == 1000)
                QTimer::singleShot(300, sim, [&] {
                    shownWhenPressed = sim->lblItersSoFar->text();
                    userClick(sim->btnStop);
                });
        });
        userClick(f.form->btnAnalyze);
        // The text of the sampling phase still stands, so the press came before the analysis of
        // the results began.
        QCOMPARE(shownWhenPressed, QStringLiteral("Iterations Completed :"));
        QCOMPARE(sim->LastStatus(), RunStatus::Stopped);
        // No sort call was made: the run ended in the hold and did not go on to sorting first.
        QCOMPARE(sim->SortCallCount(), 0);
        QCOMPARE(handOvers, 0);
        QVERIFY(!sim->isVisible());
    }

    // Abort, and at once a command of the main window, all by mouse: the
    // simulation window stays modal until the run has returned, so the
    // command never starts while the run holds the estimate and the totals;
    // given again afterwards, it does what it does with no run.
    void noCommandStartsWhileTheRunIsOnTheStack() {
        // A point within a run, recognised from its progress report, with enough iterations for
        // the run to get there.
        struct Moment {
            const char* name;
            std::uint16_t iterations;
            std::function<bool(const RunProgress&)> at;
        };
        const Moment moments[] = {
            {"sampling", 5000,
             [](const RunProgress& p) {
                 return p.Phase == RunPhase::Sampling && p.IterationsCompleted == 300;
             }},
            {"sorting", 1000,
             [](const RunProgress& p) {
                 return p.Phase == RunPhase::SortingTotals && p.SortCallCount == 5;
             }},
        };
        for (const Moment& moment : moments) {
            // Two moments and four commands make eight rounds, each with a new form, so a command
            // that got through cannot affect the next round.
            for (const UserCommand& command : userCommands()) {
                const QByteArray what = QByteArray(command.name) + " while " + moment.name;
                qInfo("%s", what.constData());
                MainWindowFixture f;
                loadSample(*f.form);
                f.form->State().Settings.Iterations = moment.iterations;
                // Made before the run, so that it records a start at any time during it.
                const std::unique_ptr<QSignalSpy> started = command.spy(*f.form);
                TSimulForm* sim = f.form->SimulForm;
                bool pressed = false;
                bool modalAfterAbort = false;
                bool storeKept = false;
                sim->SetProgressObserver([&](const RunProgress& p) {
                    // Acts once; later reports of the same run are ignored.
                    if (pressed || !moment.at(p))
                        return;
                    pressed = true;
                    userClick(sim->btnStop);
                    // Taken right after Abort and before the command: the simulation window must
                    // still be up and modal at this point, as this is what holds the command back.
                    modalAfterAbort = sim->isVisible() && QApplication::activeModalWidget() == sim;
                    command.give(f);
                    // Would be false if Close had got through, since it frees the store. The
                    // values are only noted here and checked after the run has returned.
                    storeKept = f.form->State().Totals != nullptr;
                });
                userClick(f.form->btnAnalyze);
                QVERIFY2(pressed, what.constData());
                QVERIFY2(modalAfterAbort, what.constData());
                QVERIFY2(storeKept, what.constData());
                // For Analyze the spy has counted the click that started the run, so 1 means that
                // the second click did not arrive. The other commands must not have been triggered
                // at all.
                QCOMPARE(started->count(), command.name == QByteArray("Analyze") ? 1 : 0);
                QCOMPARE(sim->LastStatus(), RunStatus::Stopped);
                QVERIFY(!sim->isVisible());
                QVERIFY(!sim->Timer1->isActive()); // a completed run's closing only
                QVERIFY(!f.form->State().HasResult);
                // No question from Delete and no file request from Open, and below all three items
                // are still there.
                QVERIFY(f.responder.Messages.empty());
                QCOMPARE(f.chooser->Requests.size(), std::size_t(0));
                QCOMPARE(f.form->State().Document.ItemCount, 3);

                // The observer refers to locals of this round and is no longer needed: the command
                // given next has to run undisturbed.
                sim->SetProgressObserver({});
                // Forgets the click that started the run, so each command must now count exactly
                // 1.
                started->clear();
                command.give(f);
                QCOMPARE(started->count(), 1);
                command.checkDone(f);
                // A failed check inside checkDone has only left that function; without this the
                // remaining rounds would run on.
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // Totals whose sum leaves the stored real's range: the run ends with the
    // error box, no result window opens and the earlier result is gone (the
    // store holds the failed run's totals).
    void overflowingTotalsEndTheRunWithAnErrorBox() {
        MainWindowFixture f;
        loadSample(*f.form);
        f.form->State().Settings.Iterations = 100;
        f.form->btnAnalyzeClick();
        QVERIFY(f.form->State().HasResult);
        // The mean of a good run, kept to compare with the state after the failed one.
        const double mean = f.form->State().Result.Mean;
        // Each total lies between 9e35 and 1.1e36 and can be stored, but 1000 of them add up to
        // about 1e39. So it is the sum that fails, not a single total.
        LoadItems(*f.form,
                  {MakeItem("Huge", RoundReal6(1e36L), RoundReal6(9e35L), RoundReal6(1.1e36L))});
        f.form->State().Settings.Iterations = 1000;
        int handOvers = 0;
        f.form->SimulForm->SetResultsHandOver([&] { ++handOvers; });
        // Leaves only the messages of the run that follows.
        f.responder.Messages.clear();
        f.form->btnAnalyzeClick();
        QCOMPARE(f.form->SimulForm->LastStatus(), RunStatus::Overflow);
        QCOMPARE(handOvers, 0);
        QVERIFY(!f.form->SimulForm->isVisible());
        QVERIFY(!f.form->State().HasResult);
        // The old figures are still in Result although HasResult is false, so HasResult has to be
        // asked before they are used.
        QCOMPARE(f.form->State().Result.Mean, mean);
        QCOMPARE(f.responder.Messages.size(), std::size_t(1));
        QCOMPARE(f.responder.Messages[0].Kind, MessageKind::Error);
        QVERIFY(f.responder.Messages[0].Text.contains(
            QStringLiteral("the sum of the 1000 totals exceeds it")));
        // The text breaks off after the first digit, so any suggested limit that begins with 1
        // passes.
        QVERIFY(f.responder.Messages[0].Text.contains(QStringLiteral("or run at most 1")));
    }
};

// Supplies main with a QApplication for the widgets; the moc output of the class above is included
// after it.
QTEST_MAIN(SimulationTest)
#include "SimulationTest.moc"
