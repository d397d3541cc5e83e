// The sizes and kinds of graph pictures, as the command line and the save
// dialogs name them; Qt Core only, so a program that draws nothing can check
// a --size before anything is drawn.
#pragma once

#include <QSize>
#include <QString>

#include <optional>
#include <string_view>

namespace orv {

// The size at which the picture matches the window's 96 PPI layout.
inline constexpr int kGraphImageWidth = 632;
inline constexpr int kGraphImageHeight = 376;
// Largest side accepted for a picture.
inline constexpr int kGraphImageMaxSide = 10000;

// Both sides in 1 .. kGraphImageMaxSide.
bool GraphPictureSizeOk(QSize size);

// Whether a picture path asks for SVG (".svg" in any case); any other name is a PNG.
bool IsSvgPath(const QString& path);

// "WxH" (for example "800x600", 'x' or 'X', blanks around the numbers
// allowed) with both sides in 1..kGraphImageMaxSide; nothing otherwise.
std::optional<QSize> ParseGraphImageSize(std::string_view text);

} // namespace orv
