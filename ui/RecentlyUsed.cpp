/*
 * Adds one file to the desktop's shared list by reading the list as an XML tree, changing one
 * entry in it and writing the whole tree back. AddToRecentlyUsed finds or makes the file's
 * bookmark, then goes down through info, metadata and applications, making what is missing on the
 * way. Elements it does not touch stay in the tree and are written out with it. Nothing is written
 * until the old list has been parsed as XBEL or found to be absent.
 */
#include "RecentlyUsed.h"

#include "LocalFileNames.h"

#include "core/FileAccess.h"
#include "distributions/EstimateJson.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orv::ui {

namespace {

// 16 * 1,048,576 = 16,777,216 bytes, the size limit handed to ReadWholeFile. When the read of an
// existing list fails, the list is left as it is.
constexpr std::size_t kLargestList = 16u << 20;

// The time format of the bookmark files GTK writes: ISO 8601 in UTC.
QString XbelTime(const QDateTime& when) {
    return when.toUTC().toString(Qt::ISODateWithMs);
}

QDomElement ChildNamed(const QDomElement& parent, const QString& name) {
    return parent.firstChildElement(name);
}

QDomElement ChildMade(QDomDocument& doc, QDomElement parent, const QString& name) {
    // A QDomElement is a handle to a node it shares with the document, so what a caller sets on
    // the result lands in doc. Where several children have the name, the first is used.
    QDomElement e = ChildNamed(parent, name);
    if (e.isNull())
        e = parent.appendChild(doc.createElement(name)).toElement();
    return e;
}

QString MimeTypeOf(const std::string& path) {
    return IsExtendedEstimatePath(path) ? QStringLiteral("application/x-orvalis-extended-estimate")
                                        : QStringLiteral("application/x-orvalis-estimate");
}

} // namespace

QString RecentlyUsedListPath() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // With no data folder the path is empty, which RecentFiles takes to mean that there is no
    // shared list.
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("recently-used.xbel"));
}

bool AddToRecentlyUsed(const QString& listPath, const std::string& absolutePath,
                       const QDateTime& when) {
    const std::string list = LocalPathOf(listPath);
    QDomDocument doc;
    std::string text;
    const FileError read = ReadWholeFile(list, text, kLargestList);
    if (read == FileError::None) {
        // Parsed without namespace handling, so a prefixed name such as mime:mime-type is one
        // plain tag name, which is how the searches below compare it.
        if (!doc.setContent(QByteArray(text.data(), static_cast<qsizetype>(text.size()))) ||
            doc.documentElement().tagName() != QLatin1String("xbel"))
            return false;
    } else if (QFileInfo::exists(listPath) || QFileInfo(listPath).isSymLink()) {
        // exists() follows links and is false for a link whose target is gone, hence the extra
        // isSymLink test: such a link counts as there.
        return false; // there, but not for us to read: not for us to replace either
    } else {
        doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        QDomElement root = doc.createElement(QStringLiteral("xbel"));
        root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        // The prefixes bookmark: and mime: are used in the elements made below, so a new root has
        // to declare them for readers that resolve namespaces.
        root.setAttribute(QStringLiteral("xmlns:bookmark"),
                          QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks"));
        root.setAttribute(QStringLiteral("xmlns:mime"),
                          QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
        doc.appendChild(root);
    }
    QDomElement root = doc.documentElement();
    const QString now = XbelTime(when);

    // The file's entry: the bookmark whose href names the same bytes, however it was encoded.
    QDomElement bookmark;
    for (QDomElement b = root.firstChildElement(QStringLiteral("bookmark")); !b.isNull();
         b = b.nextSiblingElement(QStringLiteral("bookmark")))
        if (LocalFileOfUrl(QUrl::fromEncoded(b.attribute(QStringLiteral("href")).toUtf8())) ==
            absolutePath) {
            bookmark = b;
            break;
        }
    if (bookmark.isNull()) {
        bookmark = root.appendChild(doc.createElement(QStringLiteral("bookmark"))).toElement();
        bookmark.setAttribute(QStringLiteral("href"),
                              QString::fromLatin1(EncodedFileUrl(absolutePath)));
        // Set only when the entry is made, while modified and visited are renewed on every call.
        bookmark.setAttribute(QStringLiteral("added"), now);
    }
    bookmark.setAttribute(QStringLiteral("modified"), now);
    bookmark.setAttribute(QStringLiteral("visited"), now);

    QDomElement info = ChildMade(doc, bookmark, QStringLiteral("info"));
    QDomElement metadata;
    // An info element may hold metadata of several owners; only the freedesktop.org block is used,
    // the last one if there are more.
    for (QDomElement m = info.firstChildElement(QStringLiteral("metadata")); !m.isNull();
         m = m.nextSiblingElement(QStringLiteral("metadata")))
        if (m.attribute(QStringLiteral("owner")) == QLatin1String("http://freedesktop.org"))
            metadata = m;
    if (metadata.isNull()) {
        metadata = info.appendChild(doc.createElement(QStringLiteral("metadata"))).toElement();
        metadata.setAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    }
    ChildMade(doc, metadata, QStringLiteral("mime:mime-type"))
        .setAttribute(QStringLiteral("type"), MimeTypeOf(absolutePath));
    QDomElement apps = ChildMade(doc, metadata, QStringLiteral("bookmark:applications"));
    QDomElement app;
    // Each program that used the file has its own element here, so the counts of the others stay
    // untouched.
    for (QDomElement a = apps.firstChildElement(QStringLiteral("bookmark:application"));
         !a.isNull(); a = a.nextSiblingElement(QStringLiteral("bookmark:application")))
        if (a.attribute(QStringLiteral("name")) == QLatin1String("Orvalis"))
            app = a;
    if (app.isNull()) {
        app = apps.appendChild(doc.createElement(QStringLiteral("bookmark:application"))).toElement();
        app.setAttribute(QStringLiteral("name"), QStringLiteral("Orvalis"));
        app.setAttribute(QStringLiteral("exec"), QStringLiteral("'orv %f'"));
    }
    app.setAttribute(QStringLiteral("modified"), now);
    // A missing or unreadable count reads as 0: a new element gets 1, and one that says 4 gets 5.
    app.setAttribute(QStringLiteral("count"), app.attribute(QStringLiteral("count")).toInt() + 1);

    // The folder may not exist yet when the list is made for the first time.
    QDir().mkpath(QFileInfo(listPath).absolutePath());
    const QByteArray xml = doc.toByteArray(2);
    return WriteWholeFile(list, std::string_view(xml.constData(), static_cast<std::size_t>(xml.size()))) ==
           FileError::None;
}

} // namespace orv::ui
