// Writes examples/sample.rsk: a realistic estimate of a community centre,
// every item checked and derived exactly as the line-item editor does it.
//
//   build/bin/orv_make_sample examples/sample.rsk
#include "core/EstimateFile.h"
#include "distributions/Distributions.h"
#include "distributions/ItemChecks.h"

#include <cstdio>

using namespace orv;

// Returns 2 for a wrong argument count, 1 when an item fails its checks or the file cannot be
// written, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.rsk\n", argv[0]);
        return 2;
    }
    constexpr auto T = DistributionType::Triangular;
    constexpr auto N = DistributionType::Normal;
    constexpr auto L = DistributionType::LogNormal;
    // The columns follow the member order of ItemTexts, and DecimalSeparator keeps its default.
    // Normal rows leave the high cost empty because CheckItem derives it: 2 * 150000 - 120000 =
    // 180000 for the ground slab. LogNormal rows need a longer reach upwards, as in 85000 with
    // 15000 below and 55000 above. Descriptions are cut after 30 bytes, which "External works and
    // landscaping" fills exactly.
    const ItemTexts texts[] = {
        // description, likely, low, high (ignored for Normal), distribution
        {"Site clearance and demolition", "45000", "38000", "62000", T},
        {"Excavation and earthworks", "85000", "70000", "140000", L},
        {"Foundations and ground slab", "150000", "120000", "", N},
        {"Structural steel frame", "310000", "280000", "380000", T},
        {"Roof structure and covering", "110000", "95000", "150000", T},
        {"External walls and cladding", "210000", "180000", "320000", L},
        {"Windows and external doors", "85000", "72000", "", N},
        {"Internal partitions and doors", "68000", "60000", "85000", T},
        {"Floor, wall, ceiling finishes", "82000", "74000", "105000", T},
        {"Mechanical services (HVAC)", "260000", "230000", "390000", L},
        {"Electrical services", "170000", "140000", "", N},
        {"Plumbing and drainage", "58000", "52000", "79000", T},
        {"Lifts", "65000", "58000", "", N},
        {"External works and landscaping", "48000", "40000", "80000", L},
        {"Preliminaries and site costs", "155000", "140000", "190000", T},
    };
    EstimateFileContent content;
    content.Heading.ProjectName = "Riverside Community Centre";
    content.Heading.ClientName = "Harbour District Council";
    content.Heading.ProjectNumber = "RCC-0417";
    content.Heading.EstimateReference = "Stage D plan";
    content.Heading.Estimator = "J. Okafor";
    content.Iterations = 5000;
    content.Classes = 40;
    for (const ItemTexts& t : texts) {
        // A new buffer for each item: CheckItem sets only the parameters the distribution reaches,
        // so a reused one would carry a LogNormal item's Mu and Shift into the next Triangular
        // item.
        EditBuffer buffer;
        const CheckOutcome outcome = CheckItem(t, buffer);
        if (!outcome.Passed()) {
            // The message is a string_view, which need not end in a null character, so its length
            // is passed as the precision.
            std::fprintf(stderr, "%s: %.*s\n", t.Description.c_str(),
                         static_cast<int>(EditorMessage(outcome.Failure).size()),
                         EditorMessage(outcome.Failure).data());
            return 1;
        }
        // CheckItem leaves ExpectedCost alone, so it has to be filled in after the checks and
        // before the buffer becomes an item.
        buffer.ExpectedCost = ComputeExpectedCost(buffer);
        content.Items.push_back(ItemFromBuffer(buffer));
    }
    // Reached only when every item has passed, so a rejected row never leads to a partial file.
    if (WriteEstimateFile(argv[1], content) != FileError::None) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
