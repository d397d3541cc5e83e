// Feeds arbitrary text to the extended estimate reader: it must never keep
// more than 100 items or risk events, and what it accepts must write out and
// read back to the same content.
#include "distributions/EstimateJson.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const orv::EstimateJsonResult r =
        orv::DecodeEstimateJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!r.Ok())
        return 0;
    const orv::ExtendedEstimateContent& c = r.Content;
    if (c.Base.Items.size() > 100 || c.Extensions.RiskEvents.size() > 100)
        std::abort();
    std::string text;
    if (orv::EncodeEstimateJson(c, text) != orv::FileError::None)
        std::abort(); // everything read is storable
    const orv::EstimateJsonResult again = orv::DecodeEstimateJson(text);
    if (!again.Ok() || again.Content.Base.Items != c.Base.Items ||
        again.Content.Base.Heading != c.Base.Heading ||
        again.Content.Base.Iterations != c.Base.Iterations ||
        again.Content.Base.Classes != c.Base.Classes || again.Content.SeedValue != c.SeedValue ||
        !(again.Content.Extensions == c.Extensions))
        std::abort();
    return 0;
}
