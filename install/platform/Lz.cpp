/*
 * Expands or plainly copies one file and works out the name it should carry afterwards. The name
 * functions and the copy all decide by the eight signature bytes at the start of the file, not by
 * a trailing '_' in its name. ExpansionOf reads the header once for both name functions, which
 * then apply one rule to a byte string or to a QString. LzCopy builds its result in a temporary
 * file, checks it, sets permissions and times on it and renames it last, so a failure before the
 * rename leaves the destination as it was.
 */
#include "Lz.h"

#include "core/Text.h"

#include <QFile>
#include <QFileInfo>

#include <mspack.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace orv::install {

namespace {

// Owns the libmspack decompressor, so that the early returns below release it too. Creation can
// fail and leave `d` null; test it before use.
struct SzddDecompressor {
    msszdd_decompressor* d = mspack_create_szdd_decompressor(nullptr);
    ~SzddDecompressor() {
        if (d)
            mspack_destroy_szdd_decompressor(d);
    }
};

// False also for a file that cannot be opened or is shorter than eight bytes, so a caller that
// must tell these from a plain file has to check for itself.
bool IsSzdd(const QString& hostPath) {
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(8);
    return head == QByteArray("SZDD\x88\xf0\x27\x33", 8);
}

} // namespace

namespace {

// What the name rule needs of a file: none when it cannot be read, else
// whether it is compressed and the last character its header stores.
struct Expansion {
    bool Compressed = false;
    char Missing = 0;
};

std::optional<Expansion> ExpansionOf(const QString& hostPath) {
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // This open only proves the file readable. Without it an unreadable file would pass for an
    // uncompressed one, as IsSzdd answers false for both.
    f.close();
    if (!IsSzdd(hostPath))
        return Expansion{};
    SzddDecompressor szdd;
    if (!szdd.d)
        return std::nullopt;
    const QByteArray local = hostPath.toLocal8Bit();
    msszddd_header* header = szdd.d->open(szdd.d, const_cast<char*>(local.constData()));
    if (!header)
        return std::nullopt;
    // The character is copied out before close() frees the header.
    const Expansion e{true, header->missing_char};
    szdd.d->close(szdd.d, header);
    return e;
}

} // namespace

std::optional<std::string> GetExpandedName(const QString& hostPath, const std::string& name) {
    const auto e = ExpansionOf(hostPath);
    if (!e)
        return std::nullopt;
    std::string expanded = name;
    // "SETUP.EX_" with a stored 'E' becomes "SETUP.EXE"; with nothing stored it becomes
    // "SETUP.EX".
    if (e->Compressed && !expanded.empty() && expanded.back() == '_') {
        if (e->Missing == 0)
            expanded.pop_back();
        else
            expanded.back() = e->Missing;
    }
    return expanded;
}

std::optional<QString> GetExpandedHostName(const QString& hostPath, const QString& name) {
    const auto e = ExpansionOf(hostPath);
    if (!e)
        return std::nullopt;
    QString expanded = name;
    if (e->Compressed && expanded.endsWith('_')) {
        expanded.chop(1);
        // The header holds a single Windows-1252 byte, so it is converted before it joins a
        // Unicode name.
        if (e->Missing != 0)
            expanded += QString::fromStdString(Cp1252ToUtf8(std::string(1, e->Missing)));
    }
    return expanded;
}

std::int64_t LzCopy(const QString& source, const QString& destination) {
    // A read-only file cannot be opened for writing: it stays as it is.
    struct stat existing {};
    // The final rename() needs write permission on the directory only and would replace a
    // read-only file, hence this explicit test.
    if (::stat(destination.toLocal8Bit().constData(), &existing) == 0 &&
        !(existing.st_mode & S_IWUSR))
        return -1;
    struct stat from {};
    if (::stat(source.toLocal8Bit().constData(), &from) != 0)
        return -1;
    // Being in the destination's directory keeps both names on one file system, which rename()
    // requires.
    const QString temporary = destination + ".quillset-part";
    QFile::remove(temporary);
    std::int64_t written = -1;
    if (IsSzdd(source)) {
        SzddDecompressor szdd;
        if (!szdd.d)
            return -1;
        const QByteArray in = source.toLocal8Bit();
        const QByteArray out = temporary.toLocal8Bit();
        msszddd_header* header = szdd.d->open(szdd.d, const_cast<char*>(in.constData()));
        if (!header)
            return -1;
        // Read before close(), which frees the header.
        const auto expected = static_cast<std::int64_t>(header->length);
        const int rc = szdd.d->extract(szdd.d, header, const_cast<char*>(out.constData()));
        szdd.d->close(szdd.d, header);
        const std::int64_t size = QFileInfo(temporary).size();
        if (rc == MSPACK_ERR_OK && QFileInfo::exists(temporary) && size == expected)
            written = size;
    } else {
        QFile in(source);
        QFile out(temporary);
        // If either file fails to open, `written` stays -1 and the common failure path below
        // cleans up.
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
            written = 0;
            QByteArray buffer;
            while (!in.atEnd()) {
                buffer = in.read(64 * 1024);
                if (buffer.isEmpty() && in.error() != QFile::NoError) {
                    written = -1;
                    break;
                }
                if (out.write(buffer) != buffer.size()) {
                    written = -1;
                    break;
                }
                written += buffer.size();
            }
            // Buffered data may fail to reach the disk only here, after the writes themselves
            // succeeded.
            if (!out.flush())
                written = -1;
            out.close();
        }
    }
    if (written < 0) {
        QFile::remove(temporary);
        return -1;
    }
    // Owner read and write are added to the source's bits: a 0444 source gives a 0644 copy, which
    // a later LzCopy can replace.
    QFile::setPermissions(temporary,
                          QFile::permissions(source) | QFile::WriteOwner | QFile::ReadOwner);
    // The installed file carries the source's date, so that a second
    // installation from the same disks sees the same file, not a newer one.
    const struct timespec times[2] = {{0, UTIME_NOW}, from.st_mtim};
    ::utimensat(AT_FDCWD, temporary.toLocal8Bit().constData(), times, 0);
    if (std::rename(temporary.toLocal8Bit().constData(), destination.toLocal8Bit().constData()) !=
        0) {
        QFile::remove(temporary);
        return -1;
    }
    return written;
}

} // namespace orv::install
