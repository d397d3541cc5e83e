// Full-text search over a help file's topics: every word of every topic's title and text,
// indexed when the file is loaded (a help file has a few dozen topics, so this takes well
// under a millisecond and keeps the file format free of derived data).  Qt Core only.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace orv::help {

struct HelpTopic;

// The words of a text as the index and the search see them: runs of letters and digits,
// case-folded.
QStringList SearchWords(const QString& text);

// The visible text of a topic's HTML fragment: tags dropped (each becomes a blank), the
// character references &amp; &lt; &gt; &quot; &apos; &nbsp; and &#N; / &#xN; decoded, other
// named references read as a blank.
QString VisibleText(const QString& html);

class TopicWordIndex {
public:
    void Build(const std::vector<HelpTopic>& topics);

    // Indexes of the topics that contain every word of `text`, each as a word or the start of
    // one ("percent" finds "percentiles"), best first: more occurrences first, a word in the
    // title counting as ten, ties in topic order.  Empty for a text without words.
    std::vector<int> Search(const QString& text) const;

private:
    struct Hit {
        int topic;
        int weight;
    };
    std::map<QString, std::vector<Hit>> words_; // word -> topics holding it, in topic order
};

} // namespace orv::help
