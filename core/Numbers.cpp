/*
 * Formats long double values as text and reads text back, with separators passed in as arguments.
 * On the way out, expand yields 18 decimal digits, roundDigits shortens them, FixedText and
 * ScientificText lay them out, and FormatNumber chooses between the two; grouping and the user's
 * decimal separator are applied last, to the finished '.' text. On the way in, grouping is checked
 * and stripped first, then ParseReal checks the shape and gives from_chars a plain '.' text, and
 * the stored variants round the result through TryRoundReal6. A text that is no number gives an
 * empty optional.
 */
#include "Numbers.h"

#include "Real6.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace orv {
namespace {

// A 64-bit significand carries 18 decimal digits reliably; further ones would only show the binary
// approximation.
constexpr int kExpansionDigits = 18;

// The value's decimal expansion to 18 significant digits: digits[0] is the
// leading digit with place value 10^exponent.
struct Expansion {
    // Not NUL-terminated, so it must be copied with an explicit length.
    char digits[kExpansionDigits];
    int exponent = 0;
    bool negative = false;
    bool zero = true;
};

// Infinity and NaN come back marked as zero, just like a real 0, so a caller has to test for them
// first, as FixedText and ScientificText do.
Expansion expand(long double value) {
    Expansion e;
    std::memset(e.digits, '0', sizeof e.digits);
    e.negative = std::signbit(value);
    if (value == 0 || !std::isfinite(value))
        return e;
    e.zero = false;
    char buf[64];
    // A value that is a double (every cost and every result is one) has the
    // same correctly rounded expansion by the double conversion, which is
    // several times faster than the long double one.
    const double narrow = static_cast<double>(value);
    const auto res =
        static_cast<long double>(narrow) == value
            ? std::to_chars(buf, buf + sizeof buf, std::fabs(narrow),
                            std::chars_format::scientific, kExpansionDigits - 1)
            : std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                            std::chars_format::scientific, kExpansionDigits - 1);
    // buf holds "d.ddddddddddddddddde[+-]XX"
    const char* p = buf;
    int n = 0;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && n < kExpansionDigits)
            e.digits[n++] = *p;
    int exponent = 0;
    // p stands on the 'e'. from_chars accepts a '-' but no '+', so a plus sign is stepped over:
    // "e+03" gives 3 and "e-03" gives -3.
    std::from_chars(p + 1 + (p[1] == '+'), res.ptr, exponent);
    e.exponent = exponent;
    return e;
}

// Rounds the first `keep` digits half away from zero (keep may be 0 or
// negative: then everything is dropped, and keep == 0 may round up to one
// unit at the place just above the first digit).  Returns the kept digits
// and the place value exponent of the first one.
std::string roundDigits(const Expansion& e, int keep, int& leadExponent) {
    leadExponent = e.exponent;
    // Past the 18 known digits there is nothing to round, and zeros fill the places up to the one
    // asked for.
    if (keep >= kExpansionDigits)
        return std::string(e.digits, kExpansionDigits) + std::string(keep - kExpansionDigits, '0');
    if (keep < 0)
        return std::string();
    std::string kept(e.digits, static_cast<std::size_t>(keep));
    if (e.digits[keep] >= '5') {
        // The carry runs left through the nines: 996 kept to two digits turns "99" into "00" and
        // then "100", one digit longer, with the leading exponent raised by one. The last digit
        // keeps its place value, which FixedText relies on.
        int i = keep - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            kept.insert(kept.begin(), '1');
            ++leadExponent;
        }
    }
    return kept;
}

std::string padLeft(std::string s, int width) {
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string FixedText(long double value, int decimals, int width) {
    if (!std::isfinite(value))
        return padLeft(kNotFiniteText, width);
    if (decimals < 0)
        decimals = 0;
    if (decimals > 18)
        decimals = 18;
    const Expansion e = expand(value);
    std::string intPart = "0";
    std::string fracPart(static_cast<std::size_t>(decimals), '0');
    bool nonZero = false;
    if (!e.zero) {
        // The count of kept digits follows from the leading exponent: 1234.5 with one decimal has
        // exponent 3 and keeps 3 + 1 + 1 = 5 digits. For 0.004 with two decimals the count is 0
        // and the 4 rounds to nothing, so the zeros set above stand.
        int lead = 0;
        // Digits with place value 10^-decimals and above.
        const std::string kept = roundDigits(e, e.exponent + decimals + 1, lead);
        if (!kept.empty()) {
            // kept[i] has place value 10^(lead - i); the last one 10^-decimals.
            const std::string& all = kept;
            if (lead >= 0) {
                intPart = all.substr(0, static_cast<std::size_t>(lead) + 1);
                fracPart = all.substr(static_cast<std::size_t>(lead) + 1);
            } else {
                intPart = "0";
                // Zeros fill the places between the point and the first kept digit: 0.006 with two
                // decimals rounds to "1" with lead -2, so one zero goes in front and the text is
                // "0.01".
                fracPart = std::string(static_cast<std::size_t>(-lead - 1), '0') + all;
            }
            fracPart.resize(static_cast<std::size_t>(decimals), '0');
            nonZero = all.find_first_not_of('0') != std::string::npos;
        }
    }
    std::string text;
    // The sign depends on the rounded digits, not on the value: -0.004 with two decimals shows as
    // "0.00", not "-0.00".
    if (e.negative && nonZero)
        text += '-';
    text += intPart;
    if (decimals > 0) {
        text += '.';
        text += fracPart;
    }
    return padLeft(std::move(text), width);
}

std::string ScientificText(long double value, int width) {
    if (width < 10)
        width = 10;
    if (!std::isfinite(value))
        return padLeft(kNotFiniteText, width);
    // The other eight characters are the sign position, the point, the 'E', the exponent's sign
    // and its four digits, so the text fills the width exactly.
    const int digits = width - 8; // significant digits, at least 2
    const Expansion e = expand(value);
    std::string mantissa(static_cast<std::size_t>(digits), '0');
    int exponent = 0;
    if (!e.zero) {
        mantissa = roundDigits(e, digits, exponent);
        // A carry through all nines leaves one digit too many, a trailing zero. At width 10, 99.6
        // rounds to "100" with exponent 2, is cut to "10" and reads " 1.0E+0002".
        mantissa.resize(static_cast<std::size_t>(digits));
    }
    std::string text;
    text += (e.negative && !e.zero) ? '-' : ' ';
    text += mantissa[0];
    text += '.';
    text.append(mantissa, 1, std::string::npos);
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    const int a = exponent < 0 ? -exponent : exponent;
    char ex[8];
    ex[0] = static_cast<char>('0' + (a / 1000) % 10);
    ex[1] = static_cast<char>('0' + (a / 100) % 10);
    ex[2] = static_cast<char>('0' + (a / 10) % 10);
    ex[3] = static_cast<char>('0' + a % 10);
    text.append(ex, 4);
    return text;
}

int AutoDecimals(long double value, int significantDigits) {
    if (!std::isfinite(value))
        return -1;
    int d = significantDigits;
    if (value != 0) {
        // trunc goes toward zero, so 0.5 counts as magnitude 0, like 5. With 6 significant digits
        // 1234.5 gets 6 - 3 = 3 decimals. Zero has no logarithm and skips this step.
        const long double t = std::trunc(std::log10(std::fabs(value)));
        d = significantDigits - static_cast<int>(t);
    }
    // Below 100000 one decimal is still shown: with 4 significant digits 50000 gives 0 and becomes
    // 1, while 250000 gives -1 and goes to scientific notation.
    if (d < 1)
        d = std::fabs(value) < 100000 ? 1 : -1;
    // More than six decimals also means scientific notation: 0.05 with 6 significant digits would
    // need 7.
    if (d > 6)
        d = -1;
    return d;
}

std::string FormatNumber(long double value, int width, int decimals, int significantDigits,
                         bool trim) {
    // Eight characters are ScientificText's fixed part, so this minimum leaves it room for all
    // significant digits.
    if (width - significantDigits < 8)
        width = significantDigits + 8;
    if (!std::isfinite(value)) {
        std::string text = padLeft(kNotFiniteText, width);
        if (trim)
            TrimLeadingBlanks(text);
        return text;
    }
    // Exactly -1 is a request for scientific notation and must pass through here; only lower
    // values are worked out from the number.
    if (decimals < -1)
        decimals = AutoDecimals(value, significantDigits);
    std::string text =
        decimals >= 0 ? FixedText(value, decimals, width) : ScientificText(value, width);
    const std::size_t ePos = text.find('E');
    if (ePos != std::string::npos) {
        // Mantissa: sign position, first digit, '.', further digits.
        const std::size_t dot = text.find('.');
        // The mantissa is cut, not rounded again, and the exponent loses its leading zeros: with 4
        // significant digits and width 12, 12345678 goes from " 1.235E+0007" to " 1.235e+7". The
        // result may be shorter than the width and is not padded again.
        std::size_t keepAfterDot = significantDigits > 1 ? significantDigits - 1 : 0;
        std::string mantissa = text.substr(0, ePos);
        if (dot != std::string::npos && mantissa.size() > dot + 1 + keepAfterDot)
            mantissa.resize(dot + 1 + keepAfterDot);
        std::string exponent = text.substr(ePos + 1); // sign and four digits
        const char sign = exponent[0];
        std::string expDigits = exponent.substr(1);
        const std::size_t firstNonZero = expDigits.find_first_not_of('0');
        expDigits = firstNonZero == std::string::npos ? "0" : expDigits.substr(firstNonZero);
        text = mantissa + 'e' + sign + expDigits;
    }
    // A fixed text too long for the width falls back to scientific notation. As this comes after
    // the shortening above, it keeps the capital 'E' and the four exponent digits.
    if (static_cast<int>(text.size()) > width)
        text = ScientificText(value, width);
    if (trim)
        TrimLeadingBlanks(text);
    return text;
}

std::string GroupThousands(std::string text, Separators sep) {
    // The length before grouping is the target when blanks are eaten below.
    const std::size_t length = text.size();
    // The integer part ends at FormatNumber's '.', or at the separator in a
    // text that carries it already.
    std::size_t p = text.find('.');
    if (p == std::string::npos)
        p = text.find(sep.Decimal);
    // The point is replaced before any thousands separator goes in; where that separator is '.', a
    // later search would find the wrong one.
    if (p != std::string::npos)
        text[p] = sep.Decimal;
    // A scientific text has one digit before its point, and its other digits
    // and the exponent are no integer part.
    if (text.find_first_of("Ee") != std::string::npos)
        return text;
    if (p == std::string::npos)
        p = text.size();
    // Walk left from p over the digits that end just before it.
    int counted = 0;
    std::size_t i = p;
    while (i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9') {
        --i;
        ++counted;
        // Inserting at i moves only characters already counted, so the walk goes on undisturbed.
        // The test for a further digit on the left keeps "123" from becoming ",123".
        if (counted % 3 == 0 && i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9')
            text.insert(i, 1, sep.Thousands);
    }
    // One leading blank goes for each separator added: "  1234.50" becomes " 1,234.50". With no
    // blanks left the text grows.
    while (text.size() > length && !text.empty() && text[0] == ' ')
        text.erase(0, 1);
    return text;
}

std::string WithDecimalSeparator(std::string text, char decimalSeparator) {
    if (const std::size_t p = text.find('.'); p != std::string::npos)
        text[p] = decimalSeparator;
    return text;
}

// Only spaces are removed here, whereas the parsers below also skip tabs.
void TrimLeadingBlanks(std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void TrimTrailingBlanks(std::string& text) {
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

std::string TrimmedBlanks(std::string_view text) {
    std::string s(text);
    TrimLeadingBlanks(s);
    TrimTrailingBlanks(s);
    return s;
}

std::string RepeatChar(char c, int n) {
    if (n < 0)
        n = 0;
    if (n > 80)
        n = 80;
    return std::string(static_cast<std::size_t>(n), c);
}

std::optional<long double> ParseReal(std::string_view text, char decimalSeparator,
                                     DecimalPoint point) {
    const bool dotAccepted = point == DecimalPoint::SeparatorOrDot || decimalSeparator == '.';
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    text = text.substr(b, e - b);
    // Validate the shape ourselves, then build a plain '.' text for from_chars.
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    int mantissaDigits = 0;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            ++mantissaDigits;
        } else if (((c == '.' && dotAccepted) || c == decimalSeparator) && !seenPoint) {
            seenPoint = true;
            plain += '.';
        } else {
            break;
        }
    }
    // Refuses an empty text, a lone sign or point, and words such as "inf"; ".5" and "5." have a
    // digit and pass.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        int expDigits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits)
            plain += text[i];
        if (expDigits == 0)
            return std::nullopt;
    }
    // Whatever stopped the scan, such as the second point in "1.2.3", is still unread and makes
    // the text no number.
    if (i != text.size())
        return std::nullopt;
    long double value = 0;
    const char* first = plain.data();
    if (*first == '-')
        ++first; // from_chars takes no '+'; handle the sign ourselves
    const auto res =
        std::from_chars(first, plain.data() + plain.size(), value, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return plain[0] == '-' ? -value : value;
}

std::optional<double> ParseStoredReal(std::string_view text, char decimalSeparator,
                                      DecimalPoint point) {
    const std::optional<long double> v = ParseReal(text, decimalSeparator, point);
    if (!v)
        return std::nullopt;
    // Too large a value gives nothing, but one too small for the stored format becomes zero.
    return TryRoundReal6(*v);
}

namespace {
// The text without its thousands separators when they stand between whole
// groups of three digits of the integer part; nothing when one stands
// anywhere else.
std::optional<std::string> Ungrouped(std::string_view text, Separators sep) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        out += text[i++];
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        out += text[i++];
    int run = 0;       // digits since the last separator
    bool grouped = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            out += c;
            ++run;
        } else if (c == sep.Thousands) {
            // The first group may have one to three digits, each later one exactly three. With '.'
            // as separator "1.234" passes, while ".234", "1234.567" and "12.34.567" fail.
            if (run == 0 || run > 3 || (grouped && run != 3))
                return std::nullopt;
            grouped = true;
            run = 0;
        } else {
            break;
        }
    }
    // The last group has no separator after it, so its length is checked here: "1.23" fails.
    if (grouped && run != 3)
        return std::nullopt;
    const std::string_view rest = text.substr(i);
    // Decimals and exponent may hold no thousands separator. Anything else wrong in the rest is
    // left for ParseReal to refuse.
    if (rest.find(sep.Thousands) != std::string_view::npos)
        return std::nullopt;
    out += rest;
    return out;
}
} // namespace

std::optional<long double> ReadNumber(std::string_view text, Separators sep, Grouping grouping) {
    // If both separators are the same character, it can only be read as the decimal one, so
    // nothing is stripped. Otherwise, with '.' for thousands and ',' for decimals, "1.234.567,5"
    // reaches ParseReal as "1234567,5".
    if (grouping == Grouping::Accepted && sep.Thousands != sep.Decimal &&
        text.find(sep.Thousands) != std::string_view::npos) {
        const std::optional<std::string> plain = Ungrouped(text, sep);
        if (!plain)
            return std::nullopt;
        return ParseReal(*plain, sep.Decimal, DecimalPoint::SeparatorOnly);
    }
    return ParseReal(text, sep.Decimal, DecimalPoint::SeparatorOnly);
}

std::optional<double> ReadStoredNumber(std::string_view text, Separators sep, Grouping grouping) {
    const std::optional<long double> v = ReadNumber(text, sep, grouping);
    if (!v)
        return std::nullopt;
    return TryRoundReal6(*v);
}

std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min,
                                         std::int64_t max) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    text = text.substr(b, e - b);
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // The sign comes before the '$', so "-$10" is -16.
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i >= text.size())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    // Parsing into an unsigned type makes from_chars refuse a second sign, as in "--5".
    const auto res = std::from_chars(text.data() + i, text.data() + text.size(), magnitude, base);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    if (magnitude > (1ULL << 63))
        return std::nullopt;
    std::int64_t value;
    // The magnitude 2^63 exists only as a negative number, and negating it as a signed value would
    // overflow, so INT64_MIN is named directly and the positive case is refused.
    if (negative)
        value = magnitude == (1ULL << 63) ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    else if (magnitude == (1ULL << 63))
        return std::nullopt;
    else
        value = static_cast<std::int64_t>(magnitude);
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace orv
