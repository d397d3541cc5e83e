// A paint device that records what is drawn on it: every text with its font
// and position, every line and rectangle with the pen it was drawn with.
// The printouts' placements are checked against these records.
#pragma once

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTextItem>

#include <memory>
#include <optional>
#include <vector>

namespace orv::test {

// Baseline is the point handed to the engine: x is the text's left edge and y its baseline, not
// the top of its cell.
struct RecordedText {
    QString Text;
    QPointF Baseline;
    QFont Font;
};

struct RecordedLine {
    QLineF Line;
    QPen Pen;
};

struct RecordedRect {
    QRectF Rect;
    QPen Pen;
    QBrush Brush;
};

class RecordingDevice;

// QPainter reports pen and brush changes through updateState() and sends the shapes separately, so
// the engine keeps the current pen and brush and copies them into each line or rectangle it
// records. Records pile up over successive painters and are not cleared.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<RecordedText> Texts;
    std::vector<RecordedLine> Lines;
    std::vector<RecordedRect> Rects;
    int Pages = 1;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override {
        // The state carries valid news only for what its dirty flags name, so the rest keeps its
        // former value. Transformations and clipping are not followed: coordinates are stored as
        // they reach the engine.
        if (state.state() & QPaintEngine::DirtyPen)
            pen_ = state.pen();
        if (state.state() & QPaintEngine::DirtyBrush)
            brush_ = state.brush();
        if (state.state() & QPaintEngine::DirtyFont)
            font_ = state.font();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // One record per text item. A string that the painter splits into several items gives several
    // records, and a search for the whole string then finds none of them.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        Texts.push_back({item.text(), p, item.font()});
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i)
            Lines.push_back({lines[i], pen_});
    }
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i)
            Lines.push_back({QLineF(lines[i]), pen_});
    }
    // Without these overrides the base class would pass rectangles on as paths or polygons, and
    // they would leave no entry in Rects.
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i)
            Rects.push_back({rects[i], pen_, brush_});
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i)
            Rects.push_back({QRectF(rects[i]), pen_, brush_});
    }
    // Polygons, points and pixmaps are accepted but leave no record, so tests of those have to
    // look at an image.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPoints(const QPointF*, int) override {}

private:
    QPen pen_;
    QBrush brush_;
    QFont font_;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(int width, int height, int dpi = 100)
        : width_(width), height_(height), dpi_(dpi), engine_(std::make_unique<RecordingEngine>()) {}
    ~RecordingDevice() override = default;

    // The device owns the engine and lends it to the painter, so a painter must have ended before
    // the device goes away.
    QPaintEngine* paintEngine() const override { return engine_.get(); }
    RecordingEngine& Records() { return *engine_; }
    const RecordingEngine& Records() const { return *engine_; }

    // The top of a recorded text's cell and its right edge, in this
    // device's measures.
    int Top(const RecordedText& t) const {
        // The metrics are taken for this device, so that a font is measured at the device's
        // resolution and not the screen's. The ascent is the distance from the top of the cell
        // down to the baseline.
        return static_cast<int>(t.Baseline.y()) - QFontMetrics(t.Font, this).ascent();
    }
    int Left(const RecordedText& t) const { return static_cast<int>(t.Baseline.x()); }
    int Right(const RecordedText& t) const {
        return Left(t) + QFontMetrics(t.Font, this).horizontalAdvance(t.Text);
    }
    int CellHeight(const RecordedText& t) const { return QFontMetrics(t.Font, this).height(); }

    // The first text equal to `text` (after `after` matches).
    std::optional<RecordedText> Find(const QString& text, int after = 0) const {
        // The count goes down only on a matching text, because && skips it otherwise. With `after`
        // at 1, the first match lowers it to 0 and the second is returned, as a copy that stays
        // valid when more is drawn.
        for (const RecordedText& t : engine_->Texts)
            if (t.Text == text && after-- == 0)
                return t;
        return std::nullopt;
    }
    int Count(const QString& text) const {
        int n = 0;
        for (const RecordedText& t : engine_->Texts)
            n += t.Text == text;
        return n;
    }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return width_;
        case PdmHeight:
            return height_;
        case PdmWidthMM:
            // Whole-number form of 25.4 mm to the inch: 996 pixels at 120 dpi give 996 * 254 /
            // 1200 = 210 mm, with the fraction cut off.
            return width_ * 254 / (dpi_ * 10);
        case PdmHeightMM:
            return height_ * 254 / (dpi_ * 10);
        case PdmNumColors:
            return 1 << 24;
        case PdmDepth:
            return 32;
        // Logical and physical resolution are the same both ways, so sizes in points come out
        // alike across and down.
        case PdmDpiX:
        case PdmPhysicalDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this metric by the same factor to get the pixel ratio, so the factor
            // itself stands for a ratio of 1.
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    int width_;
    int height_;
    int dpi_;
    std::unique_ptr<RecordingEngine> engine_;
};

} // namespace orv::test
