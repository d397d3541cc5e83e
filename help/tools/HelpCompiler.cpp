// orvhelpc: builds a help file from its sources.
//
//   orvhelpc PROJECT.json OUTPUT.HLP
//
// The project file names the topics (one HTML fragment file each), their
// titles, context numbers and keywords, and the contents tree.  The build
// stops with a message naming the fault when a topic file is missing, a link
// points to no topic, a context is given twice, a required context has no
// topic, or a topic can be reached neither from the contents nor by keyword.
#include "help/HelpFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace orv::help;

namespace {

// Ends the build with status 1; a wrong command line gives 2 instead. Callers rely on this not
// returning: they go on to use the value they have just checked.
[[noreturn]] void Die(const QString& where, const QString& what) {
    std::fprintf(stderr, "orvhelpc: %s: %s\n", qPrintable(where), qPrintable(what));
    std::exit(1);
}

// `required` only excuses a missing key. A key that is present but not a string stops the build
// even when it is optional, and an empty string passes here.
QString Text(const QJsonObject& o, const char* key, const QString& where, bool required = true) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() && !required)
        return {};
    if (!v.isString())
        Die(where, QStringLiteral("\"%1\" must be a text").arg(key));
    return v.toString();
}

// Calls itself for each "children" list, with one `reached` set shared by all levels, so a topic
// named at any depth counts as being in the contents. A missing "contents" is not an array and
// stops the build.
std::vector<ContentsNode> ReadContents(const QJsonValue& v, const QString& where,
                                       QSet<QString>& reached) {
    if (!v.isArray())
        Die(where, QStringLiteral("\"contents\" must be a list"));
    std::vector<ContentsNode> out;
    for (const auto& e : v.toArray()) {
        if (!e.isObject())
            Die(where, QStringLiteral("a contents entry must be an object"));
        const QJsonObject o = e.toObject();
        ContentsNode n;
        n.topic = Text(o, "topic", where, false);
        n.title = Text(o, "title", where, false);
        if (!n.topic.isEmpty())
            reached.insert(n.topic);
        if (o.contains(QLatin1String("children")))
            n.children = ReadContents(o.value(QLatin1String("children")), where, reached);
        out.push_back(std::move(n));
    }
    return out;
}

// Contents entries without a title take their topic's title.
void FillTitles(std::vector<ContentsNode>& nodes, const HelpFileData& d, const QString& where) {
    // Needs d.topics filled beforehand. An entry without a topic is allowed and keeps the title it
    // has; an entry that names a topic must name a known one, even if it has its own title.
    for (ContentsNode& n : nodes) {
        const HelpTopic* t = d.Topic(n.topic);
        if (!n.topic.isEmpty() && !t)
            Die(where, QStringLiteral("the contents name the unknown topic \"%1\"").arg(n.topic));
        if (n.title.isEmpty() && t)
            n.title = t->title;
        FillTitles(n.children, d, where);
    }
}

// The part before '#' must be a topic id plus ".html": "setup.html#disk" gives "setup.html" and
// looks up "setup", while "#disk" gives an empty name and is skipped. A colon anywhere in the
// target, as in a web address, is refused first.
void CheckLinks(const HelpTopic& t, const HelpFileData& d, const QString& where) {
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = href.globalMatch(t.html); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (target.contains(QLatin1Char(':')))
            Die(where, QStringLiteral("link \"%1\": topics link only to other topics").arg(target));
        const QString file = target.section(QLatin1Char('#'), 0, 0);
        if (file.isEmpty())
            continue; // an anchor in the same topic
        if (!file.endsWith(QLatin1String(".html")) || !d.Topic(file.chopped(5)))
            Die(where, QStringLiteral("link \"%1\" points to no topic").arg(target));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvhelpc PROJECT.json OUTPUT.HLP\n");
        return 2;
    }
    const QString projectPath = QString::fromLocal8Bit(argv[1]);
    const QString outputPath = QString::fromLocal8Bit(argv[2]);
    QFile projectFile(projectPath);
    if (!projectFile.open(QIODevice::ReadOnly))
        Die(projectPath, projectFile.errorString());
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(projectFile.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        Die(projectPath, QStringLiteral("not a valid project (%1 at offset %2)")
                             .arg(err.errorString())
                             .arg(err.offset));
    const QJsonObject root = doc.object();
    // Topic files are looked for beside the project file, whatever the current directory is.
    const QDir dir = QFileInfo(projectPath).absoluteDir();

    HelpFileData d;
    d.title = Text(root, "title", projectPath);
    d.homeTopic = Text(root, "home", projectPath);
    d.indexTopic = Text(root, "index", projectPath, false);

    // The comparison ignores case, so "Print" and "print" share one entry, and walking the map
    // later yields the keywords already sorted without regard to case.
    std::map<QString, KeywordEntry, bool (*)(const QString&, const QString&)> keywords(
        [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    const QJsonValue topics = root.value(QLatin1String("topics"));
    if (!topics.isArray())
        Die(projectPath, QStringLiteral("\"topics\" must be a list"));
    for (const auto& v : topics.toArray()) {
        if (!v.isObject())
            Die(projectPath, QStringLiteral("a topic must be an object"));
        const QJsonObject o = v.toObject();
        const QString fileName = Text(o, "file", projectPath);
        const QString where = dir.filePath(fileName);
        // Checked before the file is opened. The ending is matched in lower case only, which lets
        // the id be the name less its last five characters: "setup.html" gives "setup".
        if (!fileName.endsWith(QLatin1String(".html")) || fileName.contains(QLatin1Char('/')))
            Die(where, QStringLiteral("a topic file is a plain name ending in .html"));
        HelpTopic t;
        t.id = fileName.chopped(5);
        t.title = Text(o, "title", where);
        QFile f(where);
        if (!f.open(QIODevice::ReadOnly))
            Die(where, f.errorString());
        // A decoder object is used because it remembers malformed input; hasError() is meaningful
        // only after the decoding on the line above it.
        QStringDecoder utf8(QStringDecoder::Utf8);
        t.html = utf8(f.readAll());
        if (utf8.hasError())
            Die(where, QStringLiteral("not valid UTF-8"));
        for (const auto& c : o.value(QLatin1String("contexts")).toArray()) {
            // toInt() gives 0 for a number that is not whole or does not fit an int, so the
            // comparison catches both: 2.5 is compared with 0 and refused, 7 with 7 and accepted.
            if (!c.isDouble() || c.toDouble() < 0 || c.toDouble() != double(c.toInt()))
                Die(where, QStringLiteral("a context number must be a whole number, 0 or more"));
            t.contexts.append(c.toInt());
        }
        const QJsonArray kw = o.value(QLatin1String("keywords")).toArray();
        for (const auto& k : kw) {
            // toString() gives an empty string for a value that is not a string, so the test below
            // refuses numbers and blanks alike.
            const QString word = k.toString().trimmed();
            if (word.isEmpty())
                Die(where, QStringLiteral("a keyword must be a non-empty text"));
            KeywordEntry& e = keywords[word];
            // The first spelling met is the one stored; later topics using another case only add
            // themselves to the entry.
            if (e.keyword.isEmpty())
                e.keyword = word;
            // A topic that lists the same word twice, or in two cases, is entered once.
            if (!e.topics.contains(t.id))
                e.topics.append(t.id);
        }
        // The move comes last because the keyword entries above still need t.id.
        d.topics.push_back(std::move(t));
    }
    for (auto& [word, entry] : keywords)
        d.keywords.push_back(entry);

    QSet<QString> reached;
    // Read after the topics, since FillTitles looks each named topic up in `d`.
    d.contents = ReadContents(root.value(QLatin1String("contents")), projectPath, reached);
    FillTitles(d.contents, d, projectPath);

    for (const HelpTopic& t : d.topics) {
        const QString where = dir.filePath(t.id + QStringLiteral(".html"));
        CheckLinks(t, d, where);
        // Both tests must pass: a topic needs a place in the contents and also at least one
        // keyword.
        if (!reached.contains(t.id))
            Die(where, QStringLiteral("the topic is not in the contents"));
        const bool hasKeyword =
            std::any_of(d.keywords.begin(), d.keywords.end(),
                        [&](const KeywordEntry& k) { return k.topics.contains(t.id); });
        if (!hasKeyword)
            Die(where, QStringLiteral("the topic has no keyword"));
    }
    // Runs on the finished data, before anything is written; an empty string means that no problem
    // was found.
    const QString problem = d.Validate();
    if (!problem.isEmpty())
        Die(projectPath, problem);
    for (const auto& c : root.value(QLatin1String("requiredContexts")).toArray())
        if (!d.TopicForContext(c.toInt()))
            Die(projectPath, QStringLiteral("no topic has the required context %1").arg(c.toInt()));

    const QByteArray bytes = EncodeHelpFile(d);
    QSaveFile out(outputPath);
    // QSaveFile writes to a temporary file and replaces the output only in commit(). The order of
    // the tests means that a short write never reaches commit(), so an earlier output file stays
    // as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        Die(outputPath, out.errorString());
    return 0;
}
