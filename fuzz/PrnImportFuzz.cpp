// Feeds arbitrary bytes to the ASCII import and checks what every import
// must guarantee, whatever the file holds.
#include "core/Real6.h"
#include "distributions/PrnImport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Calls abort directly, so the checks also hold in builds where NDEBUG removes assert.
void require(bool condition) {
    if (!condition)
        std::abort();
}

// A value that rounding would change is not a stored real; the finite test also rejects NaN and
// infinity.
bool stored(double v) {
    return std::isfinite(v) && orv::RoundReal6(v) == v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The separator decides which costs parse, so the same bytes can be accepted in one pass and
    // refused in the other.
    for (const char separator : {'.', ','}) {
        orv::EditBuffer buffer;
        const orv::PrnImportResult r = orv::ImportPrn(bytes, buffer, separator);
        require(r.Ok == r.Messages.empty());
        require(r.Ok || r.Items.empty());
        require(r.Items.size() <= static_cast<std::size_t>(orv::kMaxItems));
        // Two is the limit because only the low/high pair and the two Normal rules can report
        // together, and the first faulty line ends the import.
        require(r.Messages.size() <= 2);
        for (const orv::ImportMessage& m : r.Messages)
            require(!m.Text.empty() && m.Line >= 1 && m.Line <= orv::kMaxItems + 1);
        for (const orv::CostItem& item : r.Items) {
            require(!item.Description.empty() &&
                    item.Description.size() <= orv::kDescriptionCapacity);
            require(stored(item.LikelyCost) && stored(item.LowCost) && stored(item.HighCost));
            require(stored(item.Sigma) && stored(item.Mu) && stored(item.Shift));
            require(stored(item.ExpectedCost));
            require(0 <= item.LowCost && item.LowCost < item.LikelyCost &&
                    item.LikelyCost < item.HighCost);
            // A shift below the low cost keeps low - Shift positive, as the fit's logarithm
            // requires.
            if (item.Distribution == orv::DistributionType::LogNormal)
                require(0 <= item.Shift && item.Shift < item.LowCost && item.Sigma > 0);
            if (item.Distribution == orv::DistributionType::Normal)
                require(item.Sigma > 0);
        }
    }
    return 0;
}
