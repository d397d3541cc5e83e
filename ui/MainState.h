// Everything the main window owns for the whole run of the program; the
// other windows read and write it through the main window.
#pragma once

#include "core/Estimate.h"

namespace orv::ui {

struct MainState {
    Estimate Document;
    SimulationSettings Settings;
    EditMode Mode = EditMode::Add;
    EditBuffer Buffer;
    double ProgramVersion = 0;
};

} // namespace orv::ui
