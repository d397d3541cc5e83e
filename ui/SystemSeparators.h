// The system's thousands and decimal separators for the number helpers.
#pragma once

#include "core/Numbers.h"

#include <QLocale>

namespace orv::ui {

// From the locale; a separator that is not a single Windows-1252 character
// (or that the locale does not name) falls back to ',' and '.'.
Separators SeparatorsOf(const QLocale& locale);
inline Separators SystemSeparators() {
    return SeparatorsOf(QLocale::system());
}

} // namespace orv::ui
