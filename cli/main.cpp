// orv-cli: Orvalis without windows, for batch work.
#include "Commands.h"
#include "CompareCommand.h"
#include "ConvertCommand.h"
#include "ImportCommand.h"
#include "PrintCommand.h"
#include "SimulateCommand.h"

#include "core/FileError.h"
#include "core/Version.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The first argument, when it names no subcommand of `app`: the user's
// word, so the message can say what is wrong.
std::optional<std::string> unknownSubcommand(CLI::App& app, int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-')
        return std::nullopt;
    const std::string word = argv[1];
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->check_name(word))
            return std::nullopt;
    return word;
}

std::string subcommandList(CLI::App& app) {
    std::string list;
    const auto subs = app.get_subcommands({});
    for (std::size_t i = 0; i < subs.size(); ++i) {
        if (i > 0)
            list += i + 1 == subs.size() ? " and " : ", ";
        list += subs[i]->get_name();
    }
    return list;
}

// Output that never reached its destination (a full disk, a closed pipe) is
// a failure, whatever the command said.
int checkedExit(int status) {
    std::cout.flush();
    if (std::cout)
        return status;
    // The stream keeps no cause; the first failed write may lie long before.
    std::cerr << "orv-cli: standard output: " << orv::FileErrorText(orv::FileError::DiskWrite)
              << "\n";
    return status == 0 ? 1 : status;
}

// The commands in the order --help lists them.
constexpr std::pair<const char*, void (*)(CLI::App&)> kCommands[] = {
    {"show", orv::cli::AddShowCommand},       {"simulate", orv::cli::AddSimulateCommand},
    {"import", orv::cli::AddImportCommand},   {"print", orv::cli::AddPrintCommand},
    {"convert", orv::cli::AddConvertCommand}, {"compare", orv::cli::AddCompareCommand}};

// Building a command's options costs more than the rest of the start-up: a
// command line that names a command builds that one alone, and a lone
// --version none; anything else (--help, a wrong command) sees them all.
void addCommands(CLI::App& app, int argc, char** argv) {
    const std::string_view first = argc >= 2 ? argv[1] : "";
    if (argc == 2 && first == "--version")
        return;
    for (const auto& [name, add] : kCommands)
        if (first == name) {
            add(app);
            return;
        }
    for (const auto& command : kCommands)
        command.second(app);
}

constexpr const char* kOutputRule =
    "Output files: an existing file is replaced only with --force; no output may be an input "
    "file or another output; a --csv folder's files appear all together or not at all.";

constexpr const char* kExitStatus = "Exit status: 0 done, 1 the file or the run failed, "
                                    "2 wrong usage (an unknown option, a missing or bad value).";

} // namespace

int main(int argc, char** argv) try {
    // A write beyond a file-size limit must fail with an error, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"orv-cli: Orvalis cost risk analysis without windows"};
    app.require_subcommand(1);
    addCommands(app, argc, argv);
    if (const std::optional<std::string> word = unknownSubcommand(app, argc, argv)) {
        std::cerr << "orv-cli: unknown subcommand \"" << *word << "\"; the subcommands are "
                  << subcommandList(app) << "\nRun with --help for more information.\n";
        return 2;
    }
    app.set_version_flag("--version", std::string("orv-cli ") + orv::kVersion);
    app.footer(kExitStatus);
    // An empty value is never a path or a number: "--out ''" is wrong usage,
    // not a file named nothing, and "--iterations ''" no default.
    const CLI::Validator notEmpty(
        [](std::string& value) {
            return value.empty() ? std::string("an empty value is not allowed") : std::string();
        },
        std::string());
    for (CLI::App* command : app.get_subcommands({})) {
        command->footer(kOutputRule + std::string("\n") + kExitStatus);
        for (CLI::Option* option : command->get_options())
            if (option->get_type_size() != 0 && option->get_name() != "--help")
                option->check(notEmpty);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::RuntimeError& e) {
        return checkedExit(e.get_exit_code()); // a command's own status, its messages printed
    } catch (const CLI::ParseError& e) {
        // --help and --version print and give 0; everything else is wrong usage.
        return checkedExit(app.exit(e) == 0 ? 0 : 2);
    }
    return checkedExit(0);
} catch (const std::exception& e) {
    std::cerr << "orv-cli: " << e.what() << "\n";
    return 1;
}
