// orv-cli: Orvalis without windows, for batch work.
#include "Commands.h"
#include "ImportCommand.h"
#include "PrintCommand.h"
#include "SimulateCommand.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <string>

namespace {

constexpr const char* kExitStatus = "Exit status: 0 done, 1 the file or the run failed, "
                                    "2 wrong usage (an unknown option, a missing or bad value).";

} // namespace

int main(int argc, char** argv) try {
    // A write beyond a file-size limit must fail with an error, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"orv-cli: Orvalis cost risk analysis without windows"};
    app.require_subcommand(1);
    orv::cli::AddShowCommand(app);
    orv::cli::AddSimulateCommand(app);
    orv::cli::AddImportCommand(app);
    orv::cli::AddPrintCommand(app);
    app.set_version_flag("--version", std::string("orv-cli ") + ORV_VERSION);
    app.footer(kExitStatus);
    for (CLI::App* command : app.get_subcommands({}))
        command->footer(kExitStatus);
    try {
        app.parse(argc, argv);
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code(); // a command's own status, its messages printed
    } catch (const CLI::ParseError& e) {
        // --help and --version print and give 0; everything else is wrong usage.
        return app.exit(e) == 0 ? 0 : 2;
    }
    return 0;
} catch (const std::exception& e) {
    std::cerr << "orv-cli: " << e.what() << "\n";
    return 1;
}
