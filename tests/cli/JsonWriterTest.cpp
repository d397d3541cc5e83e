// orv-cli's JSON text: nlohmann-json's layout and escapes, with reals in 17
// significant digits.
#include "cli/CliOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

namespace orv::cli {
namespace {

std::string written(const nlohmann::json& doc) {
    std::ostringstream out;
    WriteJson(out, doc);
    return out.str();
}

std::string real17(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

// Without reals the text is nlohmann-json's own, escapes of keys and
// strings included.
TEST(JsonWriter, LaysOutAndEscapesAsNlohmannJson) {
    nlohmann::json doc = {
        {"Plain", "text"},
        {"Quote \" and \\ backslash", {1, 2, {{"Inner", nullptr}}}},
        {"Tab\tand\u00e9", nlohmann::json::array()},
        {"Empty", nlohmann::json::object()},
        {"Flags", {true, false}},
    };
    EXPECT_EQ(written(doc), doc.dump(2) + "\n");
}

// Every real in 17 significant digits, repeated ones and both zeros among
// them (-0 keeps its sign after a 0 and a 0 does not take one after a -0),
// non-finite ones as null, in a document larger than the pieces it goes out
// in.
TEST(JsonWriter, WritesEveryRealInSeventeenDigits) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> some = {0.5, 0.5,   0.0,       -0.0,         -0.0, 0.0, 0.1,
                                      0.1, 1e300, -2.5e-310, std::nan(""), inf,  0.5, 1.0 / 3};
    nlohmann::json doc = nlohmann::json::array();
    std::string expected = "[\n";
    for (int i = 0; i < 8000; ++i) {
        const double d = some[static_cast<std::size_t>(i) % some.size()] * (i % 3 == 0 ? 1 : 7);
        doc.push_back(d);
        expected += (i == 0 ? "  " : ",\n  ") + (std::isfinite(d) ? real17(d) : "null");
    }
    expected += "\n]\n";
    ASSERT_GT(expected.size(), 100000u);
    EXPECT_EQ(written(doc), expected);
}

} // namespace
} // namespace orv::cli
