#include "Simulate.h"

#include "SessionRuns.h"

#include "HelpContext.h"
#include "MainState.h"

#include "core/TimeMark.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace orv::ui {

TSimulForm::TSimulForm(MainState& state, QWidget* parent) : OrvDialog(parent), state_(state) {
    setWindowTitle(QStringLiteral("Running Simulation"));
    setWindowFlags(kFixedDialogFrame);
    setFixedSize(350, 205);
    SetHelpContext(this, HelpContexts::Analyze);

    auto* Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(10, 10, 330, 110);
    auto* Bevel2 = new QFrame(this);
    Bevel2->setFrameShape(QFrame::Box);
    Bevel2->setFrameShadow(QFrame::Sunken);
    Bevel2->setGeometry(10, 126, 330, 34);

    lblTotalIters = new QLabel(this);
    lblTotalIters->setAlignment(Qt::AlignCenter);
    QFont headline = lblTotalIters->font();
    headline.setBold(true);
    headline.setPixelSize(15);
    lblTotalIters->setFont(headline);
    setHeadline(QString(), 40);

    QFont bold = font();
    bold.setBold(true);
    lblItersSoFar = new QLabel(this);
    lblItersSoFar->setFont(bold);
    lblItersSoFar->setGeometry(60, 80, 150, 20);
    lblShowProgress = new QLabel(this);
    lblShowProgress->setFont(bold);
    lblShowProgress->setGeometry(215, 80, 80, 20);

    Gauge1 = new QProgressBar(this);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(true);
    Gauge1->setFormat(QStringLiteral("%p%"));
    Gauge1->setAlignment(Qt::AlignCenter);
    Gauge1->setFont(bold);
    QPalette gp = Gauge1->palette();
    gp.setColor(QPalette::Highlight, QColor(0, 128, 128)); // teal
    Gauge1->setPalette(gp);
    Gauge1->setGeometry(16, 131, 318, 24);

    btnStop = new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop),
                              QStringLiteral("Abort"), this);
    btnStop->setGeometry(130, 168, 90, 28);
    btnStop->setAutoDefault(false);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
}

void TSimulForm::setHeadline(const QString& text, int top) {
    lblTotalIters->setText(text);
    lblTotalIters->setGeometry(12, top, 326, 22);
}

void TSimulForm::FormActivate() {
    // Once per opening: the run starts when the modal loop is up, and the
    // window becoming active again later (after a message box, after the
    // result windows) starts nothing.
    QTimer::singleShot(0, this, [this] { run(); });
}

void TSimulForm::run() {
    sortCallCount_ = 0;
    Timer1->stop();
    running_ = true;
    const std::uint16_t n = state_.Doc.Settings().Iterations;
    setHeadline(QStringLiteral("Running  %1  Iterations").arg(n), 40);
    lblItersSoFar->setText(QStringLiteral("Iterations Completed :"));
    lblShowProgress->clear();
    stopRequested_ = false;
    // Under a window manager the window is mapped some time after it was
    // shown; a repaint before that reaches nothing on screen.
    waitUntilOnScreen();
    repaint();
    Gauge1->setValue(0);

    const auto startState = static_cast<std::int32_t>(state_.Generator.State);
    TimeMark mark;
    MarkTime(mark);
    // The samples stay with the result: the Drivers page ranks them when it
    // is first shown.
    RunOptions options;
    options.KeepSamples = true;
    lastStatus_ = RunSimulation(
        state_.Doc.Data(), state_.Doc.Extensions(), state_.Doc.Settings(), state_.Generator, *state_.Run.Totals,
        state_.Run.Result, state_.Run.Outcome,
        [this, &mark](const RunProgress& p) {
            if (p.Phase == RunPhase::SamplingDone) {
                // The sampling phase stays on screen for at least a second.
                breatheUntil(mark, 1000);
                if (stopRequested_)
                    return true;
                setHeadline(QStringLiteral("Analyzing Simulation Results"), 56);
                lblShowProgress->clear();
                lblItersSoFar->clear();
                repaint();
                return false;
            }
            return progress(p);
        },
        options);
    running_ = false;
    // Until here the window stayed up and modal, so no other window could
    // start a command while the run held the estimate and the totals.
    if (lastStatus_ != RunStatus::Completed) {
        done(QDialog::Rejected);
        return;
    }
    state_.Run.HasResult = true;
    state_.Run.RunSeed = startState;
    // Kept for comparing with the session's later runs.
    state_.Run.Session.Add(
        SessionRunName(QFileInfo(QFile::decodeName(state_.Doc.FileName().c_str())).fileName(),
                       QDateTime::currentDateTime(), startState, state_.Run.Result.IterationsRun),
        state_.Run.Result, *state_.Run.Totals, SumOfLikelyCosts(state_.Doc.Data()));
    hide();
    if (showResults_)
        showResults_();
    Timer1->start();
}

void TSimulForm::waitUntilOnScreen() {
    constexpr double kLongestWait = 2000; // a window manager that never maps it
    TimeMark shown;
    MarkTime(shown);
    while (!stopRequested_ && MillisecondsSince(shown) < kLongestWait) {
        if (const QWindow* w = windowHandle(); !w || w->isExposed())
            return;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

void TSimulForm::breatheUntil(const TimeMark& mark, std::int32_t milliseconds) {
    // Pending events (paint, Abort) are handled while waiting; Abort ends
    // the wait at once.
    for (double left = milliseconds - MillisecondsSince(mark); left > 0 && !stopRequested_;
         left = milliseconds - MillisecondsSince(mark)) {
        QEventLoop wait;
        QTimer::singleShot(static_cast<int>(std::ceil(left)), &wait, &QEventLoop::quit);
        wait_ = &wait;
        wait.exec();
        wait_ = nullptr;
    }
}

bool TSimulForm::progress(const RunProgress& p) {
    if (p.Phase == RunPhase::Sampling) {
        lblShowProgress->setText(QString::number(p.IterationsCompleted));
        lblShowProgress->repaint();
    }
    // Values outside the gauge's range leave it as it is.
    bool changed = p.Phase == RunPhase::Sampling;
    if (p.Gauge >= 0 && p.Gauge <= 100 && p.Gauge != Gauge1->value()) {
        Gauge1->setValue(p.Gauge);
        changed = true;
    }
    if (p.Phase == RunPhase::SortingTotals)
        sortCallCount_ = p.SortCallCount;
    // The sorts report tens of thousands of ranges: pending events are
    // handled whenever the display changed and otherwise every few
    // milliseconds, which keeps Abort as quick while costing little.
    if (changed || MillisecondsSince(lastBreath_) >= 5) {
        QApplication::processEvents();
        MarkTime(lastBreath_);
    }
    if (observer_)
        observer_(p);
    return stopRequested_;
}

void TSimulForm::btnStopClick() {
    // Only asks: the run, inside its event handling now, stops at its next
    // report, and the window closes once the run has returned.
    stopRequested_ = true;
    if (wait_)
        wait_->quit();
}

void TSimulForm::Timer1Timer() {
    Timer1->stop();
    done(QDialog::Accepted);
}

void TSimulForm::closeEvent(QCloseEvent* event) {
    // The close box does not stop a run; the window closes itself after it.
    if (running_) {
        event->ignore();
        return;
    }
    OrvDialog::closeEvent(event);
}

void TSimulForm::reject() {
    if (!running_)
        OrvDialog::reject();
}

} // namespace orv::ui
