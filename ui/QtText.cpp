/*
 * Converts stored Windows-1252 texts to and from QString by way of UTF-8, and wraps the program's
 * fixed message texts unconverted.
 */
#include "QtText.h"

#include "core/Text.h"

namespace orv::ui {

QString ToQt(const std::string& stored) {
    return QString::fromStdString(Cp1252ToUtf8(stored));
}

std::string FromQt(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

} // namespace orv::ui

namespace orv::ui {
QString MessageText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace orv::ui
