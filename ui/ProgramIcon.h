// The program's icon for its windows, title bars and task bars.
#pragma once

#include <QIcon>

namespace orv::ui {

// The application id: the name of the desktop entry, the icon and the metainfo.
inline constexpr char kApplicationId[] = "org.orvalis.Orvalis";

// The installed icon theme's org.orvalis.Orvalis; a null icon where the theme has none.
QIcon ThemeProgramIcon();
// The built-in icon only, rendered at the sizes title bars and task bars ask for.
QIcon BuiltInProgramIcon();

} // namespace orv::ui
