/*
 * Draws a result graph without a window, into an image or into the bytes of an SVG or PNG file.
 * RenderGraphImage hands a painter to PaintGraphPicture, which computes the scale, has
 * BeginGraphPicture paint the frame and move the origin, and then draws the graph and the optional
 * marker over it. The origin stays moved after BeginGraphPicture, so everything later is placed
 * relative to the centred layout until the painter is restored. PictureFileBytes sets up a device
 * in memory and leaves all drawing to its callback.
 */
#include "charts/GraphImage.h"

#include "charts/DrawGraph.h"
#include "charts/GraphLayout.h"
#include "charts/GraphReadout.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace orv {

GraphLayout BeginGraphPicture(QPainter& painter, bool showingHistogram, QSize size) {
    // Filled before the origin moves, so that the margins beside the centred layout are covered
    // too.
    painter.fillRect(QRect(QPoint(0, 0), size), kFaceColour);

    // The smaller ratio keeps the whole layout inside the picture undistorted: 1264 x 376 gives
    // min(2, 1) = 1, and the centring below then shifts by (1264 - 632) / 2 = 316 pixels to the
    // right and none down.
    const double factor = std::min(static_cast<double>(size.width()) / kGraphImageWidth,
                                   static_cast<double>(size.height()) / kGraphImageHeight);
    const GraphLayout layout = ScaledGraphLayout(showingHistogram, factor);

    painter.translate(RoundToInt((size.width() - kGraphImageWidth * factor) / 2),
                      RoundToInt((size.height() - kGraphImageHeight * factor) / 2));
    auto scaled = [factor](int value) {
        return RoundToInt(static_cast<long double>(value) * factor);
    };

    // The window's title label: blue bold type centred in its box.
    QFont titleFont;
    titleFont.setBold(true);
    SetFontCellHeight(titleFont, QStringLiteral("Arial"), scaled(27), painter.device());
    painter.setFont(titleFont);
    painter.setPen(kCurveColour);
    painter.drawText(QRect(scaled(16), scaled(8), scaled(601), scaled(33)),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromLatin1(showingHistogram ? kHistogramTitle : kSCurveTitle));

    QFont graphFont;
    graphFont.setBold(false);
    painter.setFont(graphFont);
    return layout;
}

void PaintGraphPicture(QPainter& painter, const SimulationResult& data, bool showingHistogram,
                       QSize size, const GraphPictureMarks& marks) {
    painter.save();
    GraphState state;
    state.Scale = ComputeHistogramScale(data);
    state.ShowingHistogram = showingHistogram;
    const GraphLayout layout = BeginGraphPicture(painter, showingHistogram, size);
    DisplayGraph(painter, state, data, layout, marks.DecimalSeparator);
    if (marks.Marker) {
        // The window's readout type, at the picture's scale.
        const double factor = std::min(static_cast<double>(size.width()) / kGraphImageWidth,
                                       static_cast<double>(size.height()) / kGraphImageHeight);
        auto scaled = [factor](int value) {
            return RoundToInt(static_cast<long double>(value) * factor);
        };
        QFont labelFont(QStringLiteral("Arial"));
        // A font's pixel size has to be positive, and a small factor rounds 12 down to 0.
        labelFont.setPixelSize(std::max(1, scaled(12)));
        painter.setFont(labelFont);
        // The label may move from the title box's lower edge (8 + 33 = 41 before scaling)
        // downwards.
        const QRect bounds(0, scaled(41), scaled(kGraphImageWidth), scaled(325));
        // Has to follow DisplayGraph: the marker lies over the graph, and nothing before that call
        // sets state.Plot here.
        DrawTargetMarker(painter, *marks.Marker, marks.MarkerLabel, state.Scale, state.Plot,
                         bounds);
    }
    painter.restore();
}

QImage RenderGraphImage(const SimulationResult& data, bool showingHistogram, QSize size,
                        const GraphPictureMarks& marks) {
    if (!GraphPictureSizeOk(size))
        return {};
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintGraphPicture(painter, data, showingHistogram, size, marks);
    painter.end();
    return image;
}

bool IsSvgPath(const QString& path) {
    return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

std::optional<QByteArray> PictureFileBytes(bool svg, QSize size, const QString& title,
                                           const std::function<void(QPainter&)>& paint) {
    if (!GraphPictureSizeOk(size))
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        // With the view box equal to the size, one drawing unit is one pixel, as on the image
        // below.
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(title);
        QPainter painter;
        if (!painter.begin(&generator))
            return std::nullopt;
        paint(painter);
        // Ending the painter makes the generator write out its document, so it has to happen while
        // the buffer is open.
        painter.end();
    } else {
        // The pixels start uninitialised, so `paint` has to cover the whole of `size`.
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        paint(painter);
        painter.end();
        if (!image.save(&buffer, "PNG"))
            return std::nullopt;
    }
    buffer.close();
    return bytes;
}

} // namespace orv
