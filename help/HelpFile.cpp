/*
 * Turns help topics, a contents tree and a keyword list into one checksummed byte string and back.
 * LoadHelpFile obtains the bytes and hands them to DecodeHelpFile, which checks the header, then
 * the checksum, then the table, and last runs Validate on the assembled data. Validate ends by
 * building the lookup by context number, so after a change to the topics it or BuildContextMap has
 * to run again before contexts are looked up. EncodeHelpFile writes what it is given without
 * checking it, so data meant to be read back should pass Validate first. Failures are reported as
 * a text for the user, and the decoded data is handed out only when everything has passed.
 */
#include "help/HelpFile.h"

#include "core/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace orv::help {

namespace {

// File layout: a 24-byte header, the table (UTF-8 JSON), then the payload
// (the topics' HTML, UTF-8, one after the other).
constexpr char kMagic[8] = {'O', 'R', 'V', 'H', 'E', 'L', 'P', '\x1a'};
// Offsets in the header: magic 0, version 8, a zero field 10, table length 12, payload length 16,
// checksum 20. That is 8 + 2 + 2 + 4 + 4 + 4 = 24 bytes, and EncodeHelpFile and DecodeHelpFile
// both depend on it.
constexpr int kHeaderSize = 24;
// The decoder accepts this exact number and no other, so raising it makes existing help files
// unreadable until they are written anew.
constexpr quint16 kFormatVersion = 1;

// Numbers are stored low byte first whatever the machine: 0x1234 becomes 34 12.
void PutU16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}
void PutU32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}
// Goes from the highest byte down, so the first stored byte ends up lowest. The cast to quint8
// matters where char is signed: a byte such as 0x80 would otherwise be sign-extended and set all
// the higher bits. There is no bounds check; the caller must have made sure that at + 3 lies
// within the array.
quint32 GetU32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}
quint16 GetU16(const QByteArray& b, int at) {
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

// Case decides only between keywords that are otherwise equal, so "Print" and "print" stand next
// to each other yet count as two. The result is 0 for identical texts alone, which lets Validate
// use it to find duplicates too.
int CompareKeywords(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c : QString::compare(a, b, Qt::CaseSensitive);
}

QJsonArray EncodeContents(const std::vector<ContentsNode>& nodes) {
    QJsonArray out;
    for (const ContentsNode& n : nodes) {
        QJsonObject o;
        o["title"] = n.title;
        // An empty topic or child list is left out rather than written empty;
        // TableReader::Contents takes both keys as optional.
        if (!n.topic.isEmpty())
            o["topic"] = n.topic;
        if (!n.children.empty())
            o["children"] = EncodeContents(n.children);
        out.append(o);
    }
    return out;
}

// Strict readers of the table: a wrong type is damage, never a default.
struct TableReader {
    // Keeps the first failure, the one nearest the cause; later calls of Fail do not replace it.
    QString error;

    // Returns false in every case, so a reader can record the reason and give up in one statement.
    bool Fail(const QString& what) {
        if (error.isEmpty())
            error = what;
        return false;
    }
    // Optional means that the key may be absent, in which case out keeps its value. A key that is
    // present with another type, JSON null included, fails even then.
    bool String(const QJsonObject& o, const char* key, QString& out, bool required = true) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() && !required)
            return true;
        if (!v.isString())
            return Fail(QStringLiteral("bad table: \"%1\" missing or not a text").arg(key));
        out = v.toString();
        return true;
    }
    // JSON numbers arrive as doubles. Whole value and range are tested before the cast, because
    // converting a double that does not fit the integer type is undefined. 2.5 fails since its
    // floor is 2.
    bool Integer(const QJsonValue& v, qint64 lo, qint64 hi, qint64& out, const char* what) {
        if (!v.isDouble())
            return Fail(QStringLiteral("bad table: %1 is not a number").arg(what));
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || d < double(lo) || d > double(hi))
            return Fail(QStringLiteral("bad table: %1 out of range").arg(what));
        out = qint64(d);
        return true;
    }
    // Depth grows with each level and bounds the recursion, while count is one counter shared by
    // the whole tree, so many small branches cannot add up past the limit. On failure out may hold
    // the entries read so far; DecodeHelpFile then drops the whole result.
    bool Contents(const QJsonValue& v, std::vector<ContentsNode>& out, int depth, int& count) {
        if (!v.isArray())
            return Fail(QStringLiteral("bad table: contents is not a list"));
        if (depth > kMaxContentsDepth)
            return Fail(QStringLiteral("bad table: contents nested too deeply"));
        for (const auto& e : v.toArray()) {
            if (++count > kMaxContentsNodes)
                return Fail(QStringLiteral("bad table: too many contents entries"));
            if (!e.isObject())
                return Fail(QStringLiteral("bad table: contents entry is not an object"));
            const QJsonObject o = e.toObject();
            ContentsNode n;
            if (!String(o, "title", n.title) || !String(o, "topic", n.topic, false))
                return false;
            if (o.contains(QLatin1String("children")) &&
                !Contents(o.value(QLatin1String("children")), n.children, depth + 1, count))
                return false;
            out.push_back(std::move(n));
        }
        return true;
    }
};

// Walks the tree parent first and returns the first problem, or an empty text. It applies the
// limits again because Validate can also be called on data that never went through TableReader. An
// entry without a topic is allowed only as a heading over children.
QString ValidateContents(const std::vector<ContentsNode>& nodes, const HelpFileData& d, int depth,
                         int& count) {
    if (depth > kMaxContentsDepth)
        return QStringLiteral("contents nested too deeply");
    for (const ContentsNode& n : nodes) {
        if (++count > kMaxContentsNodes)
            return QStringLiteral("too many contents entries");
        if (n.title.trimmed().isEmpty())
            return QStringLiteral("a contents entry has no title");
        if (!n.topic.isEmpty() && d.TopicIndex(n.topic) < 0)
            return QStringLiteral("contents entry \"%1\" names the unknown topic \"%2\"")
                .arg(n.title, n.topic);
        if (n.topic.isEmpty() && n.children.empty())
            return QStringLiteral("contents entry \"%1\" opens nothing").arg(n.title);
        QString e = ValidateContents(n.children, d, depth + 1, count);
        if (!e.isEmpty())
            return e;
    }
    return {};
}

} // namespace

// The common reflected CRC-32, starting from all ones and inverted at the end: "123456789" gives
// 0xCBF43926 and no bytes give 0. The table is built once, on the first call, and holds the effect
// of eight single-bit steps for each byte value.
std::uint32_t Crc32(const char* data, qsizetype size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ std::uint8_t(data[i])) & 0xff] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Compares ids exactly, case included, and returns -1 when none matches.
int HelpFileData::TopicIndex(const QString& id) const {
    for (std::size_t i = 0; i < topics.size(); ++i)
        if (topics[i].id == id)
            return int(i);
    return -1;
}

// The pointer leads into the topics vector, so it must not be kept across a change to that vector.
const HelpTopic* HelpFileData::Topic(const QString& id) const {
    const int i = TopicIndex(id);
    return i < 0 ? nullptr : &topics[std::size_t(i)];
}

// The map stores positions, not pointers. The range test covers topics removed since the map was
// built, but a position that is still in range may by then belong to another topic.
const HelpTopic* HelpFileData::TopicForContext(int context) const {
    const auto it = contextMap_.find(context);
    if (it == contextMap_.end() || it->second < 0 || std::size_t(it->second) >= topics.size())
        return nullptr;
    return &topics[std::size_t(it->second)];
}

// Returns positions in keywords, in list order. A blank text matches every keyword, so an empty
// search field shows the full list.
std::vector<int> HelpFileData::MatchKeywords(const QString& text) const {
    const QString t = text.trimmed();
    std::vector<int> out;
    for (std::size_t i = 0; i < keywords.size(); ++i)
        if (t.isEmpty() || keywords[i].keyword.contains(t, Qt::CaseInsensitive))
            out.push_back(int(i));
    return out;
}

// A keyword that begins with the text wins over an earlier one that merely contains it: with "Fast
// print" and "Print", the text "print" gives 1, not 0. The first containing keyword is the
// fallback, and -1 means no match.
int HelpFileData::BestKeyword(const QString& text) const {
    const QString t = text.trimmed();
    int contains = -1;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        if (keywords[i].keyword.startsWith(t, Qt::CaseInsensitive))
            return int(i);
        if (contains < 0 && keywords[i].keyword.contains(t, Qt::CaseInsensitive))
            contains = int(i);
    }
    return contains;
}

// Clears first, so that numbers of removed topics do not linger, and rebuilds the word index from
// the same topics to keep the two in step.
void HelpFileData::BuildContextMap() {
    contextMap_.clear();
    for (std::size_t i = 0; i < topics.size(); ++i)
        for (int c : topics[i].contexts)
            contextMap_.emplace(c, int(i));
    words_.Build(topics);
}

// Returns the first problem found, or an empty text when the data is sound. The lookups are
// rebuilt only at the very end, so a failed call leaves them as they were.
QString HelpFileData::Validate() {
    if (title.trimmed().isEmpty())
        return QStringLiteral("the help file has no title");
    if (topics.empty())
        return QStringLiteral("the help file has no topics");
    QSet<QString> ids;
    std::map<int, QString> contexts;
    for (const HelpTopic& t : topics) {
        if (t.id.isEmpty())
            return QStringLiteral("a topic has no id");
        if (ids.contains(t.id))
            return QStringLiteral("the topic id \"%1\" is used twice").arg(t.id);
        ids.insert(t.id);
        if (t.title.trimmed().isEmpty())
            return QStringLiteral("topic \"%1\" has no title").arg(t.id);
        for (int c : t.contexts) {
            if (c < 0)
                return QStringLiteral("topic \"%1\" has a negative context number").arg(t.id);
            // When the number is already taken, the iterator points to its earlier owner, which
            // the message names. A topic that lists the same number twice is refused here as well.
            const auto [it, fresh] = contexts.emplace(c, t.id);
            if (!fresh)
                return QStringLiteral("context %1 is given to both \"%2\" and \"%3\"")
                    .arg(c)
                    .arg(it->second, t.id);
        }
    }
    if (TopicIndex(homeTopic) < 0)
        return QStringLiteral("the contents topic \"%1\" does not exist").arg(homeTopic);
    // The index topic may be left empty; the home topic may not, since no topic has an empty id.
    if (!indexTopic.isEmpty() && TopicIndex(indexTopic) < 0)
        return QStringLiteral("the index topic \"%1\" does not exist").arg(indexTopic);
    int count = 0;
    QString e = ValidateContents(contents, *this, 0, count);
    if (!e.isEmpty())
        return e;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        const KeywordEntry& k = keywords[i];
        if (k.keyword.trimmed().isEmpty())
            return QStringLiteral("a keyword is empty");
        if (k.topics.isEmpty())
            return QStringLiteral("keyword \"%1\" names no topic").arg(k.keyword);
        for (const QString& id : k.topics)
            if (!ids.contains(id))
                return QStringLiteral("keyword \"%1\" names the unknown topic \"%2\"")
                    .arg(k.keyword, id);
        // Each keyword must be strictly greater than the one before, which rules out disorder and
        // duplicates in one comparison. "Print" has to come before "print".
        if (i > 0 && CompareKeywords(keywords[i - 1].keyword, k.keyword) >= 0)
            return QStringLiteral("the keywords are not sorted or not unique at \"%1\"")
                .arg(k.keyword);
    }
    BuildContextMap();
    return {};
}

QByteArray EncodeHelpFile(const HelpFileData& data) {
    QByteArray payload;
    QJsonArray topics;
    for (const HelpTopic& t : data.topics) {
        const QByteArray html = t.html.toUtf8();
        QJsonObject o;
        o["id"] = t.id;
        o["title"] = t.title;
        QJsonArray ctx;
        for (int c : t.contexts)
            ctx.append(c);
        o["contexts"] = ctx;
        // Taken before the text is appended, so it is where this topic starts, counted from the
        // start of the payload. Topics of 5 and 7 bytes get offsets 0 and 5. Lengths count UTF-8
        // bytes, not characters.
        o["offset"] = double(payload.size());
        o["length"] = double(html.size());
        payload.append(html);
        topics.append(o);
    }
    QJsonArray keywords;
    for (const KeywordEntry& k : data.keywords) {
        QJsonObject o;
        o["keyword"] = k.keyword;
        o["topics"] = QJsonArray::fromStringList(k.topics);
        keywords.append(o);
    }
    QJsonObject root;
    root["title"] = data.title;
    root["home"] = data.homeTopic;
    root["index"] = data.indexTopic;
    root["topics"] = topics;
    root["contents"] = EncodeContents(data.contents);
    root["keywords"] = keywords;
    const QByteArray table = QJsonDocument(root).toJson(QJsonDocument::Compact);

    // The checksum covers table and payload together but not the header, so the header can be
    // completed after the sum is known.
    QByteArray body = table + payload;
    QByteArray out(kMagic, sizeof kMagic);
    PutU16(out, kFormatVersion);
    // Keeps the lengths at offsets 12 and 16; the decoder refuses any value but zero here.
    PutU16(out, 0);
    PutU32(out, quint32(table.size()));
    PutU32(out, quint32(payload.size()));
    PutU32(out, Crc32(body.constData(), body.size()));
    out.append(body);
    return out;
}

// Empties out at once and fills it only on success, so a failed call never leaves half a help
// file. The reason is set only on failure.
bool DecodeHelpFile(const QByteArray& bytes, HelpFileData& out, QString& reason) {
    out = HelpFileData{};
    const qsizetype size = bytes.size();
    if (size == 0) {
        reason = QStringLiteral("the file is empty");
        return false;
    }
    // Compares only as many bytes as there are, so a file cut off within the magic is reported as
    // truncated and not as foreign.
    const qsizetype magicLen = std::min<qsizetype>(size, qsizetype(sizeof kMagic));
    if (std::memcmp(bytes.constData(), kMagic, std::size_t(magicLen)) != 0) {
        reason = QStringLiteral("this is not a help file of this program");
        return false;
    }
    // Past this test every header field can be read without leaving the array.
    if (size < kHeaderSize) {
        reason = QStringLiteral("the file is truncated");
        return false;
    }
    const quint16 version = GetU16(bytes, 8);
    if (version != kFormatVersion) {
        reason = QStringLiteral("the file has format version %1, this program reads version %2")
                     .arg(version)
                     .arg(kFormatVersion);
        return false;
    }
    if (GetU16(bytes, 10) != 0) {
        reason = QStringLiteral("the file is damaged (bad header)");
        return false;
    }
    // Summed in 64 bits, where two 32-bit lengths cannot overflow. The sum must match the size
    // exactly: with a table of 100 and a payload of 50 bytes, 173 bytes are truncated, 174 are
    // right and 175 have something extra at the end.
    const qint64 tableLen = GetU32(bytes, 12);
    const qint64 payloadLen = GetU32(bytes, 16);
    const qint64 expected = qint64(kHeaderSize) + tableLen + payloadLen;
    if (expected > size) {
        reason = QStringLiteral("the file is truncated");
        return false;
    }
    if (expected < size) {
        reason = QStringLiteral("the file is damaged (unexpected data at its end)");
        return false;
    }
    if (Crc32(bytes.constData() + kHeaderSize, size - kHeaderSize) != GetU32(bytes, 20)) {
        reason = QStringLiteral("the file is damaged (checksum mismatch)");
        return false;
    }

    QJsonParseError parseError{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(bytes.mid(kHeaderSize, qsizetype(tableLen)), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        reason = QStringLiteral("the file is damaged (unreadable table)");
        return false;
    }
    const QJsonObject root = doc.object();
    const qsizetype payloadAt = kHeaderSize + qsizetype(tableLen);

    TableReader r;
    // Everything is collected here and moved to out only after Validate has accepted it.
    HelpFileData d;
    bool ok = r.String(root, "title", d.title) && r.String(root, "home", d.homeTopic) &&
              r.String(root, "index", d.indexTopic, false);
    const QJsonValue topics = root.value(QLatin1String("topics"));
    if (ok && !topics.isArray())
        ok = r.Fail(QStringLiteral("bad table: topics is not a list"));
    if (ok) {
        for (const auto& v : topics.toArray()) {
            if (!v.isObject()) {
                ok = r.Fail(QStringLiteral("bad table: topic is not an object"));
                break;
            }
            const QJsonObject o = v.toObject();
            HelpTopic t;
            qint64 offset = 0, length = 0;
            if (!r.String(o, "id", t.id) || !r.String(o, "title", t.title) ||
                !r.Integer(o.value(QLatin1String("offset")), 0, payloadLen, offset,
                           "topic offset") ||
                !r.Integer(o.value(QLatin1String("length")), 0, payloadLen, length,
                           "topic length")) {
                ok = false;
                break;
            }
            // Each number is within the payload by itself, but their sum need not be: offset 90
            // and length 20 both pass in a payload of 100, yet end at 110.
            if (offset + length > payloadLen) {
                ok = r.Fail(
                    QStringLiteral("bad table: topic \"%1\" lies outside the file").arg(t.id));
                break;
            }
            const QJsonValue ctx = o.value(QLatin1String("contexts"));
            // A topic without the key simply has no context numbers.
            if (!ctx.isUndefined()) {
                if (!ctx.isArray()) {
                    ok = r.Fail(QStringLiteral("bad table: contexts is not a list"));
                    break;
                }
                for (const auto& c : ctx.toArray()) {
                    qint64 n = 0;
                    if (!r.Integer(c, 0, 0x7fffffff, n, "context number")) {
                        ok = false;
                        break;
                    }
                    t.contexts.append(int(n));
                }
                // The break above leaves only the loop over the numbers; this one leaves the loop
                // over the topics.
                if (!ok)
                    break;
            }
            // Stateless makes a character cut off at the end of the topic an error instead of
            // being held back for a next call. The decoder converts when its result is assigned,
            // so hasError means something only after that.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            t.html =
                utf8(QByteArrayView(bytes.constData() + payloadAt + offset, qsizetype(length)));
            if (utf8.hasError()) {
                ok = r.Fail(QStringLiteral("topic \"%1\" is not valid text").arg(t.id));
                break;
            }
            d.topics.push_back(std::move(t));
        }
    }
    int count = 0;
    // A missing contents list fails here, as it is not an array; an empty list passes.
    if (ok)
        ok = r.Contents(root.value(QLatin1String("contents")), d.contents, 0, count);
    const QJsonValue keywords = root.value(QLatin1String("keywords"));
    if (ok && !keywords.isArray())
        ok = r.Fail(QStringLiteral("bad table: keywords is not a list"));
    if (ok) {
        for (const auto& v : keywords.toArray()) {
            if (!v.isObject()) {
                ok = r.Fail(QStringLiteral("bad table: keyword is not an object"));
                break;
            }
            const QJsonObject o = v.toObject();
            KeywordEntry k;
            if (!r.String(o, "keyword", k.keyword)) {
                ok = false;
                break;
            }
            const QJsonValue ids = o.value(QLatin1String("topics"));
            if (!ids.isArray()) {
                ok = r.Fail(QStringLiteral("bad table: keyword topics is not a list"));
                break;
            }
            for (const auto& id : ids.toArray()) {
                if (!id.isString()) {
                    ok = r.Fail(QStringLiteral("bad table: keyword topic is not a text"));
                    break;
                }
                k.topics.append(id.toString());
            }
            if (!ok)
                break;
            d.keywords.push_back(std::move(k));
        }
    }
    if (ok) {
        // Checks what single entries cannot show, such as unique ids and references to existing
        // topics, and builds the lookups that move along with the data.
        const QString e = d.Validate();
        if (!e.isEmpty())
            ok = r.Fail(e);
    }
    if (!ok) {
        reason = QStringLiteral("the file is damaged (%1)").arg(r.error);
        return false;
    }
    out = std::move(d);
    return true;
}

bool LoadHelpFile(const QString& path, HelpFileData& out, QString& error) {
    out = HelpFileData{};
    const QFileInfo info(path);
    // A path that ends in a slash has no file name, so the message shows the whole path instead.
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    auto fail = [&](const QString& why) {
        error = QStringLiteral("Cannot open the help file %1: %2").arg(name, why);
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file name given"));
    if (!info.exists())
        return fail(QStringLiteral("file not found"));
    if (info.isDir())
        return fail(QStringLiteral("it is a directory, not a file"));
    // An early refusal without reading; the size is tested again after the read because the file
    // may have grown or been replaced in between.
    if (info.size() > kMaxHelpFileBytes)
        return fail(QStringLiteral("the file is too large to be a help file"));
    // Opened without blocking and only as a regular file: a FIFO in the
    // help file's place would otherwise stop the program at start-up.
    int fd = -1;
    switch (OpenInputFile(path.toStdString(), fd)) {
    case FileError::None:
        break;
    case FileError::AccessDenied:
        return fail(QStringLiteral("access denied"));
    case FileError::NotRegularFile:
        return fail(QStringLiteral("it is not a regular file (a device, pipe or socket)"));
    default:
        return fail(QStringLiteral("it cannot be read"));
    }
    QFile file;
    // QFile takes over the descriptor only when open succeeds, so on failure it has to be closed
    // by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    // Asks for one byte more than allowed, which tells a file of exactly the largest size from one
    // that is too long, without reading the rest.
    const QByteArray bytes = file.read(kMaxHelpFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (bytes.size() > kMaxHelpFileBytes)
        return fail(QStringLiteral("the file is too large to be a help file"));
    QString reason;
    if (!DecodeHelpFile(bytes, out, reason))
        return fail(reason);
    error.clear();
    return true;
}

} // namespace orv::help
