// orv-cli print FILE.rsk --costs OUT.pdf
#pragma once

#include <CLI/CLI.hpp>

namespace orv::cli {

// The cost data printout of an estimate file, written as a PDF (A4, 600
// pixels to the inch) without a display.
void AddPrintCommand(CLI::App& app);

} // namespace orv::cli
