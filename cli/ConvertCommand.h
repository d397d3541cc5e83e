// orv-cli convert IN OUT [--drop-extensions] [--force]
#pragma once

#include <CLI/CLI.hpp>

namespace orv::cli {

void AddConvertCommand(CLI::App& app);

} // namespace orv::cli
