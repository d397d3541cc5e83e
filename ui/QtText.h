// The one place where stored texts (Windows-1252 bytes) meet QString.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace orv::ui {

QString ToQt(const std::string& stored);
// Characters the code page lacks become '?'.
std::string FromQt(const QString& text);

// A fixed message text of the program (ASCII or UTF-8) as a QString.
QString MessageText(std::string_view text);

} // namespace orv::ui
