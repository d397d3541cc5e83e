// The graph window: the histogram or the S curve of the last completed run,
// the summary panel and the way on to the statistics.
#pragma once

#include "OrvDialog.h"

#include "charts/DrawGraph.h"

#include <QRect>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;

namespace orv::help {
class HelpViewer;
}

namespace orv::ui {

class MessageService;
class TStatsForm;
struct MainState;

class TGraph : public OrvDialog {
    Q_OBJECT
public:
    TGraph(MainState& state, MessageService& messages, help::HelpViewer& help,
           QWidget* parent = nullptr);

    void SetStatisticsWindow(TStatsForm* stats) { stats_ = stats; }
    void SetLogicalDpi(int dpi) { logicalDpi_ = dpi; }
    // The graph printout (the Print button).
    void SetPrintHandler(std::function<void()> handler) { print_ = std::move(handler); }

    bool ShowingHistogram() const { return graph_.ShowingHistogram; }
    // How much larger than its designed size the window is; the plot takes that room.
    QSize ExtraRoom() const;
    const GraphState& Graph() const { return graph_; }
    int ScreenResolution() const { return screenResolution_; }

    QLabel* lblGraphTitle;
    QLabel* lblLowestValue;
    QLabel* lblHighestValue;
    QLabel* lblMeanValue;
    QLabel* lblStdDevValue;
    QLabel* lblItersValue;
    QPushButton* btnStatistics;
    QPushButton* btnPrint;
    QPushButton* btnDataEntry;
    QPushButton* btnSwap;
    QPushButton* btnHelp;

    void btnSwapClick();
    void btnStatisticsClick();

protected:
    void FormActivate() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormPaint();
    // The title and the Swap button's hint for the graph shown.
    void showKind();
    void showSummary();
    int dpi() const;

    MainState& state_;
    MessageService& messages_;
    help::HelpViewer& help_;
    TStatsForm* stats_ = nullptr;
    std::function<void()> print_;
    GraphState graph_;
    int logicalDpi_ = 0;
    int screenResolution_ = 96;
    // The child widgets' places at the designed size, from which a larger size is laid out.
    std::vector<std::pair<QWidget*, QRect>> designedGeometry_;
};

} // namespace orv::ui
