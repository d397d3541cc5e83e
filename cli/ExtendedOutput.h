// What orv-cli simulate reports of an extended run: the correlation
// matrices, the risk events and the drivers as JSON, and the samples file.
#pragma once

#include "core/ExtendedEstimate.h"
#include "core/Numbers.h"
#include "simulation/RunOutcome.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

namespace orv::cli {

// {"Requested", "Used", "Achieved"}: matrices over the correlated items in
// item order, plus "Items" (their numbers); null without correlation.
nlohmann::json CorrelationJson(const RunOutcome& outcome);
// [{"Description", "Occurrences", "MeanImpact"}] in event order.
nlohmann::json RiskEventsJson(const EstimateExtensions& extensions, const RunOutcome& outcome);
// [{"Kind": "Item" | "Event", "Index", "Description", "RankCorrelation",
//   "ContributionToVariance"}], largest first.
nlohmann::json DriversJson(const RunOutcome& outcome);

// What an .orv file holds beyond an .rsk, for show: "Correlations"
// [{"Items", "Coefficient"}] and "RiskEvents" [item keys + "Probability"].
void AddExtensionsJson(nlohmann::json& doc, const EstimateExtensions& extensions);
// The same as text after the items (nothing without extensions).
void PrintExtensionsList(std::ostream& out, const EstimateExtensions& extensions,
                         Separators separators = {});

// The text report's sections for the extensions (nothing without them).
void PrintExtendedText(std::ostream& out, const EstimateExtensions& extensions,
                       const RunOutcome& outcome, Separators separators = {});

// Writes SamplesCsv to `path` by the output rule (OutputFiles.h); false
// after the message when it fails.
bool WriteSamplesFile(const std::string& path, const RunSamples& samples, bool force);

} // namespace orv::cli
