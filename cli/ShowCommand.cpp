/*
 * Prints an estimate file as it stands, without running a simulation. The subcommand's callback
 * passes the parsed options to runShow, which reads either kind of estimate file into one extended
 * content and then writes JSON or a text table. The JSON branch returns before the system's
 * separators are asked for, so it does not depend on them. The result of runShow becomes the exit
 * status.
 */
#include "CliOutput.h"
#include "Commands.h"
#include "ExtendedOutput.h"
#include "SystemLocale.h"

#include "core/Numbers.h"
#include "distributions/EstimateJson.h"

#include <iostream>
#include <memory>
#include <optional>

namespace orv::cli {
namespace {

struct ShowOptions {
    std::string file;
    bool json = false;
};

int runShow(const ShowOptions& o) {
    ExtendedEstimateContent extended;
    if (!ReadEstimateOrReport(o.file, extended))
        return 1;
    const EstimateFileContent& c = extended.Base;
    // The path alone decides whether the JSON gets a seed and the extensions; the text output
    // prints the extensions list for both kinds of file.
    const bool orv = IsExtendedEstimatePath(o.file);
    if (o.json) {
        nlohmann::json items = nlohmann::json::array();
        for (const CostItem& item : c.Items)
            items.push_back(ItemJson(item));
        nlohmann::json doc = {{"File", o.file},
                              {"Heading", HeadingJson(c.Heading)},
                              {"Iterations", c.Iterations},
                              {"Classes", c.Classes},
                              {"ItemCount", c.Items.size()},
                              {"Items", items}};
        if (orv) {
            doc["Seed"] = extended.SeedValue;
            AddExtensionsJson(doc, extended.Extensions);
        }
        WriteJson(std::cout, doc);
        return 0;
    }
    // The text reads as the windows do: with the system's separators.
    const std::optional<Separators> sep = TextSeparators();
    // TextSeparators may return nothing; the command then fails before a line of the heading is
    // printed.
    if (!sep)
        return 1;
    const ProjectHeading& h = c.Heading;
    std::cout << "Project Name       " << TerminalUtf8(h.ProjectName) << "\n"
              << "Client Name        " << TerminalUtf8(h.ClientName) << "\n"
              << "Project Number     " << TerminalUtf8(h.ProjectNumber) << "\n"
              << "Estimate Reference " << TerminalUtf8(h.EstimateReference) << "\n"
              << "Estimator          " << TerminalUtf8(h.Estimator) << "\n"
              << "Iterations         " << c.Iterations << "\n"
              << "Classes            " << c.Classes << "\n"
              << "Items              " << c.Items.size() << "\n\n";
    // Without items the table's header is left out too, but the extensions are still listed.
    if (c.Items.empty()) {
        PrintExtensionsList(std::cout, extended.Extensions, *sep);
        return 0;
    }
    std::cout << "Item  Description                    Likely Cost   Low Cost  High Cost  Dist "
                 "  Exp Cost       Sigma          Mu       Shift\n";
    int n = 0;
    for (const CostItem& item : c.Items) {
        const std::string desc = PaddedUtf8(item.Description, 30);
        auto cost = [&](double v) { return GroupThousands(FormatNumber(v, 10, 0, 0, false), *sep); };
        auto param = [&](double v) {
            // The decimal separator is exchanged first, so the padding is measured on the text
            // that is printed. The size is cast to int because 11 minus an unsigned 12 would wrap
            // to a huge count instead of giving -1.
            std::string s = WithDecimalSeparator(FormatNumber(v, 11, -2, 4, true), sep->Decimal);
            return RepeatChar(' ', 11 - static_cast<int>(s.size())) + s;
        };
        // "PERT" is the widest short name.
        auto dist = [](DistributionType t) {
            const std::string_view name = DistributionShortName(t);
            return std::string(name) + RepeatChar(' ', 4 - static_cast<int>(name.size()));
        };
        ++n;
        // The item number is right-aligned in four columns: 12 has two digits and gets two blanks
        // in front. The widths in this row must stay in step with the header line above the loop.
        std::cout << RepeatChar(' ', 4 - static_cast<int>(std::to_string(n).size())) << n << "  "
                  << desc << " " << cost(item.LikelyCost) << " " << cost(item.LowCost) << " "
                  << cost(item.HighCost) << "  " << dist(item.Distribution) << " "
                  << cost(item.ExpectedCost) << " " << param(item.Sigma) << " "
                  << param(item.Mu) << " " << param(item.Shift) << "\n";
    }
    PrintExtensionsList(std::cout, extended.Extensions, *sep);
    return 0;
}

} // namespace

void AddShowCommand(CLI::App& app) {
    // Shared ownership keeps the options alive after this function returns; the parser's
    // references and the callback both use them later.
    auto opts = std::make_shared<ShowOptions>();
    CLI::App* cmd =
        app.add_subcommand("show", "Print an estimate file's heading, settings and items");
    cmd->add_option("file", opts->file, "Estimate file (.rsk or .orv)")->required();
    cmd->add_flag("--json", opts->json, "Print JSON (reals with 17 significant digits)");
    // The exception carries the exit status out of CLI11's parsing and is thrown for success (0)
    // as well, so nothing placed after it would run.
    cmd->callback([opts] { throw CLI::RuntimeError(runShow(*opts)); });
}

} // namespace orv::cli
