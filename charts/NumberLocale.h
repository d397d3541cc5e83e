// The system's number separators, read from the locale where the program
// meets its user (the windows, the printouts and orv-cli's text report) and
// passed down as values to the number helpers of core/Numbers.h.
#pragma once

#include "core/Numbers.h"

#include <QLocale>

namespace orv {

// From the locale; a separator that is not a single Windows-1252 character
// (or that the locale does not name) falls back to ',' and '.'.
Separators SeparatorsOf(const QLocale& locale);
inline Separators SystemSeparators() {
    return SeparatorsOf(QLocale::system());
}

} // namespace orv
