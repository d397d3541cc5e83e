/*
 * Checks picture sizes and reads them from text, which is split at its first x or X into two
 * numbers with the same range.
 */
#include "charts/PictureSize.h"

#include "core/Numbers.h"

namespace orv {

bool GraphPictureSizeOk(int width, int height) {
    return width >= 1 && height >= 1 && width <= kGraphImageMaxSide && height <= kGraphImageMaxSide;
}

std::optional<ImageSize> ParseGraphImageSize(std::string_view text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    // Keeps a '$' away from ParseInteger, so that "$320x200" gives nothing.
    const auto isHex = [](std::string_view part) {
        return part.find('$') != std::string_view::npos;
    };
    const std::string_view widthText = text.substr(0, x);
    // An x at the very end leaves an empty height here, as substr accepts a start equal to the
    // length.
    const std::string_view heightText = text.substr(x + 1);
    if (isHex(widthText) || isHex(heightText))
        return std::nullopt;
    const auto width = ParseInteger(widthText, 1, kGraphImageMaxSide);
    const auto height = ParseInteger(heightText, 1, kGraphImageMaxSide);
    if (!width || !height)
        return std::nullopt;
    return ImageSize{static_cast<int>(*width), static_cast<int>(*height)};
}

} // namespace orv
