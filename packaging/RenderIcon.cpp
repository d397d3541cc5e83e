// orv-render-icon SVG PNG SIZE: renders the application icon at SIZE x SIZE pixels, so the
// installed bitmap icons always match the scalable one.
// orv-render-icon --pixels SVG FILE SIZE...: renders it at each SIZE in turn into one FILE,
// each picture as its size (a 32-bit number) and its pixels as QImage's
// Format_ARGB32_Premultiplied holds them on this machine, row after row; orv builds them in as
// its windows' icon (ui/ProgramIcon.cpp), so as not to render the icon at every start.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QImage render(QSvgRenderer& svg, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    const bool pixels = argc >= 2 && std::strcmp(argv[1], "--pixels") == 0;
    if (pixels ? argc < 5 : argc != 4) {
        std::fprintf(stderr, "usage: orv-render-icon SVG PNG SIZE\n"
                             "       orv-render-icon --pixels SVG FILE SIZE...\n");
        return 2;
    }
    char** const args = pixels ? argv + 2 : argv + 1; // SVG, output, sizes
    const int sizes = pixels ? argc - 4 : 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(args[0]));
    QByteArray written;
    for (int i = 0; i < sizes; ++i) {
        const int size = std::atoi(args[2 + i]);
        if (!svg.isValid() || size <= 0 || size > 1024) {
            std::fprintf(stderr, "orv-render-icon: cannot render %s at %s pixels\n", args[0],
                         args[2 + i]);
            return 1;
        }
        const QImage image = render(svg, size);
        if (!pixels) {
            if (!image.save(QString::fromLocal8Bit(args[1]), "PNG")) {
                std::fprintf(stderr, "orv-render-icon: cannot write %s\n", args[1]);
                return 1;
            }
            return 0;
        }
        const quint32 side = static_cast<quint32>(size);
        written.append(reinterpret_cast<const char*>(&side), sizeof side);
        for (int y = 0; y < size; ++y)
            written.append(reinterpret_cast<const char*>(image.constScanLine(y)), size * 4);
    }
    QFile out(QString::fromLocal8Bit(args[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(written) != written.size() || !out.flush()) {
        std::fprintf(stderr, "orv-render-icon: cannot write %s\n", args[1]);
        return 1;
    }
    return 0;
}
