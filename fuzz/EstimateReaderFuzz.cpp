// Feeds arbitrary bytes to the estimate file reader: it must never read
// outside the input nor keep more than 100 items, and what it accepts must
// write back to the same bytes in every defined field.
#include "core/EstimateFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const orv::EstimateReadResult r = orv::DecodeEstimate(std::span(data, size));
    if (r.Content.Items.size() > 100)
        std::abort();
    if (!r.Ok())
        return 0;
    std::vector<std::uint8_t> out;
    if (orv::EncodeEstimate(r.Content, out) != orv::FileError::None)
        std::abort(); // everything read is storable
    const orv::EstimateReadResult again = orv::DecodeEstimate(out);
    if (!again.Ok() || again.Content.Items != r.Content.Items ||
        again.Content.Heading != r.Content.Heading ||
        again.Content.Iterations != r.Content.Iterations ||
        again.Content.Classes != r.Content.Classes)
        std::abort();
    return 0;
}
