/*
 * Converts file names between Qt's text, raw bytes and file: URLs. The functions keep no state;
 * std::string carries the bytes that go to the system, and QString serves for dialogs and display.
 */
#include "LocalFileNames.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace orv::ui {

std::string LocalPathOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString ShownPath(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string AbsoluteLocalPath(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return path;
    std::vector<char> buffer(4096);
    // ERANGE means the folder's name did not fit, so the buffer doubles (4096, 8192, ...); on
    // other errors the path stays relative.
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return path;
        buffer.resize(buffer.size() * 2);
    }
    std::string folder(buffer.data());
    std::string_view rest(path);
    // Drops leading "./" and the slashes after it: ".//a.rsk" in /home becomes "/home/a.rsk". A
    // ".." is kept.
    while (rest.substr(0, 2) == "./") {
        rest.remove_prefix(2);
        while (!rest.empty() && rest.front() == '/')
            rest.remove_prefix(1);
    }
    // Only the root folder already ends in a slash.
    if (folder.back() != '/')
        folder += '/';
    return folder + std::string(rest);
}

std::string LocalFileOfUrl(const QUrl& url) {
    if (!url.isLocalFile())
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        return LocalPathOf(url.toLocalFile()); // a share's name; Qt's own form of it
    // Decoding the encoded form gives the exact bytes: %E9 becomes the single byte E9, even where
    // that is not valid UTF-8.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

QByteArray EncodedFileUrl(std::string_view absolutePath) {
    const QByteArray bytes(absolutePath.data(), static_cast<qsizetype>(absolutePath.size()));
    // The characters GLib leaves as they are in a path, so that GTK programs and Orvalis
    // write one file's address alike.
    return QByteArrayLiteral("file://") + bytes.toPercentEncoding("!$&'()*+,;=:@/");
}

} // namespace orv::ui
