// The pictures of the main window's large buttons, 24 by 24 pixels, drawn
// rather than loaded.
#pragma once

#include <QIcon>

namespace orv::ui {

// Analyze: a small histogram, in black when monochrome.
QIcon AnalyzePicture(bool monochrome);
// Close, in two states: the door shut (normal) and open (pressed or disabled).
QIcon ClosePicture();
// Help: a green question mark.
QIcon HelpPicture();

} // namespace orv::ui
