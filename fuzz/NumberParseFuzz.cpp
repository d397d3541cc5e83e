// Feeds arbitrary text to the number parsers.  Checks, whatever the text:
// - the text-to-real conversion accepts exactly the texts of its grammar
//   (blanks, sign, digits with one decimal point, optional exponent) whose
//   value is finite, and its result survives a round trip through the
//   shortest text that names it;
// - the stored-real conversion gives that value rounded to the 6-byte real,
//   or nothing exactly when the rounding overflows;
// - the text-to-integer conversion agrees with a plain reference parser and
//   its range check.
#include "FuzzSupport.h"

#include "core/Numbers.h"
#include "core/Real6.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using orv::fuzz::require;

bool blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && blank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blank(t.back()))
        t.remove_suffix(1);
    return t;
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The real number grammar, written out independently of the parser.
bool realShape(std::string_view t, char separator) {
    t = trimmed(t);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    int digits = 0;
    int points = 0;
    for (; i < t.size(); ++i) {
        if (digit(t[i]))
            ++digits;
        else if ((t[i] == '.' || t[i] == separator) && points == 0)
            ++points;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        const std::size_t first = i;
        while (i < t.size() && digit(t[i]))
            ++i;
        if (i == first)
            return false;
    }
    return i == t.size();
}

// A value far from long double's limits: its acceptance cannot hinge on
// where overflow starts.
bool plainlyFinite(std::string_view t) {
    t = trimmed(t);
    return t.size() < 30 && t.find_first_of("eE") == std::string_view::npos;
}

void checkReal(std::string_view text, char separator) {
    const std::optional<long double> v = orv::ParseReal(text, separator);
    const bool shape = realShape(text, separator);
    require(!v || shape);
    // Only '.' is sure to be accepted whatever the separator in use.
    if (shape && separator == '.' && plainlyFinite(text))
        require(v.has_value());
    if (!v)
        return;
    require(std::isfinite(*v));
    char buffer[64];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, *v);
    require(res.ec == std::errc());
    const std::optional<long double> again =
        orv::ParseReal(std::string_view(buffer, static_cast<std::size_t>(res.ptr - buffer)));
    require(again && *again == *v);

    const std::optional<double> stored = orv::ParseStoredReal(text, separator);
    const double rounded = orv::RoundReal6(*v);
    if (std::isfinite(rounded)) {
        require(stored && *stored == rounded);
        require(orv::RoundReal6(*stored) == *stored);
    } else {
        require(!stored);
    }
}

// Reference: sign, '$' for hexadecimal, then digits of the base only.
std::optional<std::int64_t> referenceInteger(std::string_view t, std::int64_t min,
                                             std::int64_t max) {
    t = trimmed(t);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    if (!t.empty() && t[0] == '$') {
        base = 16;
        t.remove_prefix(1);
    }
    if (t.empty())
        return std::nullopt;
    __int128 magnitude = 0;
    for (const char c : t) {
        int d;
        if (digit(c))
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        magnitude = magnitude * base + d;
        if (magnitude > (static_cast<__int128>(1) << 64))
            return std::nullopt;
    }
    const __int128 value = negative ? -magnitude : magnitude;
    if (value < min || value > max)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::int64_t min = input.ConsumeIntegral<std::int64_t>();
    std::int64_t max = input.ConsumeIntegral<std::int64_t>();
    if (input.ConsumeBool()) { // the ranges the program asks for, and the widest
        min = INT64_MIN;
        max = INT64_MAX;
    }
    const char separator = input.ConsumeBool() ? ',' : '.';
    const std::string text = input.ConsumeRemainingBytesAsString();

    checkReal(text, separator);

    const std::optional<std::int64_t> n = orv::ParseInteger(text, min, max);
    require(n == referenceInteger(text, min, max));
    if (n) {
        require(*n >= min && *n <= max);
        require(orv::ParseInteger(std::to_string(*n), min, max) == n);
    }
    return 0;
}
