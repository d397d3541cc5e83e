// The plausibility checks an item passes before the line-item editor hands it
// to the main window.  The rules live here; the editor's message texts are
// kept apart (EditorMessage) so that other callers can word them their way.
#pragma once

#include "core/Estimate.h"

#include <string>
#include <string_view>

namespace orv {

// Which check failed, in the order the checks run.
enum class ItemCheckFailure {
    None,
    LikelyCostNotNumber, // 1: the likely cost text is not a number
    LowCostNotNumber,    // 2: the low cost text is not a number
    HighCostNotNumber,   // 3: the high cost text is not a number (not for Normal)
    LowNotBelowLikely,   // 4: low >= likely
    HighNotAboveLikely,  // 5: high <= likely
    MissingInfo,         // 6: empty description or a zero cost
    NegativeCost,        // 7: a cost below 0
    TooManyNegatives,    // 8: Normal only, low below 0.3 * likely
    LogNormalNoFit,      // 9: LogNormal only, the fit fails
    // The .orv file's rules (ItemTexts::OrvKinds):
    LowAboveLikely,  // Triangular: low > likely
    HighBelowLikely, // Triangular: high < likely
    HighNotAboveLow, // Uniform, or a Triangular with low = likely = high: high <= low
    KindNeedsOrv,    // PERT, Uniform or Fixed under the .rsk file's rules
};

// The editor's input fields, named as the editor's controls.
enum class EditorField {
    None,
    editDescription,
    editLikelyCost,
    editLowCost,
    editLowCostPercentage,
    editHighCost,
    editHighCostPercentage,
};

// The texts of the editor's fields and the chosen distribution.
struct ItemTexts {
    std::string Description;
    std::string LikelyCost;
    std::string LowCost;
    std::string HighCost; // ignored for Normal
    DistributionType Distribution = DistributionType::Triangular;
    char DecimalSeparator = '.'; // the system's, and no other
    // The .orv file's rules: PERT, Uniform and Fixed items besides the
    // others, and a Triangular item may have low = likely or likely = high
    // (one-sided).  Without them, the .rsk file's (the line-item editor's own rules).
    bool OrvKinds = false;
};

struct CheckOutcome {
    ItemCheckFailure Failure = ItemCheckFailure::None;
    EditorField Focus = EditorField::None; // the field to correct
    bool Passed() const { return Failure == ItemCheckFailure::None; }
};

// The description as the buffer keeps it: leading blanks removed, then at
// most 30 bytes.
std::string BufferDescription(std::string_view text);

// The whole check sequence of the editor's OK.  First the description and the
// distribution go into `buffer`, then the costs are parsed into it (for Normal
// the high cost becomes 2 * likely - low) and tested in order; the first
// failing check ends the sequence.  Values reached stay in `buffer`: the
// costs parsed before a failure, Sigma once the Normal threshold passes, and
// Sigma, Mu and Shift only when the LogNormal fit succeeds.  ExpectedCost is
// not touched (the main window computes it when it stores the item).
//
// A Normal item whose symmetric high cost would overflow a stored real fails
// as an invalid likely cost.
//
// Under the .orv file's rules: a PERT item is checked as a Triangular one
// (low < likely < high); a Uniform item needs low < high (its likely text is
// not read: the likely cost becomes the midpoint); a Fixed item needs only
// its likely cost (low and high become it); a Triangular item needs
// low <= likely <= high with low < high.  The required-info and negativity
// checks are the same for every kind, on the costs the kind reads.
CheckOutcome CheckItem(const ItemTexts& texts, EditBuffer& buffer);

// The field the editor focuses for a failure.
EditorField FocusFor(ItemCheckFailure failure);

// The editor's message for a failed check ("" for None).  Line breaks are
// '\n'; an empty line between paragraphs is "\n\n".
std::string_view EditorMessage(ItemCheckFailure failure);

// The message of a cost or percentage field whose text is not a number when
// it is left ("" for editDescription and None).
std::string_view FieldNotNumberMessage(EditorField field);

} // namespace orv
