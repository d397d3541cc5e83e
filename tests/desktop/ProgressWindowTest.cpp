// The simulation window on a desktop with a window manager, where a window is
// mapped some time after it was shown: what the screen shows of it must be
// what it draws, from its first report on and through the one-second hold.
#include "../ui/UiTestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <optional>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

// The share of pixels of the window's client area on screen that differ
// from the window's own drawing of itself.
double differenceOnScreen(QWidget* w) {
    const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
    const QImage drawn = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = w->screen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (drawn.size() != shown.size())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            differing += drawn.pixel(x, y) != shown.pixel(x, y) ? 1 : 0;
    return double(differing) / (double(drawn.width()) * drawn.height());
}

struct Look {
    QString headline;
    QString itersSoFar;
    double difference = 1;
};

Look look(TSimulForm* sim) {
    return {sim->lblTotalIters->text(), sim->lblItersSoFar->text(), differenceOnScreen(sim)};
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT
private slots:
    void theProgressWindowIsOnScreenAsItDrawsItself() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display with a window manager (with-window-manager.sh)");
        MainWindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        LoadItems(*f.form, {MakeItem("Earthworks", 1000, 800, 1500),
                            MakeItem("Concrete", 2000, 1800, 2600)});
        f.form->State().Settings.Iterations = 1000;
        TSimulForm* sim = f.form->SimulForm;
        std::optional<Look> firstReport, duringHold, firstSort;
        sim->SetProgressObserver([&](const RunProgress& p) {
            if (p.Phase == RunPhase::Sampling && !firstReport) {
                firstReport = look(sim);
                // Halfway through the hold that follows the sampling.
                QTimer::singleShot(500, sim, [&] { duringHold = look(sim); });
            }
            if (p.Phase == RunPhase::SortingTotals && !firstSort)
                firstSort = look(sim);
        });
        f.form->btnAnalyzeClick();
        QCOMPARE(sim->LastStatus(), RunStatus::Completed);
        QVERIFY(firstReport && duringHold && firstSort);
        // A few pixels may differ where the style draws the focus frame.
        constexpr double kAlike = 0.01;
        QCOMPARE(firstReport->headline, QStringLiteral("Running  1000  Iterations"));
        QVERIFY2(firstReport->difference < kAlike,
                 qPrintable(QString::number(firstReport->difference)));
        QCOMPARE(duringHold->itersSoFar, QStringLiteral("Iterations Completed :"));
        QVERIFY2(duringHold->difference < kAlike,
                 qPrintable(QString::number(duringHold->difference)));
        QCOMPARE(firstSort->headline, QStringLiteral("Analyzing Simulation Results"));
        QVERIFY2(firstSort->difference < kAlike,
                 qPrintable(QString::number(firstSort->difference)));
    }
};

QTEST_MAIN(DesktopTest)
#include "ProgressWindowTest.moc"
