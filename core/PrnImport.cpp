/*
 * Cuts the bytes of a fixed-column text into lines and each line into five fields, and recognises
 * the distribution a field names. The lines from SplitPrnLines are views into the caller's bytes,
 * which must outlive them, while SplitPrnFields copies its fields out. The cost texts stay
 * unparsed with their blanks, and PrnDistribution trims its field itself.
 */
#include "core/PrnImport.h"

#include "core/Numbers.h"

#include <algorithm>

namespace orv {
namespace {

constexpr char kCtrlZ = '\x1a';

struct Column {
    std::size_t first; // 0-based
    std::size_t width;
};
constexpr Column kDescription{0, 35};
constexpr Column kLikely{35, 15};
constexpr Column kLow{50, 15};
constexpr Column kHigh{65, 15};
constexpr Column kDistribution{80, 10};

std::string_view columnText(std::string_view line, Column c) {
    // substr throws when its start lies past the end, so a line too short for the column is
    // answered here. A line that ends inside the column gives what it has: 40 characters leave 5
    // for the likely cost.
    if (c.first >= line.size())
        return {};
    return line.substr(c.first, c.width);
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::vector<std::string_view> SplitPrnLines(std::string_view bytes) {
    const std::size_t end = bytes.find(kCtrlZ);
    if (end != std::string_view::npos)
        bytes = bytes.substr(0, end);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t i = start;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        lines.push_back(bytes.substr(start, i - start));
        if (i < bytes.size()) { // a line end: CR LF, CR or LF
            // CR LF is taken as one line end; otherwise each such pair would add an empty line.
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            ++i;
        }
        start = i;
    }
    return lines;
}

PrnFields SplitPrnFields(std::string_view line) {
    PrnFields f;
    f.Description = std::string(columnText(line, kDescription));
    TrimLeadingBlanks(f.Description);
    // Cut after the leading blanks are gone, so they use up none of the capacity.
    if (f.Description.size() > kDescriptionCapacity)
        f.Description.resize(kDescriptionCapacity);
    f.LikelyCost = std::string(columnText(line, kLikely));
    f.LowCost = std::string(columnText(line, kLow));
    f.HighCost = std::string(columnText(line, kHigh));
    f.Distribution = std::string(columnText(line, kDistribution));
    return f;
}

std::optional<DistributionType> PrnDistribution(std::string_view field) {
    const std::string name = TrimmedBlanks(field);
    // The transform below reads three characters whatever the length.
    if (name.size() < 3)
        return std::nullopt;
    std::string first(3, ' ');
    std::transform(name.begin(), name.begin() + 3, first.begin(), upper);
    if (first == "TRI")
        return DistributionType::Triangular;
    if (first == "NOR")
        return DistributionType::Normal;
    if (first == "LOG")
        return DistributionType::LogNormal;
    return std::nullopt;
}

} // namespace orv
