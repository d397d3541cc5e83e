/*
 * Paints the main window's button icons in code, each on a 24 by 24 pixmap that is first made
 * transparent, since a new pixmap holds undefined pixels.
 */
#include "ButtonPictures.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace orv::ui {

QIcon AnalyzePicture(bool monochrome) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor ink = monochrome ? QColor(Qt::black) : QColor(0, 0, 128);
    const int bars[] = {4, 9, 16, 20, 14, 8, 3};
    // Bars are 2 pixels wide with a gap of 1 and end at row 21, clear of the base line in row 23:
    // the tallest, 20, fills rows 2 to 21.
    for (int i = 0; i < 7; ++i)
        p.fillRect(1 + i * 3, 22 - bars[i], 2, bars[i], ink);
    p.setPen(QPen(monochrome ? Qt::black : Qt::red, 1));
    p.drawLine(0, 23, 23, 23);
    return QIcon(pm);
}

QIcon ClosePicture() {
    QIcon icon;
    for (int state = 0; state < 2; ++state) {
        QPixmap pm(24, 24);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(128, 64, 0));
        if (state == 0)
            p.drawRect(6, 2, 12, 20);
        else
            p.drawPolygon(QPolygon({QPoint(6, 2), QPoint(13, 5), QPoint(13, 23), QPoint(6, 22)}));
        p.setBrush(Qt::yellow);
        // The knob follows the door's right edge, which moves from x = 18 to 13 when open.
        p.drawEllipse(state == 0 ? 15 : 10, 11, 2, 2);
        icon.addPixmap(pm, state == 0 ? QIcon::Normal : QIcon::Active);
    }
    return icon;
}

QIcon HelpPicture() {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 128, 0));
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pm);
}

} // namespace orv::ui
