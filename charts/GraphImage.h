// Pictures of the result graphs without a window: the graph window's upper
// part (title and graph on the face colour) drawn into an image.
#pragma once

#include "charts/GraphLayout.h"
#include "charts/GraphScale.h"
#include "charts/PictureSize.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace orv {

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

// The same picture drawn with a painter already begun on any device (an
// image, an SVG generator) over the rectangle (0, 0) .. size; the painter's
// state is restored afterwards.
void PaintGraphPicture(QPainter& painter, const SimulationResult& data, bool showingHistogram,
                       QSize size = {kGraphImageWidth, kGraphImageHeight},
                       const GraphPictureMarks& marks = {});

// The picture's frame on a painter begun on any device: the face colour over
// (0, 0) .. size, the painter moved to where the scaled 96 PPI layout is
// centred, the title of the graph kind drawn and a regular font set; returns
// the scaled layout to draw the graph with.  The caller saves and restores
// the painter's state around it.
GraphLayout BeginGraphPicture(QPainter& painter, bool showingHistogram, QSize size);

// Both sides in 1 .. kGraphImageMaxSide.
inline bool GraphPictureSizeOk(QSize size) {
    return GraphPictureSizeOk(size.width(), size.height());
}

// Whether a picture path asks for SVG (".svg" in any case); any other name is a PNG.
bool IsSvgPath(const QString& path);

// The bytes of a picture file of `size`: `paint` draws on a painter begun on
// an SVG generator (svg, with `title`) or on an image saved as PNG.  Nothing
// when the size is outside the accepted range or the picture cannot be made.
std::optional<QByteArray> PictureFileBytes(bool svg, QSize size, const QString& title,
                                           const std::function<void(QPainter&)>& paint);

} // namespace orv
