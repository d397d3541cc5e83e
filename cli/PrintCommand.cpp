#include "PrintCommand.h"

#include "CliOutput.h"

#include "printing/CostDataPrintout.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <iostream>
#include <memory>

namespace orv::cli {

namespace {

struct PrintOptions {
    std::string file;
    std::string costs;
};

constexpr int kPdfResolution = 600;

int runPrint(const PrintOptions& o) {
    EstimateFileContent content;
    if (!ReadEstimateOrReport(o.file, content))
        return 1;
    if (content.Items.empty()) {
        std::cerr << "orv-cli: " << o.file << ": There is nothing to print !!\n";
        return 1;
    }
    const Estimate estimate = EstimateOf(content);

    // The fonts need a GUI application; no display is needed.
    const OffscreenGui gui;

    QPdfWriter writer(QString::fromStdString(o.costs));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("Orvalis"));
    writer.setTitle(QStringLiteral("Project cost data"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        std::cerr << "orv-cli: " << o.costs << ": the printout could not be written\n";
        return 1;
    }
    const bool printed =
        PrintCostData(painter, estimate, CurrentPrintContext(estimate.Heading, Separators{}),
                      [&writer] { return writer.newPage(); });
    if (!painter.end() || !printed) {
        std::cerr << "orv-cli: " << o.costs << ": the printout could not be written\n";
        return 1;
    }
    std::cout << o.costs << ": " << CostDataPageCount(estimate.ItemCount) << " page(s), "
              << estimate.ItemCount << " item(s)\n";
    return 0;
}

} // namespace

void AddPrintCommand(CLI::App& app) {
    auto opts = std::make_shared<PrintOptions>();
    CLI::App* cmd = app.add_subcommand("print", "Print an estimate file's cost data to a PDF file");
    cmd->add_option("file", opts->file, "Estimate file (.rsk or .orv)")->required();
    cmd->add_option("--costs", opts->costs, "Write the cost data printout to this PDF file")
        ->required();
    cmd->callback([opts] { throw CLI::RuntimeError(runPrint(*opts)); });
}

} // namespace orv::cli
