// What the windows share, held by the main window for the whole run of the
// program: the estimate document (changed only through its operations), the
// results of the runs (apart from it), and the session's own state: the
// line-item editor's exchange and the random number generator.
#pragma once

#include "RunResults.h"

#include "core/Estimate.h"
#include "core/EstimateDocument.h"
#include "simulation/Random.h"

namespace orv::ui {

struct MainState {
    EstimateDocument Doc;
    RunResults Run;
    // What the line-item editor is opened for and the values it hands back.
    EditMode Mode = EditMode::Add;
    EditBuffer Buffer;
    double ProgramVersion = 0;
    RandomSeed Generator;

    // Short names for the document's stored data and the results' members.
    // The windows read the document through Doc and change it only through
    // its operations, so that every view hears of the change; a test that
    // sets up a state without the operations writes through these.
    Estimate& Document = Doc.EstimateStorage();
    EstimateExtensions& Extensions = Doc.ExtensionsStorage();
    SimulationSettings& Settings = Doc.SettingsStorage();
    std::unique_ptr<ResultStore>& Totals = Run.Totals;
    SimulationResult& Result = Run.Result;
    bool& HasResult = Run.HasResult;
    RunOutcome& Outcome = Run.Outcome;
    StatisticsFigures& Figures = Run.Figures;
    std::optional<std::int32_t>& RunSeed = Run.RunSeed;
    std::vector<double>& TargetBudgets = Run.TargetBudgets;
    std::vector<double>& TargetPercents = Run.TargetPercents;
};

} // namespace orv::ui
