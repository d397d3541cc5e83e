// The orv-cli subcommands; each adds itself to the application.
#pragma once

#include <CLI/CLI.hpp>

namespace orv::cli {

// orv-cli show FILE.rsk [--json]
void AddShowCommand(CLI::App& app);

} // namespace orv::cli
