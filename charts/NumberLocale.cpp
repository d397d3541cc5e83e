/*
 * Turns a locale's separator strings into single Windows-1252 characters, with fixed ones where
 * that fails.
 */
#include "NumberLocale.h"

#include "core/Text.h"

namespace orv {
namespace {
char single(const QString& s, char fallback) {
    if (s.size() != 1)
        return fallback;
    const int byte = UnicodeToCp1252(s.at(0).unicode());
    return byte <= 0 ? fallback : static_cast<char>(byte);
}
} // namespace

Separators SeparatorsOf(const QLocale& locale) {
    Separators s;
    s.Thousands = single(locale.groupSeparator(), ',');
    s.Decimal = single(locale.decimalPoint(), '.');
    // Equal separators would make a number ambiguous, so both are replaced together.
    if (s.Thousands == s.Decimal) {
        s.Thousands = ',';
        s.Decimal = '.';
    }
    return s;
}

} // namespace orv
