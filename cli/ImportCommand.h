#pragma once

#include <CLI/CLI.hpp>

namespace orv::cli {

// orv-cli import FILE.prn --out FILE.rsk [--force]
void AddImportCommand(CLI::App& app);

} // namespace orv::cli
