#include "charts/PictureSize.h"

#include "core/Numbers.h"

namespace orv {

bool GraphPictureSizeOk(QSize size) {
    return size.width() >= 1 && size.height() >= 1 && size.width() <= kGraphImageMaxSide &&
           size.height() <= kGraphImageMaxSide;
}

bool IsSvgPath(const QString& path) {
    return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

std::optional<QSize> ParseGraphImageSize(std::string_view text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto isHex = [](std::string_view part) {
        return part.find('$') != std::string_view::npos;
    };
    const std::string_view widthText = text.substr(0, x);
    const std::string_view heightText = text.substr(x + 1);
    if (isHex(widthText) || isHex(heightText))
        return std::nullopt;
    const auto width = ParseInteger(widthText, 1, kGraphImageMaxSide);
    const auto height = ParseInteger(heightText, 1, kGraphImageMaxSide);
    if (!width || !height)
        return std::nullopt;
    return QSize(static_cast<int>(*width), static_cast<int>(*height));
}

} // namespace orv
