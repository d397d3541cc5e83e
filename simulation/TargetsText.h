// The texts of the targets: the graph readout, the Targets page and
// orv-cli's report show budgets and percentiles in these formats.
#pragma once

#include "core/Numbers.h"

#include <string>

namespace orv {

// A probability (0 .. 1) as a percentage with one decimal: "83.2 %"; a share
// above 0 that would read "0.0 %" reads "< 0.1 %", one below 1 that would
// read "100.0 %" reads "> 99.9 %".
std::string ShareText(double probability, Separators separators = {});

// A probability (0 .. 1) as orv-cli's text reports show every share: a
// percentage with two decimals, "83.20 %" (PercentText).
std::string TextShareText(double probability, char decimalSeparator = '.');

// A budget or a cost at a level in a line of text: the cost format without
// padding, "2,000,000".
std::string TargetCostText(double cost, Separators separators = {});

// "P(total ≤ 2,050,000) = 83.2 %" (UTF-8): the cost in the program's cost
// format without padding, then ShareText.
std::string ReadoutText(double cost, double probability, Separators separators = {});

// A percent level as typed back to the user: "80", "97.5" (shortest form).
std::string PercentLevelText(double percent, Separators separators = {});

// A level as it names its rows: "P80", "P97.5" ("P97,5" with ',').
std::string LevelNameText(double percent, Separators separators = {});

} // namespace orv
