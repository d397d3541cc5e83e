// The system's thousands and decimal separators for the number helpers.
#pragma once

#include "charts/NumberLocale.h"

namespace orv::ui {

using orv::SeparatorsOf;
using orv::SystemSeparators;

} // namespace orv::ui
