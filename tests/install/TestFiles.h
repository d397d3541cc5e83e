// Small file helpers for the installer tests.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <ostream>
#include <stdexcept>
#include <vector>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A second process that keeps a symbolic link to `target` under each of
// `links`: they are planted before it starts, and it re-creates each one
// at once whenever it is removed, until this object goes.
class LinkPlanter {
public:
    LinkPlanter(const QString& target, const QStringList& links) {
        target_ = target.toLocal8Bit();
        for (const QString& l : links)
            links_.push_back(l.toLocal8Bit());
        // A link that is there already is no failure: the planter races the code under test.
        for (const QByteArray& l : links_)
            [[maybe_unused]] const int planted = ::symlink(target_.constData(), l.constData());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            while (true)
                for (const QByteArray& l : links_)
                    [[maybe_unused]] const int planted = ::symlink(target_.constData(), l.constData());
        }
    }
    ~LinkPlanter() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LinkPlanter(const LinkPlanter&) = delete;
    LinkPlanter& operator=(const LinkPlanter&) = delete;

private:
    QByteArray target_;
    std::vector<QByteArray> links_;
    pid_t pid_ = -1;
};

// The permission bits of a file (not of what a link names).
inline unsigned ModeOf(const QString& path) {
    struct stat st {};
    if (::lstat(path.toLocal8Bit().constData(), &st) != 0)
        return 0xFFFF;
    return st.st_mode & 07777;
}

// Readable test failures for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
