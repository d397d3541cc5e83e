/*
 * Turns the outcome of a run with correlations and risk events into JSON values, report text and a
 * samples file. Measured figures come from the RunOutcome, while event descriptions and
 * probabilities come from the EstimateExtensions; the two are matched by position in their event
 * lists. JSON numbers made here pass through JsonReal, and text numbers through fixed or CostText
 * with the caller's separators. No state is kept between calls, so the functions can be used in
 * any order.
 */
#include "ExtendedOutput.h"

#include "CliOutput.h"
#include "OutputFiles.h"

#include "core/Numbers.h"
#include "distributions/EstimateJson.h"
#include "simulation/SamplesCsv.h"
#include "simulation/StatisticsText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iostream>
#include <string>

namespace orv::cli {
namespace {

// Gives an array of rows, each an array of Size numbers. A size of zero gives an empty array, not
// null, because the result is built from array_t.
nlohmann::json matrixJson(const SquareMatrix& m) {
    nlohmann::json::array_t rows;
    // A negative size converted to size_t would become a huge reservation, so it is raised to 0
    // first; the loop below then runs no times.
    rows.reserve(static_cast<std::size_t>(std::max(m.Size, 0)));
    for (int i = 0; i < m.Size; ++i) {
        nlohmann::json::array_t row;
        row.reserve(static_cast<std::size_t>(m.Size));
        for (int j = 0; j < m.Size; ++j)
            row.push_back(JsonReal(m.At(i, j)));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Formats with a fixed number of decimals first and puts in the wanted separator afterwards, so
// the formatting itself does not depend on the locale.
std::string fixed(double value, int decimals, char decimalSeparator = '.') {
    return WithDecimalSeparator(FormatNumber(value, 0, decimals, 4, true), decimalSeparator);
}

// fixed() of a column's figures, a figure equal in its bits to the one
// before it taking that one's text: a correlation table's requested and used
// figures are mostly one value again and again.
class FixedColumn {
public:
    FixedColumn(int decimals, char decimalSeparator)
        : decimals_(decimals), separator_(decimalSeparator) {}
    // The reference points at text_, so it holds only until the next call with another value;
    // append or copy it at once.
    const std::string& operator()(double value) {
        // Comparing bits and not values keeps 0.0 and -0.0 apart, which may print differently, and
        // lets a repeated NaN match itself, which == would not.
        const auto bits = std::bit_cast<std::uint64_t>(value);
        // known_ is needed because bits_ starts at 0, which is also the bit pattern of 0.0:
        // without it a column beginning with 0.0 would return the empty starting text.
        if (!known_ || bits != bits_) {
            text_ = fixed(value, decimals_, separator_);
            bits_ = bits;
            known_ = true;
        }
        return text_;
    }

private:
    const int decimals_;
    const char separator_;
    bool known_ = false;
    std::uint64_t bits_ = 0;
    std::string text_;
};

} // namespace

nlohmann::json CorrelationJson(const RunOutcome& o) {
    // Has to be tested before Correlation() is asked for; nullptr becomes a JSON null.
    if (!o.HasCorrelation)
        return nullptr;
    const CorrelationOutcome& c = o.Correlation();
    nlohmann::json j = {{"Items", c.Items},
                        {"Requested", matrixJson(c.Requested)},
                        {"Used", matrixJson(c.Used)},
                        {"Achieved", matrixJson(c.Achieved)}};
    // The key is present only when the matrix was adjusted, so readers have to treat it as
    // optional.
    if (c.Adjusted)
        j["Adjustment"] = CorrelationAdjustmentText(c);
    return j;
}

nlohmann::json RiskEventsJson(const EstimateExtensions& x, const RunOutcome& o) {
    // Started as an explicit array so that a run without events gives []; a default json value
    // would stay null.
    nlohmann::json events = nlohmann::json::array();
    // Stops at the shorter of the two lists, as entry e is read from both.
    for (std::size_t e = 0; e < o.RiskEvents.size() && e < x.RiskEvents.size(); ++e)
        events.push_back({{"Description", Utf8(x.RiskEvents[e].Impact.Description)},
                          {"Occurrences", o.RiskEvents[e].Occurrences},
                          {"MeanImpact", JsonReal(o.RiskEvents[e].MeanImpact)}});
    return events;
}

nlohmann::json DriversJson(const RunOutcome& o) {
    nlohmann::json drivers = nlohmann::json::array();
    // Keeps the order that Drivers() gives; nothing is sorted here.
    for (const DriverEntry& d : o.Drivers())
        drivers.push_back({{"Kind", d.Kind == DriverKind::Item ? "Item" : "Event"},
                           {"Index", d.Index},
                           {"Description", Utf8(d.Description)},
                           {"RankCorrelation", JsonReal(d.RankCorrelation)},
                           {"ContributionToVariance", JsonReal(d.ContributionToVariance)}});
    return drivers;
}

void AddExtensionsJson(nlohmann::json& doc, const EstimateExtensions& x) {
    // Both lists are added to the document even when empty, so a reader finds the two keys in
    // either case.
    nlohmann::json groups = nlohmann::json::array();
    for (const CorrelationGroup& g : x.Correlations)
        groups.push_back({{"Items", g.Items}, {"Coefficient", JsonReal(g.Coefficient)}});
    nlohmann::json events = nlohmann::json::array();
    for (const RiskEvent& e : x.RiskEvents) {
        // An event is written with the keys of an ordinary item, taken from its impact, and its
        // probability is added to the same object.
        nlohmann::json j = ItemJson(e.Impact);
        j["Probability"] = JsonReal(e.Probability);
        events.push_back(std::move(j));
    }
    doc["Correlations"] = std::move(groups);
    doc["RiskEvents"] = std::move(events);
}

void PrintExtensionsList(std::ostream& out, const EstimateExtensions& x, Separators sep) {
    // Each section has its own test, so an estimate with only risk events gets no empty
    // correlation heading.
    if (!x.Correlations.empty()) {
        out << "\nCorrelation groups\n";
        for (const CorrelationGroup& g : x.Correlations) {
            out << "  items";
            for (int i : g.Items)
                out << " " << i;
            out << ": " << fixed(g.Coefficient, 2, sep.Decimal) << "\n";
        }
    }
    if (!x.RiskEvents.empty()) {
        out << "\nRisk events\n";
        for (std::size_t e = 0; e < x.RiskEvents.size(); ++e) {
            const CostItem& i = x.RiskEvents[e].Impact;
            // Right-aligns the number, counted from 1, in four columns: event 7 gets three blanks
            // and event 12 gets two. The probability is held as a fraction and shown as a
            // percentage, so 0.25 is printed as 25.00.
            out << RepeatChar(' ', 4 - static_cast<int>(std::to_string(e + 1).size())) << e + 1
                << "  " << PaddedUtf8(i.Description, 30) << " "
                << fixed(x.RiskEvents[e].Probability * 100, 2, sep.Decimal) << " %  "
                << DistributionName(i.Distribution) << " " << TrimmedBlanks(CostText(i.LowCost, sep))
                << " / " << TrimmedBlanks(CostText(i.LikelyCost, sep)) << " / "
                << TrimmedBlanks(CostText(i.HighCost, sep)) << "\n";
        }
    }
}

void PrintExtendedText(std::ostream& out, const EstimateExtensions& x, const RunOutcome& o,
                       Separators sep) {
    // The test covers the drivers as well: without extensions not even their heading is printed.
    if (x.Empty())
        return;
    if (o.HasCorrelation) {
        const CorrelationOutcome& c = o.Correlation();
        // One line for each pair of items, made in one string and written
        // at once: 4950 lines for 100 correlated items.
        std::string text = "\nCORRELATIONS\n  Items   Requested   Used   Achieved\n";
        // One formatter for each column, since each remembers only its last value. A single shared
        // one would see requested, used and achieved figures in turn and seldom find a repeat.
        FixedColumn requested(2, sep.Decimal), used(4, sep.Decimal), achieved(4, sep.Decimal);
        for (int i = 0; i < c.Requested.Size; ++i)
            for (int j = i + 1; j < c.Requested.Size; ++j)
                if (c.Requested.At(i, j) != 0 || c.Used.At(i, j) != 0) {
                    text += "  ";
                    // i and j are positions in the matrices; Items translates them into the item
                    // numbers the user knows.
                    text += std::to_string(c.Items[static_cast<std::size_t>(i)]);
                    text += '-';
                    text += std::to_string(c.Items[static_cast<std::size_t>(j)]);
                    text += "  ";
                    text += requested(c.Requested.At(i, j));
                    text += "  ";
                    text += used(c.Used.At(i, j));
                    text += "  ";
                    text += achieved(c.Achieved.At(i, j));
                    text += '\n';
                }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (c.Adjusted)
            out << "  " << CorrelationAdjustmentText(c) << "\n";
    }
    if (!x.RiskEvents.empty()) {
        out << "\nRISK EVENTS\n";
        // Bounded by both lists, as in RiskEventsJson, because the description and the figures
        // come from different objects.
        for (std::size_t e = 0; e < x.RiskEvents.size() && e < o.RiskEvents.size(); ++e)
            out << "  " << e + 1 << "  " << TerminalUtf8(x.RiskEvents[e].Impact.Description) << ": "
                << o.RiskEvents[e].Occurrences << " occurrences, mean impact "
                << TrimmedBlanks(CostText(o.RiskEvents[e].MeanImpact, sep)) << "\n";
    }
    out << "\nDRIVERS\n";
    out << "  Kind   No.  Description                     Rank corr.  Variance %\n";
    // The kind is padded to five characters and the index to three, to line up under the headings:
    // index 7 gets two blanks before it, index 42 gets one.
    for (const DriverEntry& d : o.Drivers()) {
        const std::string description = PaddedUtf8(d.Description, 30);
        out << "  " << (d.Kind == DriverKind::Item ? "Item " : "Event") << "  "
            << RepeatChar(' ', 3 - static_cast<int>(std::to_string(d.Index).size())) << d.Index
            << "  " << description << "  " << fixed(d.RankCorrelation, 4, sep.Decimal) << "  "
            << fixed(d.ContributionToVariance, 2, sep.Decimal) << "\n";
    }
}

bool WriteSamplesFile(const std::string& path, const RunSamples& samples, bool force) {
    // Write uses only the plan's force setting, so a temporary plan with nothing registered is
    // enough. Clashes with inputs or other outputs are not looked at here; that takes a plan on
    // which Check is called.
    return OutputPlan(force).Write(path, SamplesCsv(samples));
}

} // namespace orv::cli
