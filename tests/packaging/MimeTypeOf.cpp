// mime-type-of FILE...: prints the MIME type Qt's database gives each file name, one a line
// ("-" for none).
// With XDG_DATA_DIRS pointing at an install tree, it shows what a desktop will make of it.
#include <QCoreApplication>
#include <QMimeDatabase>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QMimeDatabase db;
    for (int i = 1; i < argc; ++i) {
        const QString name =
            db.mimeTypeForFile(QString::fromLocal8Bit(argv[i]), QMimeDatabase::MatchExtension)
                .name();
        std::printf("%s\n", name.isEmpty() ? "-" : name.toUtf8().constData());
    }
    return 0;
}
