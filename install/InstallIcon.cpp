#include "InstallIcon.h"

#include <QPainter>
#include <QPolygonF>

namespace orv::install {

QPixmap InstallIconPixmap(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 32 by 32 grid.
    p.scale(size / 32.0, size / 32.0);

    // The disk: a navy square with its upper right corner cut off.
    const QPolygonF disk({{2, 2}, {23, 2}, {27, 6}, {27, 27}, {2, 27}});
    p.setPen(QPen(QColor(0, 0, 64), 1));
    p.setBrush(QColor(0, 0, 128));
    p.drawPolygon(disk);
    // The metal shutter with its window, and the white label.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(QRectF(7, 2.5, 13, 8));
    p.setBrush(QColor(0, 0, 128));
    p.drawRect(QRectF(15, 4, 3, 5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 15, 19, 11));
    p.setPen(QPen(QColor(128, 128, 128), 1));
    for (const qreal y : {18.5, 21.5})
        p.drawLine(QPointF(7, y), QPointF(22, y));

    // The arrow, green with a dark edge, pointing down and out of the disk.
    const QPolygonF arrow({{24, 13}, {29, 13}, {29, 22}, {32, 22}, {26.5, 31}, {21, 22}, {24, 22}});
    p.setPen(QPen(QColor(0, 64, 0), 1));
    p.setBrush(QColor(0, 176, 0));
    p.drawPolygon(arrow);
    return pm;
}

QIcon InstallIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64})
        icon.addPixmap(InstallIconPixmap(size));
    return icon;
}

} // namespace orv::install
