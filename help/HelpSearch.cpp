/*
 * Builds a word index over the help topics and answers prefix searches from it. Build and Search
 * both split text with SearchWords, so a query word is cut and case-folded exactly like the
 * indexed ones; topic bodies pass through VisibleText first to lose their markup. The hits store
 * positions in the vector given to Build, so Build has to run again when that vector changes.
 */
#include "help/HelpSearch.h"

#include "help/HelpFile.h"

#include <algorithm>

namespace orv::help {

namespace {

constexpr int kTitleWeight = 10;

// The character a reference between '&' and ';' stands for; a blank when unknown.
QString DecodeReference(const QString& name) {
    if (name.startsWith(u'#')) {
        bool ok = false;
        // Both notations are accepted: "#65" skips one character and reads decimal, "#x41" skips
        // two and reads hexadecimal, and each yields "A".
        const uint code = (name.size() > 1 && (name[1] == u'x' || name[1] == u'X'))
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        // Malformed or overflowing numbers leave ok false; zero, surrogate halves and values above
        // 0x10FFFF are no characters either, so they all end as a blank.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        return QStringLiteral(" ");
    }
    static const std::map<QString, QString> named{{QStringLiteral("amp"), QStringLiteral("&")},
                                                  {QStringLiteral("lt"), QStringLiteral("<")},
                                                  {QStringLiteral("gt"), QStringLiteral(">")},
                                                  {QStringLiteral("quot"), QStringLiteral("\"")},
                                                  {QStringLiteral("apos"), QStringLiteral("'")},
                                                  {QStringLiteral("nbsp"), QStringLiteral(" ")}};
    const auto it = named.find(name);
    return it == named.end() ? QStringLiteral(" ") : it->second;
}

} // namespace

QStringList SearchWords(const QString& text) {
    QStringList words;
    QString current;
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            current += c;
        } else if (!current.isEmpty()) {
            words << current.toCaseFolded();
            current.clear();
        }
    }
    // A word that runs to the end of the text has no separator after it to flush it.
    if (!current.isEmpty())
        words << current.toCaseFolded();
    return words;
}

QString VisibleText(const QString& html) {
    QString out;
    out.reserve(html.size());
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        const QChar c = html[i];
        if (c == u'<') {
            const qsizetype end = html.indexOf(u'>', i);
            if (end < 0)
                break; // an unterminated tag hides nothing worth finding
            // The blank keeps neighbouring cells apart: "<td>one</td><td>two</td>" must not become
            // "onetwo".
            out += u' ';
            i = end + 1;
        } else if (c == u'&') {
            const qsizetype end = html.indexOf(u';', i);
            // The distance limit allows names of up to nine characters, enough for "#x10FFFF". A
            // plain ampersand with a semicolon much further on is thus kept as text instead of
            // swallowing what lies between.
            if (end > i && end - i <= 10) {
                out += DecodeReference(html.mid(i + 1, end - i - 1));
                i = end + 1;
            } else {
                out += c;
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void TopicWordIndex::Build(const std::vector<HelpTopic>& topics) {
    words_.clear();
    for (std::size_t t = 0; t < topics.size(); ++t) {
        // Summing per topic first gives each word one Hit per topic: once in the title and three
        // times in the body makes 13.
        std::map<QString, int> weights;
        for (const QString& w : SearchWords(topics[t].title))
            weights[w] += kTitleWeight;
        for (const QString& w : SearchWords(VisibleText(topics[t].html)))
            weights[w] += 1;
        for (const auto& [word, weight] : weights)
            words_[word].push_back({int(t), weight});
    }
}

std::vector<int> TopicWordIndex::Search(const QString& text) const {
    const QStringList query = SearchWords(text);
    if (query.isEmpty())
        return {};
    std::map<int, int> score; // topic -> weight, for the topics matching every word so far
    bool first = true;
    for (const QString& q : query) {
        std::map<int, int> here;
        // The map is sorted, so the words beginning with q are neighbours starting at
        // lower_bound(q).
        for (auto it = words_.lower_bound(q); it != words_.end() && it->first.startsWith(q); ++it)
            for (const Hit& h : it->second)
                here[h.topic] += h.weight;
        if (first) {
            score = std::move(here);
            first = false;
        } else {
            // Only topics present in both maps survive, with their weights added.
            std::map<int, int> both;
            for (const auto& [topic, weight] : here)
                if (const auto s = score.find(topic); s != score.end())
                    both[topic] = s->second + weight;
            score = std::move(both);
        }
        if (score.empty())
            return {};
    }
    std::vector<std::pair<int, int>> ranked(score.begin(), score.end());
    // The pairs arrive in topic order from the map, and a stable sort keeps that order for equal
    // weights.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<int> result;
    result.reserve(ranked.size());
    for (const auto& r : ranked)
        result.push_back(r.first);
    return result;
}

} // namespace orv::help
