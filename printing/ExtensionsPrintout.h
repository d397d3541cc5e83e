// The page of the report that lists an estimate's extensions: each
// correlation group (its items by number and description, the coefficient,
// and the adjustment the run made, if any) and each risk event (probability,
// distribution and costs).
#pragma once

#include "printing/PageFrame.h"

#include "core/Estimate.h"
#include "core/ExtendedEstimate.h"

#include <string>

class QPainter;

namespace orv {

inline constexpr const char* kExtensionsTitle = "Estimate extensions";

// `adjustment`: the run's note on the correlations it had to adjust (empty
// when none).
void DrawExtensionsPage(QPainter& painter, const Estimate& estimate,
                        const EstimateExtensions& extensions, const std::string& adjustment,
                        const PrintContext& context);

} // namespace orv
