/*
 * Turns estimates, simulation results and targets into tables of typed cells, and renders such
 * tables as CSV or tab-separated text. Each builder returns a fresh table by value and keeps no
 * state, so the builders can be called in whatever order suits. A cell keeps its type until the
 * text is made: both writers pass through joined, which walks the header and then the rows, and
 * cellText, which picks the form by the type held. The writers differ in separator, line end, real
 * format and the escaping of texts. SelectRows gives a smaller table that either writer takes as
 * it is.
 */
#include "ResultTables.h"

#include "core/Numbers.h"

#include "ResultCaptions.h"

#include "core/Real6.h"
#include "core/Text.h"

#include <charconv>
#include <cmath>

namespace orv {
namespace c = captions;

namespace {

TableCell real(double v) {
    return v;
}
// The parameter type fixes which alternative the cell holds, so counts and numbers given as int
// are stored as std::int64_t and later written by std::to_string, without a decimal separator.
TableCell whole(std::int64_t v) {
    return v;
}
TableCell text(std::string v) {
    return v;
}
TableCell optionalReal(const std::optional<double>& v) {
    return v ? TableCell(*v) : TableCell();
}

// Without `digits` to_chars gives the shortest text that reads back as the same double; with 17
// digits 0.1 becomes 0.10000000000000001.
std::string realText(double value, std::optional<int> digits, char decimalSeparator) {
    if (!std::isfinite(value))
        return {};
    char buf[64];
    const auto r =
        digits ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, *digits)
               : std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating null, so the end it returns sets the length.
    std::string s(buf, r.ptr);
    if (decimalSeparator != '.')
        for (char& ch : s)
            if (ch == '.')
                ch = decimalSeparator;
    return s;
}

// SpreadsheetText has to see the text before textText does: csvField may put a quote in front and
// tsvField turns a leading tab into a blank, and either would hide the character it looks for.
// Numbers bypass it, so a real of -5 stays -5 while the text "-5" becomes '-5.
template <typename RealText, typename TextText>
std::string cellText(const TableCell& cell, RealText realText, TextText textText) {
    if (const auto* s = std::get_if<std::string>(&cell))
        return textText(SpreadsheetText(*s));
    if (const auto* i = std::get_if<std::int64_t>(&cell))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&cell))
        return realText(*d);
    return {};
}

// For example, a"b becomes "a""b", while a text without special characters is returned unquoted.
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
    return out;
}

// Characters are replaced one for one, so a CR LF pair leaves two blanks.
std::string tsvField(std::string s) {
    for (char& ch : s)
        if (ch == '\t' || ch == '\r' || ch == '\n')
            ch = ' ';
    return s;
}

template <typename Field>
std::string joined(const ResultTable& table, char separator, const char* lineEnd, Field field) {
    std::string out;
    auto line = [&](const auto& cells, auto toText) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += separator;
            out += toText(cells[i]);
        }
        // The last line gets its end too, and a table without rows still yields its header line.
        out += lineEnd;
    };
    // Captions are wrapped as cells so that they get the same escaping as the texts in the rows.
    line(table.Header, [&](const std::string& h) { return field(TableCell(h)); });
    for (const auto& row : table.Rows)
        line(row, field);
    return out;
}

} // namespace

ResultTable ItemsTable(const Estimate& estimate) {
    // Captions and the cells pushed below match by position alone; a new column needs both changed
    // in the same place.
    ResultTable t{{c::kItem, c::kDescription, c::kDistribution, c::kLikelyCost, c::kLowCost,
                   c::kHighCost, c::kExpectedCost, c::kSigma, c::kMu, c::kShift},
                  {}};
    for (int i = 1; i <= estimate.ItemCount; ++i) {
        const CostItem& item = estimate.Item(i);
        t.Rows.push_back({whole(i), text(Cp1252ToUtf8(TrimmedBlanks(item.Description))),
                          text(std::string(DistributionName(item.Distribution))),
                          real(item.LikelyCost), real(item.LowCost), real(item.HighCost),
                          real(item.ExpectedCost), real(item.Sigma), real(item.Mu),
                          real(item.Shift)});
    }
    return t;
}

ResultTable HistogramTable(const SimulationResult& result) {
    ResultTable t{{c::kClass, c::kFrom, c::kTo, c::kCount, c::kPercent}, {}};
    // The bounds are formed in long double and rounded once, by RoundReal6. With lowest 100, width
    // 10 and three classes the rows run 100 to 110, 110 to 120, and 120 to HighestTotal itself, so
    // rounding cannot move the end of the last class.
    const long double lowest = result.LowestTotal;
    const long double width = result.ClassWidth;
    for (int j = 1; j <= result.ClassCount; ++j) {
        const double from = RoundReal6(lowest + (j - 1) * width);
        const double to =
            j == result.ClassCount ? result.HighestTotal : RoundReal6(lowest + j * width);
        t.Rows.push_back({whole(j), real(from), real(to), whole(result.CountInClass(j)),
                          real(result.PercentInClass(j))});
    }
    return t;
}

ResultTable CumulativeTable(const SimulationResult& result, int interval) {
    ResultTable t{{c::kPercent, c::kCost}, {}};
    // An interval of 0 would never advance the loop below. An interval that does not divide 100
    // leaves out the last point: 30 gives 0, 30, 60 and 90.
    if (interval < 1)
        interval = 1;
    for (int k = 0; k <= 100; k += interval)
        t.Rows.push_back({whole(k), real(result.CumulativeCosts[static_cast<std::size_t>(k)])});
    return t;
}

ResultTable SensitivityTable(const SimulationResult& result, const Estimate& estimate) {
    ResultTable t{{c::kRank, c::kItem, c::kDescription, c::kExpectedOverrun}, {}};
    // The rank is the position in Sensitivity plus one; nothing is sorted here, so the entries
    // must arrive in rank order.
    for (std::size_t r = 0; r < result.Sensitivity.size(); ++r) {
        const SensitivityEntry& e = result.Sensitivity[r];
        // An item number outside 1 .. ItemCount keeps its row but gets an empty description, and
        // Item is not called with it.
        const bool known = e.ItemNumber >= 1 && e.ItemNumber <= estimate.ItemCount;
        t.Rows.push_back(
            {whole(static_cast<std::int64_t>(r + 1)), whole(e.ItemNumber),
             known ? text(Cp1252ToUtf8(TrimmedBlanks(estimate.Item(e.ItemNumber).Description))) : TableCell(),
             real(e.ExpectedOverrun)});
    }
    return t;
}

ResultTable PercentilesTable(const std::vector<PercentileTarget>& targets) {
    ResultTable t{{c::kPercent, c::kCost, c::kContingency, c::kAchieved}, {}};
    for (const PercentileTarget& p : targets)
        t.Rows.push_back({real(p.Percent), real(p.Cost), real(p.Contingency), real(p.Achieved)});
    return t;
}

ResultTable BudgetsTable(const std::vector<BudgetTarget>& targets) {
    ResultTable t{{c::kBudget, c::kProbabilityNotExceeded, c::kProbabilityOverrun}, {}};
    for (const BudgetTarget& b : targets)
        t.Rows.push_back(
            {real(b.Budget), real(b.ProbabilityNotExceeded), real(b.ProbabilityOverrun)});
    return t;
}

// GetTotal checks no bounds, so n must not exceed ResultStore::kCapacity, although its type could
// hold more.
ResultTable TotalsTable(const ResultStore& store, std::uint16_t n) {
    ResultTable t{{c::kTotal}, {}};
    t.Rows.reserve(n);
    for (int k = 0; k < n; ++k)
        t.Rows.push_back({real(store.GetTotal(k))});
    return t;
}

ResultTable MainStatisticsTable(const SimulationResult& r, const StatisticsFigures& f) {
    ResultTable t{{c::kFigure, c::kValue}, {}};
    auto add = [&t](const char* caption, TableCell value) {
        t.Rows.push_back({text(caption), std::move(value)});
    };
    add(c::kLowestCost, real(r.LowestTotal));
    add(c::kHighestCost, real(r.HighestTotal));
    add(c::kStdDeviation, real(r.StandardDeviation));
    add(c::kIterationsRun, whole(r.IterationsRun));
    add(c::kKurtosis, optionalReal(r.Kurtosis));
    add(c::kSkewness, optionalReal(r.Skewness));
    add(c::kMedianCost, real(f.MedianCost));
    add(c::kMeanCost, real(r.Mean));
    add(c::kSumOfLikelyCosts, real(f.SumOfLikelyCosts));
    add(c::kProbBelowSLC, real(f.ProbabilityBelowSLC));
    // Each confidence level adds two rows, so a level of 80 gives captions ending in "80 %
    // (Value)" and "80 % (Percent)".
    for (const ContingencyRow& row : f.Contingency) {
        const std::string level = std::to_string(row.ConfidenceLevel) + " %";
        t.Rows.push_back({text(std::string(c::kContingency) + " " + level + " (Value)"),
                          real(row.ContingencyValue)});
        t.Rows.push_back({text(std::string(c::kContingency) + " " + level + " (Percent)"),
                          optionalReal(row.ContingencyPercent)});
    }
    return t;
}

// Positions outside the table are skipped, and a repeated position copies its row again.
ResultTable SelectRows(const ResultTable& table, const std::vector<int>& rows) {
    ResultTable out{table.Header, {}};
    for (int r : rows)
        if (r >= 0 && static_cast<std::size_t>(r) < table.Rows.size())
            out.Rows.push_back(table.Rows[static_cast<std::size_t>(r)]);
    return out;
}

std::string SpreadsheetText(const std::string& text) {
    // The empty test comes first because front() needs at least one character.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        return "'" + text;
    return text;
}

std::string PlainRealText(double value, char decimalSeparator) {
    return realText(value, std::nullopt, decimalSeparator);
}

// The point is fixed because cellText writes reals without csvField's quoting; a decimal comma
// would split the field in two.
std::string CsvReal(double value) {
    return realText(value, 17, '.');
}

std::string CsvText(const ResultTable& table) {
    return joined(table, ',', "\r\n", [](const TableCell& cell) {
        return cellText(
            cell, [](double d) { return CsvReal(d); },
            [](const std::string& s) { return csvField(s); });
    });
}

std::string TsvText(const ResultTable& table, char decimalSeparator) {
    return joined(table, '\t', "\n", [decimalSeparator](const TableCell& cell) {
        return cellText(
            cell, [decimalSeparator](double d) { return PlainRealText(d, decimalSeparator); },
            [](const std::string& s) { return tsvField(s); });
    });
}

} // namespace orv
