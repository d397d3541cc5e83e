/*
 * Checks the tables built from estimates and simulation results, and their text as CSV and TSV. A
 * table is a header and rows of cells holding text, an integer, a real or nothing. Some tests read
 * cells with std::get, which throws when a cell has another type, so they check the type along
 * with the value. Others compare the finished text, which also covers quoting, number format and
 * line ends.
 */
#include "simulation/ResultTables.h"

#include "simulation/Analysis.h"

#include "TestEstimates.h"

#include <gtest/gtest.h>

#include <memory>

namespace orv {
namespace {

TEST(ResultTables, CsvQuotesOnlyWhereNeededAndEndsRecordsWithCrLf) {
    // A comma, a quote or a line break puts a field in quotes, and quotes inside it are doubled. A
    // cell without a value and an infinite real both leave the field empty, while the line feed
    // inside a quoted field stays as it is.
    ResultTable t{{"Name", "Value, in €"},
                  {{std::string("plain"), 1.5},
                   {std::string("a, b"), std::int64_t{-3}},
                   {std::string("say \"hi\""), TableCell()},
                   {std::string("two\nlines"), 0.1},
                   {std::string(""), std::numeric_limits<double>::infinity()}}};
    EXPECT_EQ(CsvText(t), "Name,\"Value, in €\"\r\n"
                          "plain,1.5\r\n"
                          "\"a, b\",-3\r\n"
                          "\"say \"\"hi\"\"\",\r\n"
                          "\"two\nlines\",0.10000000000000001\r\n"
                          ",\r\n");
}

TEST(ResultTables, RealsKeepSeventeenDigitsWithoutGrouping) {
    // CSV writes up to 17 significant digits, enough to read any double back exactly, so 0.1 shows
    // its tail. TSV takes the shortest digits that still give the same double, with the decimal
    // sign passed to TsvText.
    struct Case {
        double value;
        const char* csv;
        const char* tsv; // shortest exact form, decimal comma
    } cases[] = {
        {2050000, "2050000", "2050000"},
        {1234567.25, "1234567.25", "1234567,25"},
        {0.1, "0.10000000000000001", "0,1"},
        {1.0 / 3, "0.33333333333333331", "0,3333333333333333"},
        {-42, "-42", "-42"},
        {1e21, "1e+21", "1e+21"},
        {0, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        EXPECT_EQ(CsvReal(c.value), c.csv);
        EXPECT_EQ(TsvText(ResultTable{{"X"}, {{c.value}}}, ','), std::string("X\n") + c.tsv + "\n");
    }
}

TEST(ResultTables, TsvHasTabsAndNoLineBreaksInsideFields) {
    // The tab, the carriage return and the line feed each turn into one blank, hence two blanks
    // between y and z.
    ResultTable t{{"A", "B"}, {{std::string("x\ty\r\nz"), std::int64_t{7}}}};
    EXPECT_EQ(TsvText(t), "A\tB\nx y  z\t7\n");
}

TEST(ResultTables, ItemsTableConvertsDescriptionsToUtf8) {
    Estimate e = test::EstimateOf({test::Triangular(80, 100, 150), test::Normal(40, 50)});
    e.Item(1).Description = "B\xFCro, \"Nord\""; // Windows-1252 u-umlaut
    e.Item(2).Description = "Caf\xE9";
    const ResultTable t = ItemsTable(e);
    ASSERT_EQ(t.Rows.size(), 2u);
    // Only the header record is compared here; the cells are read by index below.
    EXPECT_EQ(CsvText(t).substr(0, CsvText(t).find("\r\n")),
              "Item,Description,Distribution,Likely Cost,Low Cost,High Cost,Expected Cost,Sigma,"
              "Mu,Shift");
    EXPECT_EQ(std::get<std::string>(t.Rows[0][1]), "B\u00fcro, \"Nord\"");
    EXPECT_EQ(std::get<std::string>(t.Rows[1][1]), "Caf\u00e9");
    EXPECT_EQ(std::get<std::int64_t>(t.Rows[1][0]), 2);
    // The item is made from low, likely and high, but the table puts the likely cost first, so 80,
    // 100, 150 comes back as 100, 80, 150.
    EXPECT_EQ(std::get<double>(t.Rows[0][3]), 100);
    EXPECT_EQ(std::get<double>(t.Rows[0][4]), 80);
    EXPECT_EQ(std::get<double>(t.Rows[0][5]), 150);
}

TEST(ResultTables, DescriptionsAreTextToASpreadsheetAndWithoutTheirPadding) {
    // A leading =, +, -, @, tab or carriage return gets an apostrophe in front; an = further in,
    // as in "Cost = 5", does not. The first stored character decides: in TSV the tab becomes a
    // blank, yet the apostrophe is there. CSV quoting comes after it, so the quotes enclose the
    // apostrophe.
    const struct {
        const char* stored; // as the record holds it, padding blanks included
        const char* csv;    // the Description field of items.csv
        const char* tsv;
    } cases[] = {
        {"=HYPERLINK(\"x\")               ", "\"'=HYPERLINK(\"\"x\"\")\"", "'=HYPERLINK(\"x\")"},
        {"+1+2", "'+1+2", "'+1+2"},
        {"-5 days", "'-5 days", "'-5 days"},
        {"@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)"},
        {"\tTabbed", "'\tTabbed", "' Tabbed"},
        {"\rReturn", "\"'\rReturn\"", "' Return"},
        {"Plain item   ", "Plain item", "Plain item"},
        {"Cost = 5", "Cost = 5", "Cost = 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Estimate e = test::EstimateOf({test::Triangular(80, 100, 150)});
        e.Item(1).Description = c.stored;
        const ResultTable t = ItemsTable(e);
        const std::string csv = CsvText(t);
        // Skips the header and cuts the record at the distribution column, which leaves the item
        // number and the description.
        const std::string row = csv.substr(csv.find("\r\n") + 2);
        EXPECT_EQ(row.substr(0, row.find(",Triangular")), std::string("1,") + c.csv);
        const std::string tsv = TsvText(t);
        const std::string tsvRow = tsv.substr(tsv.find('\n') + 1);
        EXPECT_EQ(tsvRow.substr(0, tsvRow.find("\tTriangular")), std::string("1\t") + c.tsv);
    }
    // Numbers are numbers, never given the apostrophe.
    EXPECT_EQ(CsvText(ResultTable{{"X"}, {{-42.0}}}), "X\r\n-42\r\n");
}

// Fills a store with n rising totals, 1000, 1010 and so on, and then analyses it. The totals have
// to be set before AnalyzeResults reads them. The store stays with the result because some tests
// build tables from both. n must fit 16 bits unsigned and classes 16 bits signed.
struct Analysed {
    std::unique_ptr<ResultStore> store = std::make_unique<ResultStore>();
    SimulationResult result;
    explicit Analysed(int n, int classes) {
        for (int k = 0; k < n; ++k)
            store->SetTotal(k, 1000 + 10 * k);
        AnalyzeResults(*store, static_cast<std::uint16_t>(n), static_cast<std::int16_t>(classes),
                       result);
    }
};

TEST(ResultTables, HistogramRowsAreTheClassesWithTheirBounds) {
    const Analysed a(100, 10); // totals 1000 .. 1990, width 99
    const ResultTable t = HistogramTable(a.result);
    ASSERT_EQ(t.Rows.size(), 10u);
    std::int64_t counted = 0;
    for (std::size_t j = 0; j < t.Rows.size(); ++j) {
        SCOPED_TRACE(j);
        const auto& row = t.Rows[j];
        EXPECT_EQ(std::get<std::int64_t>(row[0]), static_cast<std::int64_t>(j + 1));
        // (1990 - 1000) / 10 gives the width of 99, so row 3 starts at 1297. Rows count from 0 but
        // classes from 1, hence the j + 1.
        EXPECT_EQ(std::get<double>(row[1]), 1000 + 99.0 * static_cast<double>(j));
        if (j > 0) { // each class starts where the one before ends
            EXPECT_EQ(std::get<double>(row[1]), std::get<double>(t.Rows[j - 1][2]));
        }
        EXPECT_EQ(std::get<std::int64_t>(row[3]), a.result.CountInClass(static_cast<int>(j + 1)));
        EXPECT_EQ(std::get<double>(row[4]), a.result.PercentInClass(static_cast<int>(j + 1)));
        counted += std::get<std::int64_t>(row[3]);
    }
    // The largest total, 1990, lies right on the upper bound of the last class and must still be
    // counted there.
    EXPECT_EQ(counted, 100);
    EXPECT_EQ(std::get<double>(t.Rows.back()[2]), 1990);
}

TEST(ResultTables, CumulativeSensitivityAndTotalsTables) {
    Analysed a(200, 10);
    // Set by hand as item number and over-run, in rank order. The table numbers the ranks in that
    // order and finds each description by item number.
    a.result.Sensitivity = {{2, 30.5}, {1, 12}};
    Estimate e = test::EstimateOf({test::Triangular(80, 100, 150), test::Normal(40, 50)});
    e.Item(1).Description = "First";
    e.Item(2).Description = "Second";

    // A step of 5 gives 0, 5 .. 100, which is 21 rows, and row 19 stands for 95 %. The default
    // step of 1 gives 101 rows.
    const ResultTable cum5 = CumulativeTable(a.result, 5);
    ASSERT_EQ(cum5.Rows.size(), 21u);
    EXPECT_EQ(std::get<std::int64_t>(cum5.Rows[19][0]), 95);
    EXPECT_EQ(std::get<double>(cum5.Rows[19][1]), a.result.CumulativeCosts[95]);
    EXPECT_EQ(CumulativeTable(a.result).Rows.size(), 101u);

    EXPECT_EQ(CsvText(SensitivityTable(a.result, e)),
              "Rank,Item,Description,Expected Over-run\r\n1,2,Second,30.5\r\n2,1,First,12\r\n");

    const ResultTable totals = TotalsTable(*a.store, 200);
    ASSERT_EQ(totals.Rows.size(), 200u);
    EXPECT_EQ(std::get<double>(totals.Rows[199][0]), 2990);
    // Row numbers count from 0 and the given order is kept: 3 and 1 give 1030 and 1010. Number 500
    // is beyond the 200 rows and is left out.
    EXPECT_EQ(TsvText(SelectRows(totals, {3, 1, 500})), "Total\n1030\n1010\n");
}

TEST(ResultTables, TargetTables) {
    EXPECT_EQ(CsvText(BudgetsTable({{3100000, 0.25, 0.75}})),
              "Budget,Probability Not Exceeded,Probability of Overrun\r\n3100000,0.25,0.75\r\n");
    // Rows stay in the order given, not sorted by percent. In both, cost minus contingency is
    // 2512.5, and the negative contingencies print as plain numbers.
    EXPECT_EQ(CsvText(PercentilesTable({{80, 2500, -12.5, 0.8125}, {12.5, 100, -2412.5, 0.125}})),
              "Percent,Cost,Contingency,Achieved\r\n80,2500,-12.5,0.8125\r\n"
              "12.5,100,-2412.5,0.125\r\n");
}

TEST(ResultTables, MainStatisticsLeavesUndefinedFiguresEmpty) {
    Analysed a(100, 10);
    a.result.Skewness.reset();
    StatisticsFigures f;
    // The totals' own median would be 1495, so finding 1500 in the text shows that the table takes
    // the figure it is handed.
    f.MedianCost = 1500;
    f.Contingency = ContingencyRows(*a.store, 100, 0); // no likely costs: blank percentages
    const std::string csv = CsvText(MainStatisticsTable(a.result, f));
    // The line ends on both sides make each search match a whole record, so a value after the
    // comma would make it fail.
    EXPECT_NE(csv.find("\r\nSkewness,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\nMedian Cost,1500\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\nIterations Run,100\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\nContingency 80 % (Percent),\r\n"), std::string::npos) << csv;
}

} // namespace
} // namespace orv
