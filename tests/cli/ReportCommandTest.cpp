// orv-cli print --report: the whole report as one PDF, read back with
// poppler's pdftotext and pdfinfo.
#include "CliRunner.h"

#include "core/EstimateFile.h"
#include "core/Real6.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>

using namespace orv;

namespace {

// The text of each page (pdftotext ends every page with a form feed).
std::vector<std::string> PdfPages(const std::string& path) {
    // The -layout option keeps the columns of a printout side by side. The single quotes let the
    // path contain spaces, but it must not contain a single quote itself.
    const std::string text = CommandOutput("pdftotext -layout '" + path + "' - 2>/dev/null");
    std::vector<std::string> pages;
    std::size_t start = 0;
    // Each page is the text between two form feeds, and whatever follows the last one is dropped:
    // "a\fb\f" gives "a" and "b". Text without a form feed gives no pages.
    for (std::size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
        pages.push_back(text.substr(start, ff - start));
        start = ff + 1;
    }
    return pages;
}

// Returns -1 when pdfinfo reports no page count, for instance for a missing file, so that the
// result cannot equal an expected number of pages.
int PdfInfoPages(const std::string& path) {
    std::smatch m;
    const std::string info = CommandOutput("pdfinfo '" + path + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

bool Has(const std::string& page, const std::string& text) {
    return page.find(text) != std::string::npos;
}

// Writes an estimate with the given number of items and returns its path. Costs grow with the item
// number, so the items differ in size, and "Work N" lets a test look for a particular one.
std::string WriteEstimate(const std::string& dir, int items) {
    EstimateFileContent c;
    c.Heading.ProjectName = "Report test";
    c.Iterations = 1000;
    c.Classes = 20;
    for (int i = 1; i <= items; ++i) {
        CostItem item;
        item.Description = "Work " + std::to_string(i);
        item.LowCost = 900.0 * i;
        item.LikelyCost = 1000.0 * i;
        item.HighCost = 1300.0 * i;
        // The mean of the three costs: (900 + 1000 + 1300) * i / 3, about 1066.67 for the first
        // item. It is rounded with RoundReal6 as the other estimates in these tests are.
        item.ExpectedCost = RoundReal6(3200.0L * i / 3);
        c.Items.push_back(item);
    }
    const std::string path = dir + "/e.rsk";
    // ASSERT cannot be used in a function that returns a value, so a failed write is only recorded
    // here and the caller still gets the path.
    EXPECT_EQ(WriteEstimateFile(path, c), FileError::None);
    return path;
}

} // namespace

// Checks the page order of the report, its numbering, and which pages carry the note about the
// run.
TEST(CliReport, OneFileWithEveryPrintoutInOrder) {
    for (int items : {15, 40}) { // one and two pages of cost data
        SCOPED_TRACE(items);
        CliTempDir dir;
        const std::string estimate = WriteEstimate(dir.path, items);
        const std::string pdf = dir.path + "/report.pdf";
        // The file asks for 1000 iterations and the command line for 2500, so the "2,500" looked
        // for below also shows that the option wins. The locale is fixed because the checks expect
        // a comma between thousands.
        const CliRun run = RunCli({"print", estimate, "--report", pdf, "--seed", "1234",
                                   "--iterations", "2500", "--classes", "30"},
                                  InLocale("C.UTF-8"));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Covers the two sizes used here: 15 items fit on one page, 40 need two. More items could
        // need a third page, which this expression does not count.
        const int costPages = items > 31 ? 2 : 1;
        // No budgets or levels asked for: no Targets page; the Drivers page always.
        const char* headings[] = {"MAIN STATISTICS", "SENSITIVITY ANALYSIS",
                                  "CUMULATIVE PROBABILITIES", "DRIVERS",
                                  "Overall Cost Distribution", "Cumulative Probability"};
        // Six pages follow the cost data, so the report has 7 pages for 15 items and 8 for 40.
        const int total = costPages + static_cast<int>(std::size(headings));
        EXPECT_EQ(PdfInfoPages(pdf), total);
        EXPECT_NE(run.out.find(": " + std::to_string(total) + " page(s)"), std::string::npos)
            << run.out;
        const std::vector<std::string> pages = PdfPages(pdf);
        // Must stop the test on a mismatch, because the loops below index pages up to total.
        ASSERT_EQ(pages.size(), static_cast<std::size_t>(total));
        for (int p = 0; p < total; ++p)
            EXPECT_TRUE(Has(pages[static_cast<std::size_t>(p)],
                            "Page " + std::to_string(p + 1) + " of " + std::to_string(total)))
                << pages[static_cast<std::size_t>(p)];
        // The cost data are input, not results of the run, so these pages must not name a seed.
        for (int p = 0; p < costPages; ++p) {
            EXPECT_TRUE(Has(pages[p], "PROJECT COST DATA")) << pages[p];
            EXPECT_FALSE(Has(pages[p], "Seed 1234")) << pages[p];
        }
        // The result pages start right after the cost data: with 40 items, "DRIVERS" (h = 3) is
        // pages[5].
        for (std::size_t h = 0; h < std::size(headings); ++h) {
            const std::string& page = pages[costPages + h];
            EXPECT_TRUE(Has(page, headings[h])) << headings[h] << "\n" << page;
            EXPECT_TRUE(Has(page, "Seed 1234, 2,500 iterations")) << page;
            EXPECT_FALSE(Has(page, "PROJECT COST DATA"));
        }
        EXPECT_TRUE(Has(pages[costPages], "2,500")); // the iterations run
        // The second result page is the sensitivity analysis. Finding the last item there shows
        // that the list was not cut short at 40 items.
        EXPECT_TRUE(Has(pages[costPages + 1], "Work " + std::to_string(items)));
    }
}

TEST(CliReport, BudgetsLevelsAndExtensionsHaveTheirPages) {
    CliTempDir dir;
    const std::string pdf = dir.path + "/x.pdf";
    // The level 97.5 checks that a fractional percentile survives from the command line to the
    // page.
    const CliRun run = RunCli({"print", ORV_EXTENDED_SAMPLE, "--report", pdf, "--seed", "7",
                               "--budget", "2000000", "--percentiles", "80,97.5"},
                              InLocale("C.UTF-8"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> pages = PdfPages(pdf);
    // Cost data, extensions, three statistics pages, targets, drivers, two
    // graphs and the breakdown.
    const char* headings[] = {"PROJECT COST DATA", "Estimate extensions", "MAIN STATISTICS",
                              "SENSITIVITY ANALYSIS", "CUMULATIVE PROBABILITIES", "TARGETS",
                              "DRIVERS", "Overall Cost Distribution", "Cumulative Probability",
                              "CONTINGENCY"};
    // The equal sizes let one index walk both headings and pages, and make the fixed pages[1] and
    // pages[5] below valid.
    ASSERT_EQ(pages.size(), std::size(headings));
    EXPECT_NE(run.out.find(": 10 page(s)"), std::string::npos) << run.out;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(Has(pages[p], headings[p])) << headings[p] << "\n" << pages[p];
        EXPECT_TRUE(Has(pages[p], "Page " + std::to_string(p + 1) + " of 10")) << pages[p];
    }
    // The targets as orv-cli simulate gives them for the same run.
    const CliRun json = RunCli({"simulate", ORV_EXTENDED_SAMPLE, "--seed", "7", "--json",
                                "--budget", "2000000", "--percentiles", "80,97.5"});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json j = nlohmann::json::parse(json.out);
    // Index 5 is "TARGETS" in the headings above.
    const std::string& targets = pages[5];
    EXPECT_TRUE(Has(targets, "2,000,000")) << targets;
    EXPECT_TRUE(Has(targets, "P97.5")) << targets;
    for (const auto& p : j["Percentiles"]) {
        char cost[32];
        // JSON gives the cost unrounded while the page shows whole units, so the value is rounded
        // before the text is compared.
        std::snprintf(cost, sizeof cost, "%.0f", p["Cost"].get<double>());
        std::string grouped = cost;
        // Works from the right, so an insertion does not move the places still to come: "1234567"
        // becomes "1234,567" at 4, then "1,234,567" at 1. Three digits or fewer stay as they are.
        for (int at = static_cast<int>(grouped.size()) - 3; at > 0; at -= 3)
            grouped.insert(static_cast<std::size_t>(at), ",");
        EXPECT_TRUE(Has(targets, grouped)) << grouped << "\n" << targets;
    }
    // Each correlation group and each risk event of the estimate.
    const std::string& extensions = pages[1];
    EXPECT_TRUE(Has(extensions, "Correlation groups")) << extensions;
    EXPECT_TRUE(Has(extensions, "Risk events")) << extensions;
    const CliRun show = RunCli({"show", ORV_EXTENDED_SAMPLE, "--json"});
    const nlohmann::json e = nlohmann::json::parse(show.out);
    for (const auto& event : e["RiskEvents"])
        EXPECT_TRUE(Has(extensions, event["Description"].get<std::string>())) << extensions;
    // Without --report the levels have nothing to go with.
    const CliRun alone = RunCli({"print", ORV_EXTENDED_SAMPLE, "--costs", dir.path + "/c.pdf",
                                 "--budget", "1"});
    // Status 2, as for other command line errors: --budget belongs to the report, and --costs
    // alone runs no simulation.
    EXPECT_EQ(alone.status, 2);
}

// The cost data printed alone involve no run, so the page must not mention iterations.
TEST(CliReport, SinglePrintoutsStayWithoutTheRunNote) {
    CliTempDir dir;
    const std::string estimate = WriteEstimate(dir.path, 5);
    const CliRun run = RunCli({"print", estimate, "--costs", dir.path + "/c.pdf"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> pages = PdfPages(dir.path + "/c.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(Has(pages[0], "PROJECT COST DATA"));
    EXPECT_FALSE(Has(pages[0], "iterations"));
}

// Separates the two failing statuses: 2 for a command line that is incomplete or out of range, 1
// for a path or file that cannot be used.
TEST(CliReport, UsageAndFailures) {
    CliTempDir dir;
    const std::string estimate = WriteEstimate(dir.path, 5);
    // The message is only part of what is expected on stderr. No e.prn is ever written, so the
    // .prn case shows that the name alone is enough for the refusal.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"print", estimate}, 2, "print needs --costs OUT.pdf or --report OUT.pdf"},
        {{"print", estimate, "--report", dir.path + "/r.pdf", "--iterations", "50"},
         2,
         "--iterations must be a whole number from 100 to 40000"},
        {{"print", estimate, "--report", dir.path + "/r.pdf", "--seed", "x"},
         2,
         "--seed must be a whole number"},
        {{"print", estimate, "--report", dir.path + "/missing/r.pdf"}, 1, "r.pdf: Path not found"},
        {{"print", dir.path + "/e.prn", "--report", dir.path + "/r.pdf"},
         1,
         "this is a text import file (.prn)"},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, since the checks share the same lines.
        SCOPED_TRACE(c.message);
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}
