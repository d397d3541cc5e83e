// Small file helpers for the installer tests.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(bytes);
}

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Compresses `path` with the independent MS-DOS COMPRESS clone; returns the
// name of the compressed file (the name with '_' appended).
inline QString Mscompress(const QString& path) {
    QProcess p;
    p.start("mscompress", {path});
    p.waitForFinished(10000);
    return path + "_";
}

// Stores `c` as the expanded name's last character of an SZDD file.
inline void PatchMissingChar(const QString& path, char c) {
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.seek(9);
    f.write(&c, 1);
}

// Text with some repetition so that compression has work to do.
inline QByteArray SampleBytes(int size, int seed) {
    QByteArray b;
    b.reserve(size);
    for (int i = 0; i < size; ++i)
        b.append(
            static_cast<char>((i % 7 == 0) ? ((i * seed) & 0xFF) : ('a' + (i / 13 + seed) % 26)));
    return b;
}
