// orv-cli simulate's budgets, percentiles and CSV files, and the usage rules
// every command shares.  The suite also runs under de_DE.UTF-8, so the CSV
// files are read back with a decimal comma in the environment.
#include "CliRunner.h"

#include "core/EstimateFile.h"
#include "core/Real6.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace orv;

namespace {

// The path comes from a macro set by the build. The counts of 16 records in sensitivity.csv and
// items.csv, a header and fifteen rows, depend on this estimate, so an estimate with another
// number of items would need new expectations.
const std::string kSample = ORV_SAMPLE_ESTIMATE;

// An RFC 4180 reader: quoted fields with doubled quotes and line breaks,
// records ended by CR LF (a lone LF is accepted too).
using CsvRows = std::vector<std::vector<std::string>>;
// Walks the text once with a single state, inside or outside quotes, and moves each finished field
// into the record and each finished record into the rows. For example 1,"a ""b"", c" followed by
// CR LF gives one record of two fields, 1 and a "b", c. An empty text gives no rows, and a blank
// line gives a record with one empty field.
CsvRows ReadCsv(const std::string& text) {
    CsvRows rows;
    std::vector<std::string> record;
    std::string field;
    // any tells that the current record has begun even though no comma has closed a field yet. It
    // is what distinguishes an unfinished last record from the nothing that follows a final line
    // end.
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quoted) {
            // The pair must be tested before the single quote. Otherwise the first of two doubled
            // quotes would end the field, and a comma later in the text would split it.
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
            // Set here and not only for ordinary characters, so that a text ending in an empty
            // quoted field without a line end still yields its record.
            any = true;
        } else if (ch == ',') {
            record.push_back(field);
            field.clear();
        } else if (ch == '\r' || ch == '\n') {
            // CR LF counts as one record end. Without the skip the LF would end a second record
            // holding one empty field, and the row counts in the tests would double.
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            record.push_back(field);
            rows.push_back(record);
            record.clear();
            field.clear();
            any = false;
        } else {
            field += ch;
            any = true;
        }
    }
    // Takes a last record that has no line end. After "a," the record already holds one field, so
    // the empty field behind the comma is added too.
    if (any || !record.empty()) {
        record.push_back(field);
        rows.push_back(record);
    }
    return rows;
}

// A number as a reader in any locale must take it: the whole field, '.' as
// the decimal point.
double Number(const std::string& field) {
    double v = 0;
    // from_chars ignores the locale, unlike strtod. For "1,5" it stops at the comma and the
    // pointer check below fails, which is how a decimal comma in a CSV file is caught. An empty
    // field fails through the error code.
    const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
    EXPECT_TRUE(r.ec == std::errc() && r.ptr == field.data() + field.size())
        << "not a plain number: \"" << field << "\"";
    // A failed check does not stop the test. The caller then gets 0 or the part that was read, 1
    // in the case of "1,5", and its own comparison usually fails as well.
    return v;
}

// Seed and iteration count are fixed, so two calls that differ only in targets or output options
// must give the same totals. With 1000 iterations each total weighs 0.001, which keeps the
// expected probabilities easy to work out.
nlohmann::json SimulateJson(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"simulate",     kSample, "--seed", "1000",
                                     "--iterations", "1000",  "--json", "--totals"};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The checks above do not stop the test, but parse throws when the output is not JSON, so a
    // failed run ends the calling test here.
    return nlohmann::json::parse(run.out);
}

// The tests use the position in this list as a rank, so they need the totals in ascending order:
// index 0 is the lowest and index 999 the highest of 1000.
std::vector<double> Totals(const nlohmann::json& j) {
    std::vector<double> totals;
    for (const auto& t : j["SortedTotals"])
        totals.push_back(t.get<double>());
    return totals;
}

} // namespace

// A first run without targets supplies the totals, the budgets are picked from them, and a second
// run with the same seed must place each budget exactly where a plain count puts it.
TEST(CliTargets, BudgetsCountTheTotalsAtOrBelowThem) {
    const nlohmann::json plain = SimulateJson({});
    const std::vector<double> totals = Totals(plain);
    // An assertion that ends the test, because the budgets below index the list up to 999.
    ASSERT_EQ(totals.size(), 1000u);
    // Without the options the keys are absent, not present with empty lists.
    EXPECT_FALSE(plain.contains("Budgets"));
    EXPECT_FALSE(plain.contains("Percentiles"));

    // A total itself (ties count as not exceeded), a value between two, the
    // ends, and beyond them.
    const std::vector<double> budgets = {
        totals[830], (totals[100] + totals[101]) / 2, totals[0], totals[999], 3100000, 1};
    std::vector<std::string> args;
    for (double b : budgets) {
        char buf[40];
        // to_chars writes the shortest text that reads back as the same double, with '.' in any
        // locale. The tie case needs this: a budget rounded just below totals[830] would no longer
        // include that total. No terminating zero is written, hence the string built from the two
        // pointers.
        const auto r = std::to_chars(buf, buf + sizeof buf, b);
        args.insert(args.end(), {"--budget", std::string(buf, r.ptr)});
    }
    const nlohmann::json j = SimulateJson(args);
    EXPECT_EQ(Totals(j), totals); // the same run
    ASSERT_EQ(j["Budgets"].size(), budgets.size());
    for (std::size_t i = 0; i < budgets.size(); ++i) {
        SCOPED_TRACE(budgets[i]);
        // The expected count uses <=, so a total equal to the budget is within it. If no two
        // totals are equal, totals[830] gives 831 within, thus 0.831 not exceeded and 0.169
        // overrun.
        const auto count =
            std::count_if(totals.begin(), totals.end(), [&](double t) { return t <= budgets[i]; });
        const auto& b = j["Budgets"][i];
        EXPECT_EQ(b["Budget"].get<double>(), budgets[i]);
        EXPECT_EQ(b["ProbabilityNotExceeded"].get<double>(), static_cast<double>(count) / 1000);
        // The overrun is divided from the remaining count and not taken as 1 minus the other
        // probability, which could differ in the last bit. The comparison is exact.
        EXPECT_EQ(b["ProbabilityOverrun"].get<double>(), static_cast<double>(1000 - count) / 1000);
    }
    // The lowest total as budget is reached by one iteration in 1000, the highest by all of them,
    // and a budget of 1 lies below them all.
    EXPECT_EQ(j["Budgets"][2]["ProbabilityNotExceeded"].get<double>(), 0.001);
    EXPECT_EQ(j["Budgets"][3]["ProbabilityNotExceeded"].get<double>(), 1.0);
    EXPECT_EQ(j["Budgets"][5]["ProbabilityOverrun"].get<double>(), 1.0);
}

TEST(CliTargets, PercentilesAreTheSmallestTotalsEnoughIterationsStayWithin) {
    // The order of this list matters further down, where entries 3 to 7 are matched with the
    // contingency table by index.
    const nlohmann::json j = SimulateJson({"--percentiles", "0,10,50,80,90,95,99,100,12.5,0.05,0.15"});
    const std::vector<double> totals = Totals(j);
    const double slc = j["SumOfLikelyCosts"].get<double>();
    // SortedTotals[ceil(1000 * p / 100) - 1], worked out by hand.
    struct Expected {
        double percent;
        std::size_t position;
    } expected[] = {{0, 0},     {10, 99},  {50, 499}, {80, 799}, {90, 899}, {95, 949},
                    {99, 989},  {100, 999}, {12.5, 124}, {0.05, 0}, {0.15, 1}};
    ASSERT_EQ(j["Percentiles"].size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].percent);
        const auto& p = j["Percentiles"][i];
        const double cost = totals[expected[i].position];
        EXPECT_EQ(p["Percent"].get<double>(), expected[i].percent);
        EXPECT_EQ(p["Cost"].get<double>(), cost);
        EXPECT_EQ(p["Contingency"].get<double>(),
                  RoundReal6(static_cast<long double>(cost) - slc));
        // Achieved is counted back from the cost and may exceed the percentage asked for. At 0.05
        // % the lowest total is taken, and that one total alone makes 0.001, which is 0.1 %.
        const auto count =
            std::count_if(totals.begin(), totals.end(), [&](double t) { return t <= cost; });
        EXPECT_EQ(p["Achieved"].get<double>(), static_cast<double>(count) / 1000);
    }
    // The main page's contingency rows at 100, 99, 95, 90 and 80 % are the
    // same costs.
    const std::pair<int, std::size_t> rows[] = {{100, 7}, {99, 6}, {95, 5}, {90, 4}, {80, 3}};
    for (const auto& [level, entry] : rows) {
        SCOPED_TRACE(level);
        const auto& row = *std::find_if(j["Contingency"].begin(), j["Contingency"].end(),
                                        [&](const auto& r) { return r["ConfidenceLevel"] == level; });
        EXPECT_EQ(row["ContingencyValue"].get<double>(),
                  j["Percentiles"][entry]["Contingency"].get<double>());
    }
    EXPECT_EQ(totals[999], j["HighestTotal"].get<double>());
}

TEST(CliTargets, TheTextNamesOneContingencyPerLevel) {
    // The contingency table's row and the P line of the same level read the
    // same cost, for n with and without a remainder by 5, 10, 20 and 100.
    const auto trimmed = [](std::string t) {
        // For a text of blanks only, the first erase empties it. The second then starts at npos +
        // 1, which wraps to 0, and is harmless on an empty string.
        t.erase(0, t.find_first_not_of(' '));
        t.erase(t.find_last_not_of(' ') + 1);
        return t;
    };
    // 1237 leaves a remainder for all four divisors. 80 % of it is 989.6, so the 990th total is
    // due, and a table that rounded the rank differently would name another cost than the P line.
    for (const char* iterations : {"1000", "5000", "1237", "40000"}) {
        SCOPED_TRACE(iterations);
        const CliRun run = RunCli({"simulate", kSample, "--seed", "1", "--iterations", iterations,
                                   "--percentiles", "80,90,95,99,100"});
        ASSERT_EQ(run.status, 0) << run.err;
        for (int level : {80, 90, 95, 99, 100}) {
            SCOPED_TRACE(level);
            std::string head = std::to_string(level) + " %";
            // The level is right-aligned in five characters, so "80 %" gets one more blank and
            // "100 %" none. The leading line break ties the match to the start of a line.
            head = "\n  " + std::string(5 - head.size(), ' ') + head;
            const std::size_t row = run.out.find(head);
            ASSERT_NE(row, std::string::npos) << run.out;
            // The twenty characters after the level hold the table's value, and trimming removes
            // its padding so that it can be compared with the unpadded text of the P line.
            const std::string table = trimmed(run.out.substr(row + head.size(), 20));
            const std::string p = "  P" + std::to_string(level) + " Cost ";
            const std::size_t line = run.out.find(p);
            ASSERT_NE(line, std::string::npos) << run.out;
            // 14 is the length of ", Contingency ", so the position is the first character of the
            // amount. A changed label needs a changed number.
            const std::size_t from = run.out.find(", Contingency ", line) + 14;
            const std::size_t to = run.out.find(", Achieved ", from);
            ASSERT_NE(to, std::string::npos) << run.out;
            EXPECT_EQ(run.out.substr(from, to - from), table);
        }
    }
}

TEST(CliTargets, TextReportHasALinePerTarget) {
    // The expected lines contain grouping commas and decimal points, so the run is given a fixed
    // locale and does not depend on the one the suite runs under.
    const CliRun run =
        RunCli({"simulate", kSample, "--seed", "1000", "--iterations", "1000", "--budget",
                "3100000", "--budget", "1000000", "--percentiles", "80,97.5"},
               InLocale("C.UTF-8"));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* text :
         {"\nTARGETS\n",
          "  Budget 3,100,000: Probability Not Exceeded 100.00 %, Probability of Overrun 0.00 %\n",
          "  Budget 1,000,000: Probability Not Exceeded 0.00 %, Probability of Overrun 100.00 %\n",
          "  P80 Cost ", "  P97.5 Cost "}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
    // The section must stand before the sensitivity analysis, and it must be left out altogether
    // when no target is asked for.
    EXPECT_LT(run.out.find("TARGETS"), run.out.find("SENSITIVITY ANALYSIS"));
    EXPECT_EQ(RunCli({"simulate", kSample, "--seed", "1"}).out.find("TARGETS"), std::string::npos);
}

// Wrong targets must end with status 2 and leave standard output empty. "inf" needs a refusal of
// its own, since the usual number parsers accept it, and "1,000" must not be read as 1 up to the
// comma.
TEST(CliTargets, BadTargetsAreWrongUsage) {
    struct Case {
        std::vector<std::string> args;
        // Only a fragment of the message, looked up with find, so a case may name as little as the
        // option itself.
        const char* message;
    } cases[] = {
        {{"--budget", "lots"}, "--budget must be a number, not \"lots\""},
        {{"--budget", "1,000"}, "--budget must be a number"},
        {{"--budget", "inf"}, "--budget must be a number"},
        {{"--percentiles", "101"}, "--percentiles must be a comma-separated list"},
        {{"--percentiles", "10,,20"}, "--percentiles must be a comma-separated list"},
        {{"--percentiles", "-5"}, "--percentiles must be a comma-separated list"},
        {{"--percentiles", ""}, "--percentiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        std::vector<std::string> args = {"simulate", kSample, "--seed", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(CliTargets, CsvFilesReadBackAsTheRunsNumbers) {
    CliTempDir dir;
    // Neither new nor results exists yet, so the run has to create both levels.
    const std::string folder = dir.path + "/new/results";
    const nlohmann::json j = SimulateJson(
        {"--csv", folder, "--budget", "2000000", "--percentiles", "80,12.5", "--classes", "20"});

    auto read = [&](const char* name) { return ReadCsv(ReadFileText(folder + "/" + name)); };
    const CsvRows totals = read("totals.csv");
    // The header and one row per iteration. In the checks below, row k + 1 therefore belongs to
    // entry k of the JSON lists.
    ASSERT_EQ(totals.size(), 1001u);
    EXPECT_EQ(totals[0], std::vector<std::string>{"Total"});
    for (std::size_t k = 0; k < 1000; ++k)
        ASSERT_EQ(Number(totals[k + 1].at(0)), j["SortedTotals"][k].get<double>()) << k;

    const CsvRows cumulative = read("cumulative.csv");
    // The header and 101 rows, because both 0 % and 100 % are included.
    ASSERT_EQ(cumulative.size(), 102u);
    EXPECT_EQ(cumulative[0], (std::vector<std::string>{"Percent", "Cost"}));
    for (std::size_t k = 0; k <= 100; ++k) {
        EXPECT_EQ(Number(cumulative[k + 1].at(0)), static_cast<double>(k));
        EXPECT_EQ(Number(cumulative[k + 1].at(1)), j["CumulativeCosts"][k].get<double>());
    }

    const CsvRows histogram = read("histogram.csv");
    ASSERT_EQ(histogram.size(), 21u);
    EXPECT_EQ(histogram[0], (std::vector<std::string>{"Class", "From", "To", "Count", "Percent"}));
    // The first class starts at the lowest total and the last ends at the highest, so the 20
    // classes span the whole run.
    EXPECT_EQ(Number(histogram[1].at(1)), j["LowestTotal"].get<double>());
    EXPECT_EQ(Number(histogram[20].at(2)), j["HighestTotal"].get<double>());
    for (std::size_t c = 0; c < 20; ++c) {
        EXPECT_EQ(Number(histogram[c + 1].at(3)), j["ClassCounts"][c].get<double>());
        EXPECT_EQ(Number(histogram[c + 1].at(4)), j["ClassPercents"][c].get<double>());
    }

    const CsvRows sensitivity = read("sensitivity.csv");
    ASSERT_EQ(sensitivity.size(), 16u);
    EXPECT_EQ(sensitivity[0],
              (std::vector<std::string>{"Rank", "Item", "Description", "Expected Over-run"}));
    EXPECT_EQ(Number(sensitivity[1].at(1)), j["Sensitivity"][0]["ItemNumber"].get<double>());
    EXPECT_EQ(Number(sensitivity[1].at(3)), j["Sensitivity"][0]["ExpectedOverrun"].get<double>());

    const CsvRows percentiles = read("percentiles.csv");
    ASSERT_EQ(percentiles.size(), 3u);
    EXPECT_EQ(percentiles[0],
              (std::vector<std::string>{"Percent", "Cost", "Contingency", "Achieved"}));
    // 12.5 is the value that a decimal comma would spoil; the row for 80 would read the same in
    // either locale.
    EXPECT_EQ(Number(percentiles[2].at(0)), 12.5);
    EXPECT_EQ(Number(percentiles[2].at(1)), j["Percentiles"][1]["Cost"].get<double>());
    EXPECT_EQ(Number(percentiles[2].at(2)), j["Percentiles"][1]["Contingency"].get<double>());
    EXPECT_EQ(Number(percentiles[2].at(3)), j["Percentiles"][1]["Achieved"].get<double>());

    const CsvRows budgets = read("budgets.csv");
    ASSERT_EQ(budgets.size(), 2u);
    EXPECT_EQ(budgets[0], (std::vector<std::string>{"Budget", "Probability Not Exceeded",
                                                    "Probability of Overrun"}));
    EXPECT_EQ(Number(budgets[1].at(1)), j["Budgets"][0]["ProbabilityNotExceeded"].get<double>());

    const CsvRows items = read("items.csv");
    ASSERT_EQ(items.size(), 16u);
    // The header and the item rows must agree on ten columns. An unquoted comma in a description
    // would make its row longer.
    EXPECT_EQ(items[0].size(), 10u);
    for (const auto& row : items)
        EXPECT_EQ(row.size(), 10u);
}

TEST(CliTargets, CsvTextsAreUtf8AndQuoted) {
    CliTempDir dir;
    EstimateFileContent c;
    CostItem item;
    // The comma ends the hex escape. A hex digit directly after \xE9 would be taken as part of it.
    item.Description = "Caf\xE9, \"Nord\" wing"; // Windows-1252
    item.LowCost = 80;
    item.LikelyCost = 100;
    item.HighCost = 150;
    // The mean of the three costs, (80 + 100 + 150) / 3 = 110.
    item.ExpectedCost = RoundReal6(330.0L / 3);
    c.Items = {item};
    c.Iterations = 200;
    c.Classes = 10;
    ASSERT_EQ(WriteEstimateFile(dir.path + "/e.rsk", c), FileError::None);
    const CliRun run =
        RunCli({"simulate", dir.path + "/e.rsk", "--seed", "3", "--csv", dir.path + "/out"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = ReadFileText(dir.path + "/out/items.csv");
    // The leading line break places the record after the header. The description is quoted because
    // it holds a comma and quotes, and its own quotes are doubled. The likely cost comes first,
    // then low and high: 100,80,150.
    EXPECT_NE(text.find("\r\n1,\"Caf\u00e9, \"\"Nord\"\" wing\",Triangular,100,80,150,"),
              std::string::npos)
        << text;
    // Column 2 of the first data row is the description. Reading it back must undo the quoting and
    // leave the UTF-8 text.
    EXPECT_EQ(ReadCsv(ReadFileText(dir.path + "/out/sensitivity.csv"))[1].at(2),
              "Caf\u00e9, \"Nord\" wing");
    // Files for targets are written only when targets were given, so neither may appear here.
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/out/budgets.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/out/percentiles.csv"));
}

TEST(CliTargets, CsvReplacesFilesOnlyWithForce) {
    CliTempDir dir;
    const std::string folder = dir.path + "/out";
    std::filesystem::create_directory(folder);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the command runs.
    std::ofstream(folder + "/histogram.csv") << "mine";
    const std::vector<std::string> args = {"simulate", kSample, "--seed", "1", "--csv", folder};

    CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("histogram.csv: the file exists already; use --force"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFileText(folder + "/histogram.csv"), "mine");
    // Only histogram.csv was in the way. That items.csv is missing too shows that one existing
    // file holds back the whole set.
    EXPECT_FALSE(std::filesystem::exists(folder + "/items.csv")); // nothing written

    std::vector<std::string> forced = args;
    forced.push_back("--force");
    run = RunCli(forced);
    EXPECT_EQ(run.status, 0) << run.err;
    // rfind with position 0 can match only at the start, so this checks that the old text is gone
    // and the file begins with the header.
    EXPECT_EQ(ReadFileText(folder + "/histogram.csv").rfind("Class,From,To,Count,Percent\r\n", 0),
              0u);

    // A folder path that is a file.
    run = RunCli({"simulate", kSample, "--seed", "1", "--csv", folder + "/items.csv"});
    // items.csv exists since the forced run, so the path given as a folder names an ordinary file.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("items.csv: is not a folder"), std::string::npos) << run.err;
}

TEST(CliUsage, VersionHelpAndExitStatus) {
    CliRun run = RunCli({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("orv-cli ", 0), 0u) << run.out;
    for (const char* command : {"show", "simulate", "import", "print"}) {
        SCOPED_TRACE(command);
        run = RunCli({command, "--help"});
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("Exit status: 0 done, 1 the file or the run failed, 2 wrong usage"),
                  std::string::npos)
            << run.out;
    }
    EXPECT_NE(RunCli({"simulate", "--help"}).out.find("--percentiles"), std::string::npos);
    // Status 2 is for a command line that cannot be carried out as written, such as a missing
    // estimate, an option without its value or one argument too many. A well-formed command naming
    // a file that does not exist gives 1.
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{}, 2},
        {{"bogus"}, 2},
        {{"simulate"}, 2},
        {{"simulate", kSample, "--bogus"}, 2},
        {{"simulate", kSample, "--seed"}, 2},
        {{"show", kSample, "extra"}, 2},
        {{"show", "/nonexistent/file.rsk"}, 1},
        {{"show", kSample}, 0},
    };
    for (const Case& c : cases) {
        // Prints the whole list, because the first case has no argument to index.
        SCOPED_TRACE(testing::PrintToString(c.args));
        run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 2) {
            EXPECT_FALSE(run.err.empty());
        }
    }
}

TEST(CliUsage, PrnFilesPointToImport) {
    CliTempDir dir;
    // The upper-case extension checks that the file type is recognised whatever its case, while
    // the message still says .prn.
    const std::string prn = dir.path + "/costs.PRN";
    std::ofstream(prn) << "Excavation                         1000           800            1500  "
                          "         Triangular\r\n";
    for (const char* command : {"show", "simulate"}) {
        SCOPED_TRACE(command);
        const CliRun run = RunCli({command, prn});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("costs.PRN: this is a text import file (.prn)"), std::string::npos)
            << run.err;
        // The hint repeats the path as it was given, so the command can be copied and only the
        // output name filled in.
        EXPECT_NE(run.err.find("orv-cli import " + prn + " --out FILE.rsk"), std::string::npos);
        EXPECT_EQ(run.err.find("Range check error"), std::string::npos);
    }
}

TEST(CliUsage, DrawingCommandsPrintNoQtDiagnostics) {
    CliTempDir dir;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, because the pointer from getenv may no longer be valid after the environment
    // changes. Later saved is only tested for null, to tell an unset variable from an empty one.
    const std::string restore = saved ? saved : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    // Without XDG_RUNTIME_DIR Qt normally prints a warning to standard error. Both drawing
    // commands run in that state and must still leave standard error empty.
    const CliRun pictures = RunCli({"simulate", kSample, "--seed", "1", "--histogram",
                                    dir.path + "/h.png", "--scurve", dir.path + "/s.png"});
    const CliRun print = RunCli({"print", kSample, "--costs", dir.path + "/c.pdf"});
    // Put back before the checks, so that later tests in this process find the environment as it
    // was. A variable that was not set before stays unset.
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
    EXPECT_EQ(pictures.status, 0);
    EXPECT_EQ(pictures.err, "");
    EXPECT_EQ(print.status, 0);
    EXPECT_EQ(print.err, "");
}
