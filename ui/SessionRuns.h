// The completed runs of the session, for comparing: at most eight, the
// oldest going first, each with its name (the file, the time, the seed and
// the iterations, renameable), its result and its sorted totals.  The graph
// window overlays the chosen ones and the Targets page gives each a column.
#pragma once

#include "charts/DrawOverlay.h"
#include "simulation/Comparison.h"
#include "simulation/ResultStore.h"
#include "simulation/SimulationResult.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class QDateTime;

namespace orv::ui {

struct SessionRun {
    QString Name;
    SimulationResult Result;
    std::shared_ptr<const ResultStore> Totals; // the run's sorted totals
    double SumOfLikelyCosts = 0;
    bool Chosen = false;
};

// "sample.orv 14:05:09, seed 1000, 5,000 iterations" ("Untitled" without a file).
QString SessionRunName(const QString& fileName, const QDateTime& when, std::int32_t seed,
                       std::uint16_t iterations);

class SessionRuns {
public:
    static constexpr int kMaxRuns = 8;

    // Keeps a copy of the run's n sorted totals; the oldest run goes when
    // there are more than kMaxRuns.
    void Add(const QString& name, const SimulationResult& result, const ResultStore& totals,
             double sumOfLikelyCosts);

    int Count() const { return static_cast<int>(runs_.size()); }
    const SessionRun& At(int i) const { return runs_.at(static_cast<std::size_t>(i)); }
    void Rename(int i, const QString& name);
    void Choose(int i, bool chosen);

    // The chosen runs in the list's order (oldest first), as the graph and
    // the comparison take them.
    std::vector<OverlayRun> ChosenOverlay() const;
    std::vector<ComparedRun> ChosenCompared() const;
    int ChosenCount() const;

private:
    std::deque<SessionRun> runs_;
};

} // namespace orv::ui
