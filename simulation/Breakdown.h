// Where the contingency comes from.  The estimate is run three times with the
// same start state and iterations: the items alone, uncorrelated; with the
// correlations; with the correlations and every risk event.  Each step's
// mean and its cost at 50, 80 and 90 % (the Targets page's percentile rule)
// are compared with the sum of likely costs and with the step before, and
// each risk event's share of the events' increment at 80 % is the 80 % cost
// of the last step less that of the last step without the event (the other
// events keep their draws), scaled so that the shares add up to the
// increment.  The statistics window's Breakdown page, its printout, the
// report and orv-cli simulate --breakdown all take it from here.
#pragma once

#include "ResultStore.h"
#include "ResultTables.h"
#include "Run.h"
#include "SimulationResult.h"
#include "Targets.h"

#include "core/Estimate.h"
#include "core/ExtendedEstimate.h"
#include "core/Numbers.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// The levels of the breakdown, in its column order.
inline constexpr std::array<double, 3> kBreakdownLevels = {50, 80, 90};
inline constexpr std::size_t kBreakdownP80 = 1; // the level the event shares are taken at

enum class BreakdownStepKind : std::uint8_t { ItemsAlone, WithCorrelations, WithEvents };
inline constexpr int kBreakdownSteps = 3;

struct BreakdownStep {
    BreakdownStepKind Kind = BreakdownStepKind::ItemsAlone;
    double Mean = 0;
    // At each of kBreakdownLevels: the cost and its contingency over the sum
    // of likely costs.
    std::array<PercentileTarget, 3> Levels{};
    // The step's run: its analysed result and its sorted totals.
    SimulationResult Result;
    std::shared_ptr<const ResultStore> Totals;
};

// Estimating uncertainty: step 1 less the sum of likely costs; Correlation:
// step 2 less step 1; Risk events: step 3 less step 2.
enum class IncrementKind : std::uint8_t { EstimatingUncertainty, Correlation, RiskEvents };

struct BreakdownIncrement {
    IncrementKind Kind = IncrementKind::EstimatingUncertainty;
    std::array<double, 3> At{}; // at each of kBreakdownLevels
};

struct EventShare {
    int Index = 0; // 1-based event number
    std::string Description;
    double P80Without = 0; // step 3's 80 % cost without this event
    // (step 3's 80 % cost - P80Without), scaled so that the shares add up to
    // the risk events' increment at 80 %.  Empty when those differences add
    // up to 0 while the increment does not (no share can be given).
    std::optional<double> ShareOfP80;
};

struct ContingencyBreakdown {
    RunStatus Status = RunStatus::NotRunnable; // Completed, NotRunnable or Overflow
    std::uint16_t Iterations = 0;
    std::uint32_t StartState = 0;
    double SumOfLikelyCosts = 0;
    std::array<BreakdownStep, kBreakdownSteps> Steps{};
    std::array<BreakdownIncrement, kBreakdownSteps> Increments{};
    std::vector<EventShare> Events; // in event order; empty without events
};

// The caption of a step and of an increment ("Items alone", ...,
// "Estimating uncertainty", "Correlation", "Risk events").
const char* BreakdownStepName(BreakdownStepKind kind);
const char* IncrementName(IncrementKind kind);

// The note under the breakdown's table: how the steps and the shares are made.
extern const char* const kBreakdownNote;

// The breakdown of `estimate` with `extensions` for the settings' iterations,
// every step started from `startState` (the program's generator is not
// touched).  The steps run on `options.Threads` threads, as runs do; the
// runs without one event each are worked out from the last step's samples.
// Status NotRunnable for settings out of range or no item, Overflow when a
// step's totals cannot be analysed (AnalyzeResults); then nothing else is
// filled.
ContingencyBreakdown ComputeContingencyBreakdown(const Estimate& estimate,
                                                 const EstimateExtensions& extensions,
                                                 const SimulationSettings& settings,
                                                 std::uint32_t startState,
                                                 const RunOptions& options = {});

// The breakdown as one table (breakdown.csv, the Breakdown page's copy):
// Part ("Step", "Increment" or "Event"), Index (1-based within its part),
// Name, Mean (steps only), P50, P80, P90; an event's row has its share of
// the 80 % increment under P80 (empty when it has none) and nothing else.
ResultTable BreakdownTable(const ContingencyBreakdown& breakdown);

// The breakdown's table as the Breakdown page and its printout show it:
// the three steps (mean and the three levels), the three increments (the
// levels, with a sign) and each event's share under P80; costs in the cost
// format with `separators`, trimmed.  Labels and texts in UTF-8.
struct BreakdownTextRow {
    std::string Label;
    std::array<std::string, 4> Values; // Mean, P50, P80, P90
};
inline constexpr const char* kBreakdownColumns[] = {"Mean", "P50", "P80", "P90"};
std::vector<BreakdownTextRow> BreakdownTextRows(const ContingencyBreakdown& breakdown,
                                                Separators separators);

} // namespace orv
