// The statistics window's Breakdown page: where the contingency of the last
// run comes from, as a waterfall from the sum of likely costs to the P80
// through the three increments and the breakdown's table beneath, and its
// printout.  The breakdown is worked out when the page is first shown for a
// run (simulation/Breakdown.h), from the run's start state and iterations.
#pragma once

#include "simulation/Breakdown.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPrinter;
class QTableWidget;

namespace orv::ui {

class DialogChooser;
class MessageService;
class TStatsForm;
struct MainState;

class TBreakdownPage : public QWidget {
    Q_OBJECT
public:
    explicit TBreakdownPage(MainState& state, QWidget* parent = nullptr);

    // The breakdown of the last run, worked out on first asking; nothing
    // without a run (or when a step cannot be analysed).
    const ContingencyBreakdown* Breakdown();
    // The table as shown, for Ctrl+C.
    QString CopyText();

    QWidget* Chart; // the waterfall's canvas
    QTableWidget* sgBreakdown;
    QLabel* lblNote;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();

    MainState& state_;
    std::optional<ContingencyBreakdown> breakdown_;
    // Which run the breakdown belongs to.
    struct RunKey {
        std::int32_t Seed = 0;
        std::uint16_t Iterations = 0;
        double Mean = 0, Deviation = 0;
        bool operator==(const RunKey&) const = default;
    };
    std::optional<RunKey> key_;
};

// Adds the Breakdown page to the statistics window.
struct AddedBreakdownPage {
    int Tab = -1;
    TBreakdownPage* Page = nullptr;
};
AddedBreakdownPage AddBreakdownPage(TStatsForm& window, MainState& state);

// The statistics window's Print on the Breakdown page.
void PrintBreakdown(QWidget* parent, TBreakdownPage& page, MainState& state, DialogChooser& chooser,
                    QPrinter& printer, MessageService& messages);

} // namespace orv::ui
