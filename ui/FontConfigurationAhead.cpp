/*
 * Runs FcInit on a thread begun by the constructor; Wait joins it once and later calls return
 * immediately.
 */
#include "FontConfigurationAhead.h"

#include <fontconfig/fontconfig.h>

namespace orv::ui {

FontConfigurationAhead::FontConfigurationAhead() : reader_([] { FcInit(); }) {}

FontConfigurationAhead::~FontConfigurationAhead() {
    Wait();
}

void FontConfigurationAhead::Wait() {
    if (reader_.joinable())
        reader_.join();
}

} // namespace orv::ui
