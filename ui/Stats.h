// The statistics window: main statistics, sensitivity ranking and
// cumulative probabilities of the last completed run.
#pragma once

#include "OrvDialog.h"

#include <QRect>

#include <array>
#include <functional>
#include <QPointer>
#include <QSize>

#include <map>
#include <utility>
#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTableWidget;

namespace orv::help {
class HelpViewer;
}

namespace orv::ui {

class MessageService;
class TTargetsPage;
struct MainState;

// A page title as the statistics pages have it: red bold text over a red bar.
void StatisticsPageHeading(QWidget* page, const QString& text, QRect titleRect, QRect barRect);

class TStatsForm : public OrvDialog {
    Q_OBJECT
public:
    // The modal results the graph window reacts to.
    static constexpr int kGraphs = 1;
    static constexpr int kDataEntry = 2;

    TStatsForm(MainState& state, MessageService& messages, help::HelpViewer& help,
               QWidget* parent = nullptr);

    void SetLogicalDpi(int dpi) { logicalDpi_ = dpi; }
    // Adds a page after the others, with its tab; returns the tab's index.
    // `copy` gives what Ctrl+C copies on it (nothing: the main statistics).
    int AddPage(const QString& tabCaption, QWidget* page,
                std::function<QString()> copy = nullptr);

    // The statistics printout (the Print button).
    void SetPrintHandler(std::function<void()> handler) { print_ = std::move(handler); }
    // What Ctrl+C copies on the page shown (see TableCopy.h).
    QString CopyText() const;

    QTabBar* TabSet1;
    QStackedWidget* Notebook1;
    QPushButton* btnGraph;
    QPushButton* btnDataEntry;
    QPushButton* btnPrint;
    QPushButton* btnHelp;

    // Main page values.
    QLabel* lblMedianValue;
    QLabel* lblMeanValue;
    QLabel* lblPrecisionLine1;
    QLabel* lblPrecisionLine2;
    QLabel* lblLowestValue;
    QLabel* lblHighestValue;
    QLabel* lblStdDevValue;
    QLabel* lblItersValue;
    QLabel* lblKurtosisValue;
    QLabel* lblKurtosisText;
    QLabel* lblSkewnessValue;
    QLabel* lblSkewnessText;
    QLabel* lblSLCValue;
    QLabel* lblProbValue;
    std::array<QLabel*, 5> lblContValue{};
    std::array<QLabel*, 5> lblContPercent{};

    QTableWidget* sgSensitivity;
    QTableWidget* sgCumProb;
    QButtonGroup* rgIntSize;
    QRadioButton* rbOnePercent;
    QRadioButton* rbFivePercent;

    // The fourth page.
    TTargetsPage* Targets;

    // The designed size, the smallest: a larger window gives its tables the
    // extra room.
    static constexpr QSize kDesignedSize{632, 453};

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void FormActivate() override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormCreate();
    void FormShow();
    void ShowStatistics();
    void ShowMainStatistics();
    void TabSet1Click(int index);
    QWidget* buildMainPage();
    QWidget* buildSensitivityPage();
    QWidget* buildCumulativePage();
    int dpi() const;
    // The room beyond the designed size.
    QSize extraRoom() const;
    void fitGrids();
    // Every widget of the window and of its pages where it stands at the
    // designed size, kept on the first resize.
    struct Designed {
        QPointer<QWidget> Widget;
        QRect Geometry;
    };
    std::vector<Designed> designed_;
    std::vector<std::pair<QWidget*, std::vector<Designed>>> designedPages_;

    MainState& state_;
    MessageService& messages_;
    help::HelpViewer& help_;
    std::function<void()> print_;
    std::map<int, std::function<QString()>> pageCopy_; // by page index, for added pages
    int logicalDpi_ = 0;
};

} // namespace orv::ui
