/*
 * Checks AddToRecentlyUsed, which records an opened file in an XBEL list of recent files. The
 * tests work on lists in a temporary directory: they call the function, read the file back and
 * look at the XML or the raw bytes. Read and Write move bytes, while Bookmarks and OrvalisUse walk
 * the parsed document down to one program's entry. The cases are a list that does not exist yet, a
 * list shared with another program, and content that is not a complete XBEL document.
 */
#include "ui/RecentlyUsed.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace orv::ui {
namespace {

// Both times are given in UTC, so the expected strings in the tests do not depend on the time zone
// of the machine.
const QDateTime kFirst = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);
const QDateTime kLater = QDateTime::fromString(QStringLiteral("2026-03-02T11:30:00Z"), Qt::ISODate);

// A file that cannot be opened gives the same empty array as an empty file. In the tests that
// parse the result, setContent then fails and the ASSERT ends the test.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper only, and needs it to return void; the calling test goes on
// after a failure. The QFile closes at the end of the function, so the bytes are in the file
// before AddToRecentlyUsed reads it.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The <bookmark> elements of a list, as href -> element.
QList<QDomElement> Bookmarks(const QDomDocument& doc) {
    // The elements keep the order of the document, which the tests rely on when they index the
    // list. Only direct children of the root are taken.
    QList<QDomElement> all;
    for (QDomElement b = doc.documentElement().firstChildElement(QStringLiteral("bookmark"));
         !b.isNull(); b = b.nextSiblingElement(QStringLiteral("bookmark")))
        all << b;
    return all;
}

// Finds the application element named Orvalis within a bookmark, or a null element. No level needs
// its own check: firstChildElement on a null element gives null again, so a missing info or
// metadata simply runs through to a null result. The prefixed names match because the documents
// are parsed without namespace processing.
QDomElement OrvalisUse(const QDomElement& bookmark) {
    QDomElement app = bookmark.firstChildElement(QStringLiteral("info"))
                          .firstChildElement(QStringLiteral("metadata"))
                          .firstChildElement(QStringLiteral("bookmark:applications"))
                          .firstChildElement(QStringLiteral("bookmark:application"));
    // Other programs may stand before Orvalis in the list, as gedit does in the second test, so
    // the first application is not enough.
    while (!app.isNull() && app.attribute(QStringLiteral("name")) != QLatin1String("Orvalis"))
        app = app.nextSiblingElement(QStringLiteral("bookmark:application"));
    return app;
}

// Two calls on a list that does not exist: the first has to create it, the second has to add to it
// and keep the first entry.
TEST(RecentlyUsed, AMissingListIsMadeWithTheFilesEntry) {
    QTemporaryDir dir;
    // The share directory does not exist in the new temporary directory either, so the call has to
    // make it as well as the file.
    const QString list = dir.filePath(QStringLiteral("share/recently-used.xbel"));
    // The hex escape ends at the space. A character such as 'c' directly after it would be read as
    // one more hex digit.
    ASSERT_TRUE(AddToRecentlyUsed(list, "/home/ann/caf\xE9 & co.rsk", kFirst));
    ASSERT_TRUE(AddToRecentlyUsed(list, "/home/ann/risks.orv", kFirst));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(Read(list)));
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("xbel"));
    EXPECT_EQ(doc.documentElement().attribute(QStringLiteral("xmlns:bookmark")),
              QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks"));
    const QList<QDomElement> entries = Bookmarks(doc);
    // An ASSERT, because the checks below index entries 0 and 1.
    ASSERT_EQ(entries.size(), 2);
    // The Latin-1 byte is percent-encoded as itself; '&' stays as GLib leaves it.
    EXPECT_EQ(entries[0].attribute(QStringLiteral("href")),
              QStringLiteral("file:///home/ann/caf%E9%20&%20co.rsk"));
    EXPECT_EQ(entries[0].attribute(QStringLiteral("visited")), QStringLiteral("2026-03-01T10:00:00.000Z"));
    struct Expected {
        const char* mimeType;
    };
    // In the order of the two calls above: the .rsk file gets the first type, the .orv file the
    // extended one.
    const Expected expected[] = {{"application/x-orvalis-estimate"},
                                 {"application/x-orvalis-extended-estimate"}};
    for (int i = 0; i < 2; ++i) {
        const QDomElement metadata =
            entries[i].firstChildElement(QStringLiteral("info")).firstChildElement(QStringLiteral("metadata"));
        EXPECT_EQ(metadata.attribute(QStringLiteral("owner")), QStringLiteral("http://freedesktop.org"));
        EXPECT_EQ(metadata.firstChildElement(QStringLiteral("mime:mime-type")).attribute(QStringLiteral("type")),
                  QString::fromLatin1(expected[i].mimeType));
        const QDomElement use = OrvalisUse(entries[i]);
        // The single quotes are part of the stored value.
        EXPECT_EQ(use.attribute(QStringLiteral("exec")), QStringLiteral("'orv %f'"));
        // The count belongs to one file: two calls were made, but each file was opened once, so
        // each entry has 1.
        EXPECT_EQ(use.attribute(QStringLiteral("count")), QStringLiteral("1"));
    }
}

// An existing list must keep what other programs wrote, while the file's own bookmark is updated
// in place and not added a second time.
TEST(RecentlyUsed, OtherProgramsEntriesStayAndTheFilesOwnIsUpdated) {
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("recently-used.xbel"));
    // As GTK writes it: another program's file, and this estimate opened once by a text editor
    // and once by Orvalis (its href encoded differently from Orvalis's own way).
    Write(list, R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/ann/notes.txt" added="2025-01-01T08:00:00.000000Z" modified="2025-01-01T08:00:00.000000Z" visited="2025-01-01T08:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2025-01-01T08:00:00.000000Z" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
  <bookmark href="file:///home/ann/%65stimate.rsk" added="2025-02-01T08:00:00.000000Z" modified="2025-02-01T08:00:00.000000Z" visited="2025-02-01T08:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-orvalis-estimate"/>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2025-02-01T08:00:00.000000Z" count="1"/>
          <bookmark:application name="Orvalis" exec="&apos;orv %f&apos;" modified="2025-02-01T08:00:00.000000Z" count="4"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)");
    // The list has this file as %65stimate.rsk, and %65 is the letter e, so both spell
    // /home/ann/estimate.rsk. Comparing the href texts as they stand would miss the match and
    // append a third bookmark, which the size check below catches.
    ASSERT_TRUE(AddToRecentlyUsed(list, "/home/ann/estimate.rsk", kLater));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(Read(list)));
    const QList<QDomElement> entries = Bookmarks(doc);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].attribute(QStringLiteral("href")), QStringLiteral("file:///home/ann/notes.txt"));
    // The six decimals show that the other entry's time was left as it was; times written by
    // Orvalis have three.
    EXPECT_EQ(entries[0].attribute(QStringLiteral("visited")), QStringLiteral("2025-01-01T08:00:00.000000Z"));
    // The call must not add Orvalis to the bookmark of a file it did not open.
    EXPECT_TRUE(OrvalisUse(entries[0]).isNull());
    const QDomElement gedit = entries[0].firstChildElement(QStringLiteral("info"))
                                  .firstChildElement(QStringLiteral("metadata"))
                                  .firstChildElement(QStringLiteral("bookmark:applications"))
                                  .firstChildElement(QStringLiteral("bookmark:application"));
    // The parser turns the &apos; entities into plain quotes, so the check holds whichever way the
    // saved file writes them.
    EXPECT_EQ(gedit.attribute(QStringLiteral("exec")), QStringLiteral("'gedit %u'"));
    EXPECT_EQ(gedit.attribute(QStringLiteral("count")), QStringLiteral("3"));

    // The time of adding stays at its old value, while visited moves on to kLater.
    EXPECT_EQ(entries[1].attribute(QStringLiteral("added")), QStringLiteral("2025-02-01T08:00:00.000000Z"));
    EXPECT_EQ(entries[1].attribute(QStringLiteral("visited")), QStringLiteral("2026-03-02T11:30:00.000Z"));
    // The stored count was 4 and this call adds one. Had the application element been replaced by
    // a new one, it would be 1.
    EXPECT_EQ(OrvalisUse(entries[1]).attribute(QStringLiteral("count")), QStringLiteral("5"));
    EXPECT_EQ(OrvalisUse(entries[1]).attribute(QStringLiteral("modified")),
              QStringLiteral("2026-03-02T11:30:00.000Z"));
}

// A list that cannot be understood belongs to the user all the same: the call reports failure and
// does not replace it with a new one.
TEST(RecentlyUsed, AListThatIsNotXbelIsLeftAlone) {
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("recently-used.xbel"));
    // Three ways to fail: XML that breaks off, well-formed XML with another root element, and
    // bytes that are no XML at all.
    for (const QByteArray& content :
         {QByteArray("<xbel version=\"1.0\"><bookmark href=\"file:///a\">"), // cut short
          QByteArray("<?xml version=\"1.0\"?><html/>"), QByteArray("\xff\xfe garbage")}) {
        // Write truncates, so each round starts with its own content alone.
        Write(list, content);
        EXPECT_FALSE(AddToRecentlyUsed(list, "/home/ann/estimate.rsk", kFirst));
        // Compares bytes and not parsed XML, so even a rewrite with the same meaning would fail.
        EXPECT_EQ(Read(list), content);
    }
}

} // namespace
} // namespace orv::ui
