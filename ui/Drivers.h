// The statistics window's Drivers page: the tornado chart of the last run's
// drivers (every item and event by the rank correlation of its samples with
// the total), and its printout.
#pragma once

#include <QWidget>

class QLabel;
class QPrinter;
class QScrollArea;

namespace orv::ui {

class DialogChooser;
class MessageService;
class TStatsForm;
struct MainState;

class TDriversPage : public QWidget {
    Q_OBJECT
public:
    explicit TDriversPage(MainState& state, QWidget* parent = nullptr);

    QScrollArea* ChartArea; // the chart's place on the page, scrolling when the bars need more
    QWidget* Chart;         // the tornado chart's canvas, one smallest row per bar
    QLabel* lblAdjusted; // what the run changed of correlations that could not all hold

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitChart();

    MainState& state_;
};

// Adds the Drivers page to the statistics window; returns its tab index.
int AddDriversPage(TStatsForm& window, MainState& state);

// The statistics window's Print on the Drivers page.
void PrintDrivers(QWidget* parent, MainState& state, DialogChooser& chooser, QPrinter& printer,
                  MessageService& messages);

} // namespace orv::ui
