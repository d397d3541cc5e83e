// The white canvas the statistics window's charts are painted on.
#pragma once

#include <QWidget>

#include <functional>

class QPainter;

namespace orv::ui {

// Fills itself white and lets `paint` draw the chart into the whole widget
// on every paint.
class TChartCanvas : public QWidget {
public:
    using PaintChart = std::function<void(QPainter& painter, const QRect& area)>;
    TChartCanvas(PaintChart paint, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintChart paint_;
};

} // namespace orv::ui
