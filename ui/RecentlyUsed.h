// The desktop's shared list of recently used files, $XDG_DATA_HOME/recently-used.xbel (the
// XBEL bookmark file of the freedesktop.org desktop bookmark specification), which GTK and KDE
// file choosers and the desktops' "Recent" places read. Orvalis adds the files it opens and
// saves, as the programs of those desktops do, and leaves every other entry as it was.
#pragma once

#include <QDateTime>
#include <QString>

#include <string>

namespace orv::ui {

// ~/.local/share/recently-used.xbel, or where XDG_DATA_HOME points.
QString RecentlyUsedListPath();

// Puts `absolutePath` (bytes) on the list at `listPath`, made when missing: the file's entry
// is created or its visit time and Orvalis's use count updated. A list that exists but cannot
// be read as XBEL is left alone (false), never replaced by one holding Orvalis's files only.
bool AddToRecentlyUsed(const QString& listPath, const std::string& absolutePath,
                       const QDateTime& when = QDateTime::currentDateTimeUtc());

} // namespace orv::ui
