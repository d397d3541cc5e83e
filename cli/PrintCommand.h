// orv-cli print FILE.rsk [--costs OUT.pdf] [--report OUT.pdf [--seed N]
//                        [--iterations N] [--classes N]]
#pragma once

#include <CLI/CLI.hpp>

namespace orv::cli {

// The cost data printout of an estimate file, or the whole report after a
// run, written as a PDF (A4, 600 pixels to the inch) without a display.
void AddPrintCommand(CLI::App& app);

} // namespace orv::cli
