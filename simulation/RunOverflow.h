// What the user is told about a run that ended in RunStatus::Overflow: which
// figure left the stored real's range, and whether fewer iterations can help.
#pragma once

#include "ResultStore.h"

#include <cstdint>
#include <string>

namespace orv {

// From the run's `n` totals in `store`:
// - a total outside the range: one iteration's costs add up to more than the
//   largest stored real; fewer iterations cannot help, only smaller costs;
// - else the sum of the totals outside it: fewer iterations help when the
//   fewest a run makes (100) would fit, and the text says how many at most;
//   otherwise only smaller costs;
// - else the spread of the totals (highest less lowest) outside it.
// Each text ends with "No results can be shown." and what to do.
std::string RunOverflowText(const ResultStore& store, std::uint16_t n);

} // namespace orv
