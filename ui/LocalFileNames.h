// File names as the file system has them: bytes. A name need not be valid in the locale's
// encoding (a Latin-1 "café.rsk" under UTF-8), and Qt's QString conversions replace such
// bytes, so a name read from the command line, a drop or the recent-files list is kept as
// its bytes and turned into text only to be shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <string>
#include <string_view>

namespace orv::ui {

// The bytes of a name the user chose in a dialog (which only deals in text).
std::string LocalPathOf(const QString& path);
// The name for the user's eyes; bytes the locale cannot show come out as U+FFFD.
QString ShownPath(std::string_view path);
// `path` made absolute against the current folder, its bytes kept.
std::string AbsoluteLocalPath(const std::string& path);
// The local file a file: URL names, its percent-encoded bytes decoded as bytes; empty for a
// URL that names no local file.
std::string LocalFileOfUrl(const QUrl& url);
// Whether `path` names a regular file (after symbolic links).
bool IsRegularFile(const std::string& path);
// The file: URL of an absolute local path, its bytes percent-encoded as GLib encodes them
// (the unreserved characters and "!$&'()*+,;=:@/" stay as they are).
QByteArray EncodedFileUrl(std::string_view absolutePath);

} // namespace orv::ui
