// orv-cli simulate FILE.rsk [--seed N] [--iterations N] [--classes N]
//                           [--json] [--totals] [--interval 1|5] [--threads N]
//                           [--budget X]... [--percentiles LIST] [--csv DIR [--force]]
#pragma once

#include <CLI/CLI.hpp>

namespace orv::cli {

void AddSimulateCommand(CLI::App& app);

} // namespace orv::cli
