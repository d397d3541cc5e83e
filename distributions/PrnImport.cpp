/*
 * Turns the bytes of a fixed-column cost file into items, or into the messages that explain why it
 * was refused. ImportPrn splits the bytes into lines and hands each to CheckPrnLine, which parses
 * the fields, applies the cost and distribution rules and derives the remaining values. The first
 * line that returns messages stops the loop and discards the items gathered so far. The caller's
 * EditBuffer is shared by all lines as the place where the lognormal fit leaves its parameters.
 */
#include "distributions/PrnImport.h"

#include "core/Numbers.h"
#include "core/PrnImport.h"
#include "distributions/Distributions.h"
#include "distributions/LogNormalFit.h"

#include <optional>

namespace orv {

std::string ImportMessageText(ImportFault fault, int line) {
    const std::string n = std::to_string(line);
    switch (fault) {
    case ImportFault::BlankDescription:
        return "Description in line " + n + " is blank.";
    case ImportFault::LikelyCostNotNumber:
        return "Likely Cost in line " + n + " is not a valid number.";
    case ImportFault::LowCostNotNumber:
        return "Low Cost in line " + n + " is not a valid number.";
    case ImportFault::HighCostNotNumber:
        return "High Cost in line " + n + " is not a valid number.";
    case ImportFault::InvalidDistribution:
        return "Distribution in line " + n + " is not a valid type.";
    case ImportFault::LowNotBelowLikely:
        return "Low Cost is not less than Likely Cost in line " + n + ".";
    case ImportFault::HighNotAboveLikely:
        return "High Cost is not higher than Likely Cost in line " + n + ".";
    case ImportFault::NegativeCost:
        return "There are negative costs in line " + n + ".";
    case ImportFault::NormalNotSymmetrical:
        return "The Normal Distribution in line " + n + " is not symmetrical.";
    case ImportFault::NormalTooWide:
        return "The values in line " + n +
               " will lead to too many negative costs.\n\n"
               "Please narrow the spread, or use the Triangular Distribution.";
    case ImportFault::LogNormalNoFit:
        return "The LogNormal Distribution does not fit the data in line " + n +
               ".\n"
               "The distribution must be skewed towards the high costs - \n"
               "increase either the Low Cost or the High Cost.\n\n"
               "If your data must be negatively skewed use a Triangular Distribution.";
    // The only text that leaves out the line number; ImportMessage still carries it in Line.
    case ImportFault::TooManyLines:
        return "Range check error";
    }
    return {};
}

std::vector<ImportMessage> CheckPrnLine(std::string_view line, int lineNumber, EditBuffer& buffer,
                                        CostItem& item, char decimalSeparator) {
    std::vector<ImportMessage> messages;
    // Builds the text at once, so each stage only names its fault.
    auto report = [&](ImportFault f) {
        messages.push_back({f, lineNumber, ImportMessageText(f, lineNumber)});
    };

    // A file's numbers use the system's decimal separator and no other.
    auto parseCost = [decimalSeparator](const std::string& text) {
        return ParseStoredReal(text, decimalSeparator, DecimalPoint::SeparatorOnly);
    };
    const PrnFields fields = SplitPrnFields(line);
    // From here to the distribution each stage returns on its first fault, because the comparisons
    // further down need every value parsed. A line with two unreadable costs therefore reports
    // only the first.
    if (fields.Description.empty()) {
        report(ImportFault::BlankDescription);
        return messages;
    }
    const std::optional<double> likely = parseCost(fields.LikelyCost);
    if (!likely) {
        report(ImportFault::LikelyCostNotNumber);
        return messages;
    }
    const std::optional<double> low = parseCost(fields.LowCost);
    if (!low) {
        report(ImportFault::LowCostNotNumber);
        return messages;
    }
    const std::optional<double> high = parseCost(fields.HighCost);
    if (!high) {
        report(ImportFault::HighCostNotNumber);
        return messages;
    }
    const std::optional<DistributionType> dist = PrnDistribution(fields.Distribution);
    if (!dist) {
        report(ImportFault::InvalidDistribution);
        return messages;
    }

    // Both comparisons run before the return, so one line can give two messages: likely 100, low
    // 120 and high 90 fails both.
    if (!LowIsBelowLikely(*low, *likely))
        report(ImportFault::LowNotBelowLikely);
    if (!HighIsAboveLikely(*high, *likely))
        report(ImportFault::HighNotAboveLikely);
    if (!messages.empty())
        return messages;
    // Testing the low cost is enough: likely and high are already known to lie above it.
    if (*low < 0) {
        report(ImportFault::NegativeCost);
        return messages;
    }

    // The item is built in a local and moved out at the end, so a line with a fault leaves the
    // caller's item as it was.
    CostItem out;
    out.Description = fields.Description;
    out.LikelyCost = *likely;
    out.LowCost = *low;
    out.HighCost = *high;
    out.Distribution = *dist;
    if (*dist == DistributionType::Normal) {
        // Again both tests run before the return. Likely 100, low 20 and high 200 gives two
        // messages: the symmetrical high would be 180, and 20 is below 0.3 * 100 = 30.
        if (!NormalIsSymmetrical(*likely, *low, *high))
            report(ImportFault::NormalNotSymmetrical);
        if (!NormalLowCostIsWideEnough(*likely, *low))
            report(ImportFault::NormalTooWide);
        if (!messages.empty())
            return messages;
        out.Sigma = NormalSigma(*likely, *low);
    } else if (*dist == DistributionType::LogNormal) {
        // A low cost of 0 lies outside the fit's domain: it does not fit.
        if (!(*low > 0) || !FitLogNormal(*likely, *low, *high, buffer)) {
            report(ImportFault::LogNormalNoFit);
            return messages;
        }
        // The fit has just written these into the buffer. They stay there after the copy, so the
        // buffer ends up holding the last successful fit even when a later line fails.
        out.Sigma = buffer.Sigma;
        out.Mu = buffer.Mu;
        out.Shift = buffer.Shift;
    }
    // Must follow the branches above, since the expected cost depends on the distribution's
    // parameters as well as the costs.
    out.ExpectedCost = ComputeExpectedCost(out);
    item = std::move(out);
    return messages;
}

PrnImportResult ImportPrn(std::string_view fileBytes, EditBuffer& buffer, char decimalSeparator) {
    PrnImportResult result;
    const std::vector<std::string_view> lines = SplitPrnLines(fileBytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        if (lineNumber > kMaxItems) {
            result.Messages.push_back({ImportFault::TooManyLines, lineNumber,
                                       ImportMessageText(ImportFault::TooManyLines, lineNumber)});
            break;
        }
        // A fresh item for each line, because the previous one has been moved from.
        CostItem item;
        std::vector<ImportMessage> messages =
            CheckPrnLine(lines[i], lineNumber, buffer, item, decimalSeparator);
        if (!messages.empty()) {
            // Nothing is overwritten here: any earlier message would have left the loop.
            result.Messages = std::move(messages);
            break;
        }
        result.Items.push_back(std::move(item));
    }
    result.Ok = result.Messages.empty();
    if (!result.Ok)
        result.Items.clear();
    return result;
}

} // namespace orv
