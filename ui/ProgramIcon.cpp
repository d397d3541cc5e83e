#include "ProgramIcon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace orv::ui {

QIcon BuiltInProgramIcon() {
    // Rendered here rather than left to Qt's SVG icon plug-in, which may be missing.
    QSvgRenderer svg(QStringLiteral(":/orvalis/org.orvalis.Orvalis.svg"));
    QIcon icon;
    if (!svg.isValid())
        return icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon ThemeProgramIcon() {
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(kApplicationId));
    return themed.availableSizes().isEmpty() ? QIcon() : themed;
}

} // namespace orv::ui
