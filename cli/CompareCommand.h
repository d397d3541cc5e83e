// orv-cli compare A.orv B.rsk ... [--seed S] [--iterations N] [--classes N]
//                 [--threads N] [--percentiles LIST] [--budget X]... [--json]
//                 [--scurve OUT.png|.svg] [--size WxH] [--csv DIR [--force]]
#pragma once

#include <CLI/CLI.hpp>

namespace orv::cli {

void AddCompareCommand(CLI::App& app);

} // namespace orv::cli
