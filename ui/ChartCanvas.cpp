/*
 * Hands each paint event to a stored callback; the automatic background fill has already made the
 * widget white by then.
 */
#include "ChartCanvas.h"

#include <QPainter>

namespace orv::ui {

TChartCanvas::TChartCanvas(PaintChart paint, QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void TChartCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_(painter, rect());
}

} // namespace orv::ui
