// Pictures of the result graphs without a window: the graph window's upper
// part (title and graph on the face colour) drawn into an image.
#pragma once

#include "charts/GraphScale.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <string_view>

class QPainter;

namespace orv {

// The size at which the picture matches the window's 96 PPI layout.
inline constexpr int kGraphImageWidth = 632;
inline constexpr int kGraphImageHeight = 376;
// Largest side accepted for a picture.
inline constexpr int kGraphImageMaxSide = 10000;

// What a picture shows beside the graph itself: the decimal separator of
// its axis labels and the graph window's target marker with its label.
struct GraphPictureMarks {
    char DecimalSeparator = '.';
    std::optional<double> Marker; // a cost
    QString MarkerLabel;          // "P(total ≤ 2,050,000) = 83.2 %"
};

// The histogram (showingHistogram) or the S curve of `data` in a picture of
// `size` pixels: the layout of the 96 PPI window scaled by the smaller of the
// two size ratios and centred; the S curve uses the histogram's cost axis as
// the window does.  Needs a QGuiApplication (the offscreen platform will do);
// fonts are looked up as "Arial".  A size outside 1..kGraphImageMaxSide on
// either side gives a null image.
QImage RenderGraphImage(const SimulationResult& data, bool showingHistogram,
                        QSize size = {kGraphImageWidth, kGraphImageHeight},
                        const GraphPictureMarks& marks = {});

// Both sides in 1 .. kGraphImageMaxSide.
bool GraphPictureSizeOk(QSize size);

// The same picture drawn with a painter already begun on any device (an
// image, an SVG generator) over the rectangle (0, 0) .. size; the painter's
// state is restored afterwards.
void PaintGraphPicture(QPainter& painter, const SimulationResult& data, bool showingHistogram,
                       QSize size = {kGraphImageWidth, kGraphImageHeight},
                       const GraphPictureMarks& marks = {});

// "WxH" (for example "800x600", 'x' or 'X', blanks around the numbers
// allowed) with both sides in 1..kGraphImageMaxSide; nothing otherwise.
std::optional<QSize> ParseGraphImageSize(std::string_view text);

} // namespace orv
