// The result tables as plain data, and their text for other programs:
// CSV files (RFC 4180) and tab-separated text for the clipboard.
//
// A table is built once from the estimate or the run and written either way;
// the texts never depend on the C library's locale.
#pragma once

#include "ResultStore.h"
#include "SimulationResult.h"
#include "Statistics.h"
#include "Targets.h"

#include "core/Estimate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orv {

// A cell: nothing (an empty field), a text (UTF-8), a whole number or a real.
// A text that begins with =, +, -, @, a tab or a carriage return is written
// with a leading apostrophe (SpreadsheetText), so that a spreadsheet shows it
// as text and never runs it as a formula; descriptions are written without
// the blanks around them.
using TableCell = std::variant<std::monostate, std::string, std::int64_t, double>;

struct ResultTable {
    std::vector<std::string> Header; // UTF-8 captions
    std::vector<std::vector<TableCell>> Rows;
};

// `text` with a leading apostrophe when a spreadsheet would take it for a
// formula (it begins with =, +, -, @, a tab or a carriage return).
std::string SpreadsheetText(const std::string& text);

// Every item of the estimate in order: Item, Description, Distribution, the
// three costs, Expected Cost, Sigma, Mu, Shift.  Descriptions are converted
// from the stored Windows-1252 to UTF-8.
ResultTable ItemsTable(const Estimate& estimate);

// One row per class 1 .. ClassCount: Class, From, To (the class bounds
// LowestTotal + (j - 1) * ClassWidth and LowestTotal + j * ClassWidth; the
// last class ends at HighestTotal), Count, Percent.
ResultTable HistogramTable(const SimulationResult& result);

// Percent and Cost every `interval` percent from 0 to 100 (interval 1 or 5).
ResultTable CumulativeTable(const SimulationResult& result, int interval = 1);

// Rank, Item, Description, Expected Over-run, largest first.
ResultTable SensitivityTable(const SimulationResult& result, const Estimate& estimate);

// Percent, Cost, Contingency, Achieved (a fraction 0 .. 1).
ResultTable PercentilesTable(const std::vector<PercentileTarget>& targets);

// Budget, Probability Not Exceeded, Probability of Overrun (as fractions 0 .. 1).
ResultTable BudgetsTable(const std::vector<BudgetTarget>& targets);

// One sorted total a row.
ResultTable TotalsTable(const ResultStore& store, std::uint16_t n);

// The figures of the main statistics page as Figure, Value rows (an
// undefined skewness or kurtosis, or a blank percentage, is an empty value).
ResultTable MainStatisticsTable(const SimulationResult& result, const StatisticsFigures& figures);

// The rows at `rows` (0-based, in the order given) under the same header.
ResultTable SelectRows(const ResultTable& table, const std::vector<int>& rows);

// A real with 17 significant digits, '.' as decimal point, no grouping.
std::string CsvReal(double value);

// A real in its shortest exact form ("80", "12.5", "0.1") with
// `decimalSeparator`, no grouping; empty when not finite.
std::string PlainRealText(double value, char decimalSeparator = '.');

// RFC 4180: fields separated by ',', records ended by CR LF, a field quoted
// (quotes doubled) when it holds ',', '"', CR or LF; the header first.
// Reals with 17 significant digits; a non-finite real is an empty field.
std::string CsvText(const ResultTable& table);

// Tab-separated text for pasting into a spreadsheet: the header row, then a
// line per row, lines ended by '\n'.  Reals in their shortest exact form with
// `decimalSeparator`, no grouping or padding; tabs and line breaks inside a
// text become blanks.
std::string TsvText(const ResultTable& table, char decimalSeparator = '.');

} // namespace orv
