// orv-cli: Orvalis without windows, for batch work.
#include "Commands.h"
#include "ConvertCommand.h"
#include "ImportCommand.h"
#include "PrintCommand.h"
#include "SimulateCommand.h"

#include <csignal>
#include <exception>
#include <iostream>

int main(int argc, char** argv) try {
    // A write beyond a file-size limit must fail with an error, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"orv-cli: Orvalis cost risk analysis without windows"};
    app.require_subcommand(1);
    orv::cli::AddShowCommand(app);
    orv::cli::AddSimulateCommand(app);
    orv::cli::AddImportCommand(app);
    orv::cli::AddPrintCommand(app);
    orv::cli::AddConvertCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return 0;
} catch (const std::exception& e) {
    std::cerr << "orv-cli: " << e.what() << "\n";
    return 1;
}
