// Reading an ASCII print file (".prn") in fixed columns.
//
// Each line holds, counted from column 1 (a tab is one character like any
// other): the description in columns 1-35, the likely, low and high costs in
// 36-50, 51-65 and 66-80, and the distribution in 81-90; anything from
// column 91 on is ignored.  A shorter line gives empty fields for the columns
// it lacks.
#pragma once

#include "core/Estimate.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The lines of a file: everything from the first Ctrl-Z (0x1A) on is ignored;
// a line ends at CR LF (also at a lone LF or CR).  The end of the last line
// needs no line end, and a line end at the very end of the file starts no
// further line; every other line, even an empty one, counts.
std::vector<std::string_view> SplitPrnLines(std::string_view fileBytes);

struct PrnFields {
    std::string Description; // leading blanks removed, then at most 30 bytes
    std::string LikelyCost;  // the column texts as they stand
    std::string LowCost;
    std::string HighCost;
    std::string Distribution;
};

PrnFields SplitPrnFields(std::string_view line);

// The distribution named by a field: blanks around it removed, its first
// three letters in any case "TRI", "NOR" or "LOG"; nothing otherwise.
std::optional<DistributionType> PrnDistribution(std::string_view field);

} // namespace orv
