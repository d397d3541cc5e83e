/*
 * Writes a run's samples into one string row by row, taking entry i of each item's and event's
 * column and then of the totals.
 */
#include "SamplesCsv.h"

#include <charconv>

namespace orv {
namespace {

void appendReal(std::string& out, double value) {
    // The shortest exact form of a double takes at most 24 characters, so the conversion fits and
    // its error code need not be looked at.
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

} // namespace

std::string SamplesCsv(const RunSamples& s) {
    std::string out = "Iteration";
    for (int j = 1; j <= s.ItemCount; ++j)
        out += ",Item " + std::to_string(j);
    for (int e = 1; e <= s.EventCount; ++e)
        out += ",Event " + std::to_string(e);
    out += ",Total\n";
    for (int i = 0; i < s.Iterations; ++i) {
        out += std::to_string(i + 1);
        for (int j = 0; j < s.ItemCount; ++j) {
            out += ',';
            appendReal(out, s.Item(j)[i]);
        }
        for (int e = 0; e < s.EventCount; ++e) {
            out += ',';
            appendReal(out, s.Event(e)[i]);
        }
        out += ',';
        appendReal(out, s.Totals[static_cast<std::size_t>(i)]);
        out += '\n';
    }
    return out;
}

} // namespace orv
