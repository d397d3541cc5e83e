#include "ProgramIcon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

#include <cstring>

namespace orv::ui {

namespace {

// The icon's pictures as the build rendered them (orv-render-icon --pixels): each its size as a
// 32-bit number, then its pixels, premultiplied ARGB, row after row. None when the data is not
// whole.
QList<QImage> RenderedPictures() {
    const QResource pixels(QStringLiteral(":/orvalis/org.orvalis.Orvalis.pixels"));
    if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const uchar* at = pixels.data();
    const uchar* const end = at + pixels.size();
    QList<QImage> pictures;
    while (at != end) {
        quint32 size = 0;
        if (end - at < static_cast<qint64>(sizeof size))
            return {};
        std::memcpy(&size, at, sizeof size);
        at += sizeof size;
        const qint64 row = static_cast<qint64>(size) * 4;
        if (size == 0 || size > 1024 || end - at < row * size)
            return {};
        QImage image(static_cast<int>(size), static_cast<int>(size),
                     QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y, at += row)
            std::memcpy(image.scanLine(y), at, static_cast<std::size_t>(row));
        pictures << image;
    }
    return pictures;
}

} // namespace

QIcon BuiltInProgramIcon() {
    // Rendered at build time rather than left to Qt's SVG icon plug-in, which may be missing,
    // or rendered at every start.
    QIcon icon;
    for (const QImage& image : RenderedPictures())
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QIcon ThemeProgramIcon() {
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(kApplicationId));
    return themed.availableSizes().isEmpty() ? QIcon() : themed;
}

} // namespace orv::ui
