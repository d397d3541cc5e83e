/*
 * Formats one contingency breakdown as a JSON object, as aligned text and as a named CSV text. The
 * JSON is built from the numbers themselves, while the text takes nearly all its values ready made
 * from BreakdownTextRows and has to walk those rows in their own order: steps, increments, events.
 * The CSV comes whole from BreakdownTable.
 */
#include "BreakdownOutput.h"

#include "CliOutput.h"

#include "core/Numbers.h"
#include "simulation/ResultCaptions.h"
#include "simulation/StatisticsText.h"

#include <ostream>
#include <sstream>
#include <string>

namespace orv::cli {
namespace {

constexpr int kNameColumn = 36;
constexpr int kValueColumn = 14;

std::string padRight(const std::string& text, int width) {
    // The width is counted in bytes, which fits ASCII captions; descriptions go through PaddedUtf8
    // instead.
    return text + RepeatChar(' ', width - static_cast<int>(text.size()));
}

std::string padLeft(const std::string& text, int width) {
    return RepeatChar(' ', width - static_cast<int>(text.size())) + text;
}

std::string costColumn(double value, Separators sep) {
    // Blanks in the formatted cost are removed first, so that padLeft alone decides the column.
    return padLeft(TrimmedBlanks(CostText(value, sep)), kValueColumn);
}

} // namespace

nlohmann::json BreakdownJson(const ContingencyBreakdown& b) {
    nlohmann::json steps = nlohmann::json::array();
    // Levels here and At below are read by position, 0, 1 and 2 as P50, P80 and P90; a change in
    // the order of the levels has to be followed in both loops.
    for (const BreakdownStep& s : b.Steps)
        steps.push_back({{"Name", BreakdownStepName(s.Kind)},
                         {"Mean", JsonReal(s.Mean)},
                         {"P50", JsonReal(s.Levels[0].Cost)},
                         {"P80", JsonReal(s.Levels[1].Cost)},
                         {"P90", JsonReal(s.Levels[2].Cost)}});
    nlohmann::json increments = nlohmann::json::array();
    for (const BreakdownIncrement& i : b.Increments)
        increments.push_back({{"Name", IncrementName(i.Kind)},
                              {"AtP50", JsonReal(i.At[0])},
                              {"AtP80", JsonReal(i.At[1])},
                              {"AtP90", JsonReal(i.At[2])}});
    nlohmann::json events = nlohmann::json::array();
    // Descriptions are stored in Windows-1252 and JSON text is UTF-8, hence the conversion.
    for (const EventShare& e : b.Events)
        events.push_back(
            {{"Index", e.Index},
             {"Description", Utf8(e.Description)},
             {"ShareOfP80", e.ShareOfP80 ? JsonReal(*e.ShareOfP80) : nlohmann::json(nullptr)}});
    return {{"Steps", steps}, {"Increments", increments}, {"Events", events}};
}

void PrintBreakdownText(std::ostream& out, const ContingencyBreakdown& b, Separators sep) {
    // The values in the texts of the Breakdown page and its printout.
    const std::vector<BreakdownTextRow> rows = BreakdownTextRows(b, sep);
    // Indexes without a check: `rows` needs one row for each step, increment and event, with the
    // mean in column 0 and the levels in 1 to 3.
    const auto value = [&](std::size_t row, std::size_t column) {
        return padLeft(rows[row].Values[column], kValueColumn);
    };
    out << "\nCONTINGENCY  BREAKDOWN\n";
    out << "  " << padRight(std::string(captions::kSumOfLikelyCosts) + " :", kNameColumn)
        << costColumn(b.SumOfLikelyCosts, sep) << "\n";
    out << "  " << padRight("Step", kNameColumn) << padLeft("Mean", kValueColumn)
        << padLeft("P50", kValueColumn) << padLeft("P80", kValueColumn)
        << padLeft("P90", kValueColumn) << "\n";
    // Runs on through all three loops without a reset, since `rows` holds the three groups one
    // after the other.
    std::size_t row = 0;
    for (const BreakdownStep& s : b.Steps) {
        out << "  " << padRight(BreakdownStepName(s.Kind), kNameColumn) << value(row, 0)
            << value(row, 1) << value(row, 2) << value(row, 3) << "\n";
        ++row;
    }
    // Increments have no mean; the empty cell keeps their levels under those of the steps.
    out << "  " << padRight("Increment", kNameColumn) << padLeft("", kValueColumn)
        << padLeft("at P50", kValueColumn) << padLeft("at P80", kValueColumn)
        << padLeft("at P90", kValueColumn) << "\n";
    for (const BreakdownIncrement& i : b.Increments) {
        out << "  " << padRight(IncrementName(i.Kind), kNameColumn) << padLeft("", kValueColumn)
            << value(row, 1) << value(row, 2) << value(row, 3) << "\n";
        ++row;
    }
    if (!b.Events.empty()) {
        out << "  " << padRight("Risk event", kNameColumn) << padLeft("Share of P80", kValueColumn)
            << "\n";
        for (const EventShare& e : b.Events) {
            // The number takes 3 + 2 = 5 characters and the description the other 31 of the 36, so
            // the share lines up with the first value column. It is read from column 2, the row's
            // P80 value.
            out << "  " << padRight(padLeft(std::to_string(e.Index), 3) + "  ", 5)
                << PaddedUtf8(e.Description, kNameColumn - 5) << value(row, 2) << "\n";
            ++row;
        }
    }
    // The note in lines of at most 90 characters.
    std::istringstream words(kBreakdownNote);
    std::string line;
    for (std::string word; words >> word;) {
        // The 1 is the blank before the word: a line of 84 takes a word of 5 (84 + 1 + 5 = 90) but
        // not one of 6. The indent is not counted, and a word longer than 90 stands uncut on a
        // line of its own.
        if (!line.empty() && line.size() + 1 + word.size() > 90) {
            out << "  " << line << "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The loop prints a line only when the next word does not fit, so the last one is still
    // waiting here.
    if (!line.empty())
        out << "  " << line << "\n";
}

NamedText BreakdownCsvFile(const ContingencyBreakdown& b) {
    return {"breakdown.csv", CsvText(BreakdownTable(b))};
}

} // namespace orv::cli
