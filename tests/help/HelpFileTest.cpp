/*
 * Tests the help file format on data encoded and decoded in memory, on files written to a
 * temporary directory and on the two help files made by the build. SmallFile supplies known good
 * data, and EncodeHelpFile turns it into bytes that the tests cut, change or extend before
 * DecodeHelpFile sees them. Damage to such bytes shows in the header or the checksum, so tests of
 * the table itself build their bytes with RawFile, which computes a matching checksum for whatever
 * it is given. The last tests load the built files through LoadHelpFile and look at their
 * contexts, links and keywords.
 */
#include "help/HelpFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

using namespace orv::help;

namespace {

// Sample data with a topic that has two contexts, one with empty html and no context, and a nested
// contents entry. It has letters outside ASCII because their UTF-8 length differs from their
// QString length: the euro sign is one QChar but three bytes. The keywords stand in an order that
// ignores case, where a plain byte order would put Beta first. Other tests rely on these positions
// and ids.
HelpFileData SmallFile() {
    HelpFileData d;
    d.title = QStringLiteral("Test Help");
    d.homeTopic = QStringLiteral("home");
    d.indexTopic = QStringLiteral("idx");
    d.topics = {
        {QStringLiteral("home"),
         QStringLiteral("Home"),
         QStringLiteral("<p>Start <a href=\"two.html\">two</a></p>"),
         {10}},
        {QStringLiteral("two"),
         QStringLiteral("Second – Ünïcode"),
         QStringLiteral("<p>Zwei €</p>"),
         {20, 21}},
        {QStringLiteral("idx"), QStringLiteral("Index"), QString(), {}},
    };
    ContentsNode book{QStringLiteral("Book"), QString(), {}};
    book.children.push_back({QStringLiteral("Second"), QStringLiteral("two"), {}});
    d.contents = {{QStringLiteral("Home"), QStringLiteral("home"), {}}, book};
    d.keywords = {
        {QStringLiteral("alpha"), {QStringLiteral("home")}},
        {QStringLiteral("Beta"), {QStringLiteral("two"), QStringLiteral("home")}},
        {QStringLiteral("gamma beta"), {QStringLiteral("two")}},
    };
    // Checked at the source, so that a mistake in the sample shows up here and not as a puzzling
    // decode failure in some other test.
    EXPECT_EQ(d.Validate(), QString());
    return d;
}

// A file built by hand from a table and a payload, with a correct checksum,
// so that the reader's checks behind the checksum are reached.
QByteArray RawFile(const QByteArray& table, const QByteArray& payload, quint16 version = 1) {
    QByteArray body = table + payload;
    // The explicit length of 8 leaves out the terminating zero of the literal. The header takes 24
    // bytes in all: 8 of signature, 2 of version, 2 reserved, then 4 each for table size, payload
    // size and checksum. Tests that patch or skip header bytes depend on these offsets.
    QByteArray out("ORVHELP\x1a", 8);
    // Numbers are written low byte first, whatever the byte order of the machine: version 1
    // becomes the bytes 01 00.
    auto u16 = [&](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    u16(version);
    u16(0);
    u32(quint32(table.size()));
    u32(quint32(payload.size()));
    // The checksum covers the table and the payload but not the header, so a changed header field
    // has to be caught by a check of its own.
    u32(Crc32(body.constData(), body.size()));
    return out + body;
}

// Returns an empty string for accepted bytes and the reason for rejected ones. On the way it holds
// the decoder to its contract: a reason is given exactly when decoding fails.
QString Decode(const QByteArray& bytes) {
    HelpFileData d;
    QString reason;
    const bool ok = DecodeHelpFile(bytes, d, reason);
    EXPECT_EQ(ok, reason.isEmpty());
    return ok ? QString() : reason;
}

QString BinFile(const char* name) {
    return QDir(QStringLiteral(ORV_HELP_DIR)).filePath(QString::fromLatin1(name));
}

// Visits a node before its children and goes down to any depth by calling itself; an empty list
// ends the descent.
void ForEachNode(const std::vector<ContentsNode>& nodes,
                 const std::function<void(const ContentsNode&)>& f) {
    for (const ContentsNode& n : nodes) {
        f(n);
        ForEachNode(n.children, f);
    }
}

} // namespace

TEST(HelpFile, RoundTripKeepsEverything) {
    const HelpFileData in = SmallFile();
    HelpFileData out;
    QString reason;
    ASSERT_TRUE(DecodeHelpFile(EncodeHelpFile(in), out, reason)) << reason.toStdString();
    EXPECT_EQ(out.title, in.title);
    EXPECT_EQ(out.homeTopic, QStringLiteral("home"));
    EXPECT_EQ(out.indexTopic, QStringLiteral("idx"));
    // Sizes are asserted before elements are read, because indexing past the end of a vector is
    // undefined and could end the whole run.
    ASSERT_EQ(out.topics.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(out.topics[i].id, in.topics[i].id);
        EXPECT_EQ(out.topics[i].title, in.topics[i].title);
        EXPECT_EQ(out.topics[i].html, in.topics[i].html);
        EXPECT_EQ(out.topics[i].contexts, in.topics[i].contexts);
    }
    ASSERT_EQ(out.contents.size(), 2u);
    ASSERT_EQ(out.contents[1].children.size(), 1u);
    EXPECT_EQ(out.contents[1].children[0].topic, QStringLiteral("two"));
    ASSERT_EQ(out.keywords.size(), 3u);
    EXPECT_EQ(out.keywords[1].topics, (QStringList{QStringLiteral("two"), QStringLiteral("home")}));
}

TEST(HelpFile, ContextLookup) {
    HelpFileData d;
    QString reason;
    ASSERT_TRUE(DecodeHelpFile(EncodeHelpFile(SmallFile()), d, reason));
    // Contexts 20 and 21 lead to the same topic. The unmapped numbers include 0, a negative one
    // and a gap right after 10, so a lookup that fell back to the nearest topic would fail.
    const struct {
        int context;
        const char* topic; // nullptr: not mapped
    } cases[] = {{10, "home"},  {20, "two"},   {21, "two"},      {0, nullptr},
                 {11, nullptr}, {-1, nullptr}, {999999, nullptr}};
    for (const auto& c : cases) {
        const HelpTopic* t = d.TopicForContext(c.context);
        if (c.topic) {
            ASSERT_NE(t, nullptr) << c.context;
            EXPECT_EQ(t->id, QString::fromLatin1(c.topic)) << c.context;
        } else {
            EXPECT_EQ(t, nullptr) << c.context;
        }
    }
}

TEST(HelpFile, KeywordSearchIsCaseInsensitiveAndPrefersPrefixes) {
    const HelpFileData d = SmallFile();
    // Results are positions in d.keywords, in ascending order. An empty query matches the whole
    // list, and blanks around a query are ignored, so "  alp " still finds alpha.
    EXPECT_EQ(d.MatchKeywords(QString()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(d.MatchKeywords(QStringLiteral("BETA")), (std::vector<int>{1, 2}));
    EXPECT_EQ(d.MatchKeywords(QStringLiteral("  alp ")), (std::vector<int>{0}));
    EXPECT_TRUE(d.MatchKeywords(QStringLiteral("delta")).empty());
    // "gamma beta" contains "beta" but "Beta" begins with it.
    EXPECT_EQ(d.BestKeyword(QStringLiteral("beta")), 1);
    // With no keyword that begins with the query, one that merely contains it is taken: "amma"
    // occurs only inside "gamma beta", at position 2. No match at all gives -1.
    EXPECT_EQ(d.BestKeyword(QStringLiteral("amma")), 2);
    EXPECT_EQ(d.BestKeyword(QStringLiteral("zzz")), -1);
}

TEST(HelpFile, RejectsWrongHeaders) {
    const QByteArray good = EncodeHelpFile(SmallFile());
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    QByteArray version2 = good;
    // Byte 8 is the low byte of the version, so the file claims version 2. Byte 11, changed below,
    // is the high byte of the reserved field, which must be zero.
    version2[8] = 2;
    QByteArray reserved = good;
    reserved[11] = 1;
    QByteArray trailing = good + QByteArray(1, '\0');
    // A short file counts as truncated only while its bytes agree with the signature, as "ORVH"
    // does. The html text is also shorter than a header, at 23 bytes, but its wrong beginning
    // decides the message. Cutting the good file to 23 bytes leaves it one short of a full header.
    const struct {
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {QByteArray(), "the file is empty"},
        {QByteArray("ORVH"), "the file is truncated"},
        {good.left(23), "the file is truncated"},
        {QByteArray("MZ\x90\x00 plain executable"), "this is not a help file of this program"},
        {QByteArray("<html>not packed</html>"), "this is not a help file of this program"},
        {wrongMagic, "this is not a help file of this program"},
        {version2, "the file has format version 2, this program reads version 1"},
        {reserved, "the file is damaged (bad header)"},
        {trailing, "the file is damaged (unexpected data at its end)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.bytes), QString::fromLatin1(c.reason))
            << c.bytes.left(16).toHex().data();
}

TEST(HelpFile, EveryTruncationIsRejected) {
    const QByteArray good = EncodeHelpFile(SmallFile());
    // The loop stops one byte before the full size, since the whole file is the one length that
    // must be accepted.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_FALSE(Decode(good.left(n)).isEmpty()) << n;
}

TEST(HelpFile, EveryChangedByteIsRejected) {
    const QByteArray good = EncodeHelpFile(SmallFile());
    for (qsizetype i = 0; i < good.size(); ++i) {
        QByteArray bad = good;
        // Flipping one bit guarantees that the byte really differs. In ASCII this bit turns a
        // letter from small to capital or back, so many of the changed tables are still
        // well-formed JSON, and the checksum has to notice.
        bad[i] = char(bad[i] ^ 0x20);
        EXPECT_FALSE(Decode(bad).isEmpty()) << "byte " << i;
    }
}

TEST(HelpFile, RejectsBadTablesBehindAValidChecksum) {
    const QByteArray payload("<p>one</p><p>two</p>"); // 20 bytes
    // The first argument fills the topics list. The second is appended after the last member of
    // the root object, so it must start with a comma, as the index case does.
    auto table = [](const QString& topics, const QString& rest = QString()) {
        return QStringLiteral(
                   R"({"title":"T","home":"a","topics":[%1],"contents":[],"keywords":[]%2})")
            .arg(topics, rest)
            .toUtf8();
    };
    const QString a = QStringLiteral(R"({"id":"a","title":"A","offset":0,"length":10})");
    // The good case, so that each bad one differs from it in one point only.
    EXPECT_EQ(Decode(RawFile(table(a), payload)), QString());

    // The limits follow from the 20 payload bytes: offset 15 with length 10 would end at 25, and
    // offset 21 is already outside even with length 0. 4294967295 is the largest unsigned 32-bit
    // number, so a signed 32-bit length could not hold it.
    const struct {
        QByteArray table;
        const char* why;
    } cases[] = {
        {table(QStringLiteral(R"({"id":"a","title":"A","offset":15,"length":10})")),
         "topic lies outside the file"},
        {table(QStringLiteral(R"({"id":"a","title":"A","offset":21,"length":0})")),
         "offset beyond the payload"},
        {table(QStringLiteral(R"({"id":"a","title":"A","offset":-1,"length":5})")),
         "negative offset"},
        {table(QStringLiteral(R"({"id":"a","title":"A","offset":0,"length":4294967295})")),
         "huge length"},
        {table(QStringLiteral(R"({"id":"a","title":"A","offset":0.5,"length":5})")),
         "fractional offset"},
        {table(QStringLiteral(R"({"id":"a","title":"A","offset":"0","length":5})")),
         "offset as text"},
        {table(QStringLiteral(R"({"id":"a","title":"A","length":5})")), "offset missing"},
        {table(QStringLiteral(R"({"id":"a","title":7,"offset":0,"length":5})")),
         "title not a text"},
        {table(a + QStringLiteral(R"(,{"id":"a","title":"B","offset":0,"length":5})")),
         "duplicate id"},
        {table(QStringLiteral(R"({"id":"a","title":"A","offset":0,"length":5,"contexts":[1]},)"
                              R"({"id":"b","title":"B","offset":5,"length":5,"contexts":[1]})")),
         "context given twice"},
        {table(QStringLiteral(R"({"id":"a","title":"A","offset":0,"length":5,"contexts":[-3]})")),
         "negative context"},
        {table(QStringLiteral(R"({"id":"a","title":"A","offset":0,"length":5,"contexts":[1e12]})")),
         "context too large"},
        {table(QStringLiteral(R"({"id":"b","title":"B","offset":0,"length":5})")),
         "home topic missing"},
        {table(a, QStringLiteral(R"(,"index":"zz")")), "index topic missing"},
        {QStringLiteral(
             R"({"title":"T","home":"a","topics":[%1],"contents":[],"keywords":[{"keyword":"k","topics":["zz"]}]})")
             .arg(a)
             .toUtf8(),
         "keyword names an unknown topic"},
        {QStringLiteral(
             R"({"title":"T","home":"a","topics":[%1],"contents":[],"keywords":[{"keyword":"k","topics":[]}]})")
             .arg(a)
             .toUtf8(),
         "keyword without topics"},
        {QStringLiteral(R"({"title":"T","home":"a","topics":[%1],"contents":[],"keywords":[)"
                        R"({"keyword":"b","topics":["a"]},{"keyword":"a","topics":["a"]}]})")
             .arg(a)
             .toUtf8(),
         "keywords out of order"},
        {QStringLiteral(
             R"({"title":"T","home":"a","topics":[%1],"contents":[{"title":"x","topic":"zz"}],"keywords":[]})")
             .arg(a)
             .toUtf8(),
         "contents names an unknown topic"},
        {QStringLiteral(R"({"title":"T","home":"a","topics":{},"contents":[],"keywords":[]})")
             .toUtf8(),
         "topics not a list"},
        {QByteArray(R"({"title":"T","home":"a","topics":[)"), "unreadable JSON"},
        {QByteArray("[1,2,3]"), "table not an object"},
    };
    // Only the common beginning of the message is compared, so the detail after it may be reworded
    // freely. The text in why serves just to name the case when it fails.
    for (const auto& c : cases) {
        const QString reason = Decode(RawFile(c.table, payload));
        EXPECT_TRUE(reason.startsWith(QStringLiteral("the file is damaged")))
            << c.why << ": " << reason.toStdString();
    }
}

TEST(HelpFile, RejectsInvalidTextAndDeepContents) {
    const QString a = QStringLiteral(R"({"id":"a","title":"A","offset":0,"length":4})");
    const QByteArray table =
        QStringLiteral(R"({"title":"T","home":"a","topics":[%1],"contents":[],"keywords":[]})")
            .arg(a)
            .toUtf8();
    // The topic covers exactly these four bytes, which are not valid UTF-8. The table is in order,
    // so the text is what must be refused.
    EXPECT_FALSE(Decode(RawFile(table, QByteArray("\xff\xfe\x80\x80"))).isEmpty());

    // A contents tree nested deeper than the reader allows.
    QString nested = QStringLiteral(R"({"title":"leaf","topic":"a"})");
    // The leaf and its wrappers make kMaxContentsDepth + 3 levels, which is past the limit whether
    // the reader counts the top level as 0 or 1.
    for (int i = 0; i < kMaxContentsDepth + 2; ++i)
        nested = QStringLiteral(R"({"title":"b","children":[%1]})").arg(nested);
    const QByteArray deep =
        QStringLiteral(R"({"title":"T","home":"a","topics":[%1],"contents":[%2],"keywords":[]})")
            .arg(a, nested)
            .toUtf8();
    EXPECT_FALSE(Decode(RawFile(deep, QByteArray("<p/>x"))).isEmpty());
}

// Random changes to the table behind a recomputed checksum: whatever the reader
// accepts must be a sound structure whose topics all lie inside the payload.
TEST(HelpFile, MutatedTablesAreRejectedOrSound) {
    const QByteArray good = EncodeHelpFile(SmallFile());
    // Takes the low two bytes of the table size at offset 12, which is enough while the sample
    // table stays below 65536 bytes. The casts to quint8 matter because a plain char may be
    // signed, and a byte above 127 would then turn negative.
    const qsizetype tableLen = qsizetype(quint8(good[12]) | (quint8(good[13]) << 8));
    const QByteArray table = good.mid(24, tableLen);
    const QByteArray payload = good.mid(24 + tableLen);
    // Mostly JSON punctuation and digits, so that edits strike the structure and the numbers more
    // often than random bytes would. The draw below uses sizeof minus 1 to leave out the
    // terminating zero.
    const char alphabet[] = "{}[]\":,0123456789-.e aAzZ";
    // A fixed seed gives the same 3000 tables on each run, so a failure can be repeated. The
    // multiplication is meant to wrap, which is well defined for an unsigned type.
    quint32 seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray t = table;
        // One to three edits, each replacing, inserting or removing one byte. A replacement may
        // happen to write the byte that was already there and leave the table as it was.
        const int edits = 1 + int(next() % 3);
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = qsizetype(next() % quint32(t.size()));
            const char c = alphabet[next() % (sizeof alphabet - 1)];
            switch (next() % 3) {
            case 0:
                t[at] = c;
                break;
            case 1:
                t.insert(at, c);
                break;
            default:
                t.remove(at, 1);
                break;
            }
        }
        HelpFileData d;
        QString reason;
        if (!DecodeHelpFile(RawFile(t, payload), d, reason)) {
            EXPECT_FALSE(reason.isEmpty());
            continue;
        }
        ++accepted;
        // The decoder's own verdict is not enough: the result is validated again, and the html of
        // each topic must be found in the untouched payload. An empty html, like that of idx, is
        // found in any payload.
        EXPECT_EQ(d.Validate(), QString()) << t.toStdString();
        for (const HelpTopic& topic : d.topics)
            EXPECT_TRUE(payload.contains(topic.html.toUtf8())) << t.toStdString();
    }
    // Some changes (inside a title, say) leave a sound file; most do not.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 3000);
}

TEST(HelpFile, LoadGivesAUserFacingSentence) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HelpFileData d;
    QString error;
    EXPECT_FALSE(LoadHelpFile(dir.filePath(QStringLiteral("ORVHELP.HLP")), d, error));
    EXPECT_EQ(error, QStringLiteral("Cannot open the help file ORVHELP.HLP: file not found"));

    EXPECT_FALSE(LoadHelpFile(dir.path(), d, error));
    EXPECT_TRUE(error.endsWith(QStringLiteral(": it is a directory, not a file")))
        << error.toStdString();

    // A FIFO in the file's place is refused at once, not waited on.
    const QString fifo = dir.filePath(QStringLiteral("FIFO.HLP"));
    // Opening a FIFO for reading normally blocks until a writer comes, and this test has none, so
    // a loader that opened it in the usual way would hang here.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0666), 0);
    EXPECT_FALSE(LoadHelpFile(fifo, d, error));
    EXPECT_EQ(error, QStringLiteral("Cannot open the help file FIFO.HLP: it is not a regular file "
                                    "(a device, pipe or socket)"));

    const QString damaged = dir.filePath(QStringLiteral("QUILLSET.HLP"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 100 bytes hold the full header but not the table and payload sizes it announces, so the
    // loader must find the shortage by comparing sizes. The file is closed before loading so that
    // these bytes are really written.
    f.write(EncodeHelpFile(SmallFile()).left(100));
    f.close();
    EXPECT_FALSE(LoadHelpFile(damaged, d, error));
    EXPECT_EQ(error,
              QStringLiteral("Cannot open the help file QUILLSET.HLP: the file is truncated"));
    // A failed load must not hand back topics from the part it could read.
    EXPECT_TRUE(d.topics.empty());
}

// The files the build made from the sources in help/.
class BuiltHelpFile : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltHelpFile, IsSoundAndEveryTopicIsReachable) {
    HelpFileData d;
    QString error;
    ASSERT_TRUE(LoadHelpFile(BinFile(GetParam()), d, error)) << error.toStdString();
    // Collects the topic ids named by the contents tree and by the keywords. A contents entry
    // without a topic is only a heading and is left out.
    QSet<QString> inContents, byKeyword;
    ForEachNode(d.contents, [&](const ContentsNode& n) {
        if (!n.topic.isEmpty())
            inContents.insert(n.topic);
    });
    for (const KeywordEntry& k : d.keywords)
        for (const QString& id : k.topics)
            byKeyword.insert(id);
    // Captures the link target up to a # or the closing quote: more.html#x gives more.html, while
    // #top gives an empty text. The empty one points into the same page and is skipped below.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)"));
    for (const HelpTopic& t : d.topics) {
        EXPECT_TRUE(inContents.contains(t.id)) << t.id.toStdString();
        EXPECT_TRUE(byKeyword.contains(t.id)) << t.id.toStdString();
        EXPECT_GT(t.html.size(), 200) << t.id.toStdString() << " has almost no text";
        for (auto it = href.globalMatch(t.html); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (target.isEmpty())
                continue;
            // The ending is tested first, because chopped(5) needs at least five characters. What
            // is left without .html must be the id of a topic in the same file.
            EXPECT_TRUE(target.endsWith(QStringLiteral(".html")) && d.Topic(target.chopped(5)))
                << t.id.toStdString() << " links to " << target.toStdString();
        }
    }
}

// The instances are registered under Files/BuiltHelpFile, so the plain tests that follow can use
// the name BuiltHelpFile for a suite of their own.
INSTANTIATE_TEST_SUITE_P(Files, BuiltHelpFile, ::testing::Values("ORVHELP.HLP", "QUILLSET.HLP"));

TEST(BuiltHelpFile, EveryContextOfTheMainProgramHasItsTopic) {
    HelpFileData d;
    QString error;
    ASSERT_TRUE(LoadHelpFile(BinFile("ORVHELP.HLP"), d, error)) << error.toStdString();
    EXPECT_EQ(d.title, QStringLiteral("Orvalis Help"));
    // Context numbers are what the program passes to ask for help, so each must keep leading to
    // the right page. Several numbers may share one: 240 and 340 both open The About Box.
    const struct {
        int context;
        const char* title;
    } cases[] = {
        {10, "The Main Window"},
        {240, "The About Box"},
        {250, "Entering and Changing Line Items"},
        {320, "Iterations, Seed Value and Classes"},
        {340, "The About Box"},
        {380, "Deleting a Line Item"},
        {390, "The Project Heading"},
        {400, "New, Open, Save and Save As"},
        {410, "Importing an ASCII File"},
        {470, "Running the Simulation"},
        {480, "The Graph Window"},
        {490, "The Statistics Window"},
    };
    for (const auto& c : cases) {
        const HelpTopic* t = d.TopicForContext(c.context);
        ASSERT_NE(t, nullptr) << c.context;
        EXPECT_EQ(t->title, QString::fromUtf8(c.title)) << c.context;
    }
    // The extra topics are there and found by keyword.
    for (const char* word : {"LogNormal", "contingency", "prn file format", "shortcuts"}) {
        const int k = d.BestKeyword(QString::fromLatin1(word));
        // Has to stop the test, since a result of -1 turned into an index would become a huge
        // number.
        ASSERT_GE(k, 0) << word;
        EXPECT_FALSE(d.keywords[std::size_t(k)].topics.isEmpty());
    }
    // The column ranges join without a gap from 1 to 90. They are looked up in the stored html, so
    // the page must write them with the ndash reference and not with a dash character.
    const HelpTopic* format = d.Topic(QStringLiteral("importformat"));
    ASSERT_NE(format, nullptr);
    for (const char* cols :
         {"1&ndash;35", "36&ndash;50", "51&ndash;65", "66&ndash;80", "81&ndash;90"})
        EXPECT_TRUE(format->html.contains(QString::fromLatin1(cols))) << cols;
}

TEST(BuiltHelpFile, InstallerFileOpensAtItsIndex) {
    HelpFileData d;
    QString error;
    ASSERT_TRUE(LoadHelpFile(BinFile("QUILLSET.HLP"), d, error)) << error.toStdString();
    const HelpTopic* index = d.Topic(d.indexTopic);
    // Also fails when the file names no index topic, as an empty id would find nothing.
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->title, QStringLiteral("Installation Help Index"));
    for (const char* word : {"Start Install", "Quit", "Please Insert Disk", "overwrite",
                             "target directory", "Create Program Manager Group"})
        EXPECT_GE(d.BestKeyword(QString::fromLatin1(word)), 0) << word;
}
