// Every sample of a run as CSV text for the user's own tools: one row per
// iteration in iteration order, "." decimals, no grouping, every real in the
// shortest form that reads back exactly.
//
//   Iteration,Item 1,...,Item N,Event 1,...,Event M,Total
//   1,1043.5,...,0,...,152340.25
//
// Iteration counts from 1; "Item j" is item j's sample, "Event e" event e's
// impact (0 when it did not occur), "Total" the iteration's total.
#pragma once

#include "RunOutcome.h"

#include <string>

namespace orv {

std::string SamplesCsv(const RunSamples& samples);

} // namespace orv
