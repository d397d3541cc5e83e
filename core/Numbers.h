// Turning numbers into text and text into numbers.
//
// Nothing here depends on the C library's locale: separators are passed in
// as values (the windows take them from the system locale).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

struct Separators {
    char Thousands = ',';
    char Decimal = '.';
};

// Shown, right-aligned in the width asked for, in place of a value that is
// not a finite number (an infinity or NaN left by an overflow): such a value
// is never written as digits.
inline constexpr const char* kNotFiniteText = "overflow";

// The whole text of `value` in fixed notation with `decimals` (0..18)
// decimals, rounded half away from zero on its 18-significant-digit decimal
// expansion, right-aligned in `width` (never cut).
std::string FixedText(long double value, int decimals, int width);
// Scientific notation in `width` characters (10 when width is below 10):
// sign position, one digit, '.', width-9 more digits, 'E', exponent sign and
// four exponent digits.
std::string ScientificText(long double value, int width);

// Number of decimals to show `value` with `significantDigits`; -1 means
// scientific notation.
int AutoDecimals(long double value, int significantDigits);

// The program's one number-to-text conversion; decimals below -1 mean
// "automatic" (AutoDecimals).  The result is at most 20 characters for the
// widths the program uses, '.' is the decimal point.
std::string FormatNumber(long double value, int width, int decimals, int significantDigits,
                         bool trim);

// Numbers as the windows, printouts and text reports show and read them.
// FormatNumber writes '.'; what a user sees carries the system's decimal
// separator in its place (fixed and scientific texts alike), and costs are
// grouped with the system's thousands separator.  With the separators ',' and
// '.' every text is FormatNumber's own.  Files for other tools (CSV, JSON)
// never pass through here.

// Inserts the thousands separator into the integer part of a formatted
// number and writes its decimal point as the system's separator, eating
// leading blanks so the width is kept where possible.  The integer part ends
// at FormatNumber's '.' (or, in a text that has none, at the system's
// separator); a scientific text is not grouped.
std::string GroupThousands(std::string text, Separators separators = {});

// A formatted number shown without grouping: FormatNumber's '.' written as
// `decimalSeparator`.
std::string WithDecimalSeparator(std::string text, char decimalSeparator);

void TrimLeadingBlanks(std::string& text);
void TrimTrailingBlanks(std::string& text);
std::string TrimmedBlanks(std::string_view text);

// n copies of c (n below 0 counts as 0, above 80 as 80).
std::string RepeatChar(char c, int n);

// Which characters a number may use as its decimal point.
enum class DecimalPoint {
    SeparatorOrDot, // the given separator or '.' (texts the program itself shows use '.')
    SeparatorOnly,  // the given separator alone, as in files a user writes
};

// Text to real: optional sign, digits with at most one decimal point (as
// `point` says), optional exponent; blanks around are allowed.  Empty text,
// "inf", "nan", hexadecimal and thousands separators are not numbers, nor is
// anything outside the range of long double.
std::optional<long double> ParseReal(std::string_view text, char decimalSeparator = '.',
                                     DecimalPoint point = DecimalPoint::SeparatorOrDot);

// ParseReal, then rounded to a stored (6-byte) real; values that would
// overflow it are not numbers.
std::optional<double> ParseStoredReal(std::string_view text, char decimalSeparator = '.',
                                      DecimalPoint point = DecimalPoint::SeparatorOrDot);

// Whether a number typed into a field may carry thousands separators.
enum class Grouping {
    None,     // no separators: fields whose numbers the program shows ungrouped
    Accepted, // the system's grouping, in whole groups of three ("3.250.000.000")
};

// A number a user typed where the program shows numbers with `separators`:
// the system's decimal separator alone (so "2.000" is no number where the
// separator is ','), and with Grouping::Accepted the thousands separator
// between groups of three digits of the integer part.  Otherwise as
// ParseReal.
std::optional<long double> ReadNumber(std::string_view text, Separators separators,
                                      Grouping grouping = Grouping::None);

// ReadNumber, then rounded to a stored (6-byte) real; values that would
// overflow it are not numbers.
std::optional<double> ReadStoredNumber(std::string_view text, Separators separators,
                                       Grouping grouping = Grouping::None);

// Text to integer: optional sign and decimal digits, or '$' and hexadecimal
// digits; blanks around allowed; nothing when outside [min, max].
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max);

} // namespace orv
