// What orv-cli reports of a contingency breakdown (simulate --breakdown):
// the JSON member, the text report's section and breakdown.csv.
#pragma once

#include "simulation/Breakdown.h"
#include "simulation/ResultFiles.h"

#include <nlohmann/json.hpp>

#include <iosfwd>

namespace orv::cli {

// {"Steps": [{"Name", "Mean", "P50", "P80", "P90"}],
//  "Increments": [{"Name", "AtP50", "AtP80", "AtP90"}],
//  "Events": [{"Index", "Description", "ShareOfP80"}]} (ShareOfP80 null when
// no share can be given).
nlohmann::json BreakdownJson(const ContingencyBreakdown& breakdown);

// The CONTINGENCY  BREAKDOWN section of the text report.
// Costs with `separators` (the system's, as the rest of the text report).
void PrintBreakdownText(std::ostream& out, const ContingencyBreakdown& breakdown,
                        Separators separators = {});

// breakdown.csv for the --csv set.
NamedText BreakdownCsvFile(const ContingencyBreakdown& breakdown);

} // namespace orv::cli
