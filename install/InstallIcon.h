// The installer's icon "INSTALL": a distribution disk with an arrow into
// the machine, drawn in code at any size.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace orv::install {

// The icon at `size` by `size` pixels (32 is the size a dialog shows).
QPixmap InstallIconPixmap(int size = 32);
// The icon at the usual window-icon sizes.
QIcon InstallIcon();

} // namespace orv::install
