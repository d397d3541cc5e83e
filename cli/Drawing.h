// What orv-cli draws: the graph pictures and the PDF printouts.  They need
// Qt Gui (and with it fonts, image formats and the offscreen platform), which
// the commands that only read, run and print text never load: the drawing
// lives in a private module of its own (orv-cli-draw.so, DrawingModule.cpp;
// PrivateModule.h) that orv-cli loads when a command is asked to draw.
#pragma once

#include "core/Estimate.h"
#include "core/ExtendedEstimate.h"
#include "simulation/Breakdown.h"
#include "simulation/ResultStore.h"
#include "simulation/RunOutcome.h"
#include "simulation/SimulationResult.h"
#include "simulation/Statistics.h"
#include "simulation/Targets.h"

#include "charts/PictureSize.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv::cli {

// One run of the compared S curves and its file (the legend names the file).
struct NamedRun {
    const SimulationResult* Result = nullptr;
    std::string File;
};

// A printout as the bytes of its PDF file and its page count.
struct PrintedPdf {
    std::string Bytes;
    int Pages = 0;
};

// Everything the whole report prints besides the estimate: the run's
// results, the breakdown (extended estimates), the targets, the drivers and
// the note on the correlations the run had to adjust (empty when none).
struct ReportPrintRequest {
    const Estimate& Document;
    const SimulationResult& Result;
    const ResultStore& Totals;
    const StatisticsFigures& Figures;
    std::int32_t Seed = 0;
    const ContingencyBreakdown* Breakdown = nullptr;
    const std::vector<BudgetTarget>& Budgets;
    const std::vector<PercentileTarget>& Levels;
    const std::vector<DriverEntry>& Drivers;
    const EstimateExtensions& Extensions;
    std::string CorrelationAdjustment;
};

// A GUI application on the offscreen platform (no display needed) for as
// long as the session lives, and what can be drawn with it.  Each picture or
// printout comes back whole, or as nothing when it cannot be made; the
// caller writes it by the output rule.
class DrawingSession {
public:
    virtual ~DrawingSession() = default;
    // The histogram (histogram true) or the S curve of a run as a PNG picture.
    virtual std::optional<std::string> GraphPng(const SimulationResult& result, bool histogram,
                                                ImageSize size) = 0;
    // The S curves of several runs in one picture with a legend: SVG for a
    // picture file named .svg (in any case), else PNG.
    virtual std::optional<std::string> SCurvesPicture(const std::vector<NamedRun>& runs,
                                                      const std::string& file, ImageSize size) = 0;
    // The printouts, dated today and with the system's separators (taken
    // once per session, at the first printout).
    virtual std::optional<PrintedPdf> CostDataPdf(const Estimate& estimate) = 0;
    virtual std::optional<PrintedPdf> ReportPdf(const ReportPrintRequest& request) = 0;
};

// Loads the drawing module, once; false after the message on stderr when it
// is missing, cannot be loaded or belongs to another build.  A command that
// will draw calls this before its run, so that it refuses before the work.
bool DrawingAvailable();

// A session of the loaded module (DrawingAvailable() first; nothing when it
// is not loaded).
std::unique_ptr<DrawingSession> StartDrawing();

// What orv-cli and its module must agree on: the same version and interface
// revision, and the same layout of what passes between them.
struct DrawingModuleEntry {
    int Revision = 0;
    const char* Version = nullptr;
    std::size_t Layout[4] = {};
    DrawingSession* (*Start)() = nullptr;
};

// Raise when anything above changes.
inline constexpr int kDrawingRevision = 2;
inline constexpr std::size_t kDrawingLayout[4] = {sizeof(SimulationResult), sizeof(Estimate),
                                                  sizeof(ReportPrintRequest),
                                                  sizeof(DrawingModuleEntry)};

// The module's one exported function, and its file name.
inline constexpr const char* kDrawingEntryName = "orv_cli_drawing_module";
inline constexpr const char* kDrawingModuleName = "orv-cli-draw.so";

} // namespace orv::cli
