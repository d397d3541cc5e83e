// The ASCII import: turns the bytes of a ".prn" file into checked items.
//
// The lines are read in fixed columns (core/PrnImport.h) and checked in
// stages; the first line with a fault ends the import and nothing of the
// file is kept.  The Normal and LogNormal rules and the lognormal fit are the
// ones the line-item editor uses (Distributions.h, LogNormalFit.h); the
// messages are the import's own.
#pragma once

#include "core/Estimate.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// What a message reports.  Every one of them is shown as an error box.
enum class ImportFault {
    BlankDescription,     // 1
    LikelyCostNotNumber,  // 2
    LowCostNotNumber,     // 3
    HighCostNotNumber,    // 4
    InvalidDistribution,  // 5
    LowNotBelowLikely,    // 6a
    HighNotAboveLikely,   // 6b  (may follow 6a for the same line)
    NegativeCost,         // 7
    NormalNotSymmetrical, // 8a
    NormalTooWide,        // 8b  (may follow 8a for the same line)
    LogNormalNoFit,       // 9
    TooManyLines,         // a 101st line: "Range check error"
};

struct ImportMessage {
    ImportFault Kind;
    int Line = 0;     // 1-based line of the file
    std::string Text; // exactly as shown; line breaks are '\n'
};

struct PrnImportResult {
    std::vector<CostItem> Items;         // one per line; empty after a fault
    std::vector<ImportMessage> Messages; // in the order they are shown
    bool Ok = false;                     // true when no message was given
};

// The message text for a fault in line `line`.
std::string ImportMessageText(ImportFault fault, int line);

// Checks one line (stages 1 to 9) and derives its item: Sigma for Normal,
// Sigma, Mu and Shift from the fit for LogNormal (the fit writes them into
// `buffer` as it does for the editor), the expected cost for all.  Parameters
// a distribution does not use are 0.  Returns the messages; `item` is filled
// only when there are none.
std::vector<ImportMessage> CheckPrnLine(std::string_view line, int lineNumber, EditBuffer& buffer,
                                        CostItem& item, char decimalSeparator = '.');

// The whole import.  `decimalSeparator` is the system's, and the only
// decimal point a cost may use.  More than 100 lines give "Range check error" once the first
// 100 have passed; an empty file gives no items and no message.
PrnImportResult ImportPrn(std::string_view fileBytes, EditBuffer& buffer,
                          char decimalSeparator = '.');

} // namespace orv
