// The simulation window: runs the simulation with its progress display and
// hands a completed run over to the result windows.
#pragma once

#include "OrvDialog.h"

#include "core/TimeMark.h"
#include "simulation/Run.h"

#include <functional>

class QEventLoop;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace orv::ui {

struct MainState;

class TSimulForm : public OrvDialog {
    Q_OBJECT
public:
    explicit TSimulForm(MainState& state, QWidget* parent = nullptr);

    // Shows the result windows after a completed run (modally; returns when
    // they are closed).
    void SetResultsHandOver(std::function<void()> handOver) { showResults_ = std::move(handOver); }
    // Called at every moment the run lets the interface breathe, after the
    // window has updated itself (tests press Abort here).
    void SetProgressObserver(std::function<void(const RunProgress&)> observer) {
        observer_ = std::move(observer);
    }

    // What the window does at each moment the run lets the interface
    // breathe (labels, gauge, pending events); true when a stop was asked.
    bool ReportProgress(const RunProgress& p) { return progress(p); }

    bool StopRequested() const { return stopRequested_; }
    std::int32_t SortCallCount() const { return sortCallCount_; }
    // How the last run ended; Completed also when none has run.
    RunStatus LastStatus() const { return lastStatus_; }

    QLabel* lblTotalIters;
    QLabel* lblItersSoFar;
    QLabel* lblShowProgress;
    QProgressBar* Gauge1;
    QPushButton* btnStop;
    QTimer* Timer1;

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void run();
    bool progress(const RunProgress& p);
    void btnStopClick();
    void Timer1Timer();
    void setHeadline(const QString& text, int top);
    // Handles events until the window is on screen (bounded).
    void waitUntilOnScreen();
    // Handles events until `milliseconds` have passed since `mark` or a stop
    // was asked.
    void breatheUntil(const TimeMark& mark, std::int32_t milliseconds);

    MainState& state_;
    std::function<void()> showResults_;
    std::function<void(const RunProgress&)> observer_;
    bool stopRequested_ = false;
    bool running_ = false;
    std::int32_t sortCallCount_ = 0;
    TimeMark lastBreath_;
    QEventLoop* wait_ = nullptr; // the wait of breatheUntil, while it runs
    RunStatus lastStatus_ = RunStatus::Completed;
};

} // namespace orv::ui
