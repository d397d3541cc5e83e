// The sizes of graph pictures as the command line names them: platform-free,
// so that a program that draws nothing can check a --size before anything is
// drawn (the pictures themselves: GraphImage.h).
#pragma once

#include <optional>
#include <string_view>

namespace orv {

// The size at which the picture matches the window's 96 PPI layout.
inline constexpr int kGraphImageWidth = 632;
inline constexpr int kGraphImageHeight = 376;
// Largest side accepted for a picture.
inline constexpr int kGraphImageMaxSide = 10000;

// A picture's size in pixels.
struct ImageSize {
    int Width = kGraphImageWidth;
    int Height = kGraphImageHeight;
    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// Both sides in 1 .. kGraphImageMaxSide.
bool GraphPictureSizeOk(int width, int height);

// "WxH" (for example "800x600", 'x' or 'X', blanks around the numbers
// allowed) with both sides in 1..kGraphImageMaxSide; nothing otherwise.
std::optional<ImageSize> ParseGraphImageSize(std::string_view text);

} // namespace orv
