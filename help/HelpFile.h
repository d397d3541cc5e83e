// The help file: HTML topics, a map from context number to topic, a contents
// tree and a keyword index, packed into one file (layout in README.md).
// Qt Core only, so the build tool that writes the files can share it.
#pragma once

#include "help/HelpSearch.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

namespace orv::help {

struct HelpTopic {
    QString id; // the source file name without ".html"; links use "<id>.html"
    QString title;
    QString html;        // the topic's body (an HTML fragment)
    QList<int> contexts; // context numbers that open this topic
};

// One line of the contents tree: a book (with children, optionally opening a
// topic itself) or a single topic.
struct ContentsNode {
    QString title;
    QString topic; // topic id, may be empty for a book
    std::vector<ContentsNode> children;
};

struct KeywordEntry {
    QString keyword;
    QStringList topics; // topic ids, at least one
};

struct HelpFileData {
    QString title;      // the help window's title
    QString homeTopic;  // the contents topic
    QString indexTopic; // shown beside the keyword list; empty means the home topic
    std::vector<HelpTopic> topics;
    std::vector<ContentsNode> contents;
    std::vector<KeywordEntry> keywords; // sorted case-insensitively, unique

    // Index of a topic by id, or -1.
    int TopicIndex(const QString& id) const;
    // The topic for a context number, or nullptr when the number is not mapped.
    const HelpTopic* TopicForContext(int context) const;
    const HelpTopic* Topic(const QString& id) const;
    // Indexes into `keywords` whose keyword contains `text` (case-insensitive),
    // in keyword order; all keywords for an empty text.
    std::vector<int> MatchKeywords(const QString& text) const;
    // The first keyword (in keyword order) that begins with `text`, else the
    // first that contains it; -1 when none does.
    int BestKeyword(const QString& text) const;
    // Indexes into `topics` of the topics whose title and text hold every word of `text`
    // (see TopicWordIndex::Search), best first.  Built by Validate().
    std::vector<int> SearchTopics(const QString& text) const { return words_.Search(text); }

    // Rebuilds the context map from the topics' context lists (and the word index from their
    // texts); call after changing them.  Validate() does it too.
    void BuildContextMap();
    // Checks the whole structure: unique, non-empty ids, unique contexts,
    // every reference to a topic resolvable, a bounded contents tree.
    // Returns an empty text when sound, else what is wrong.
    QString Validate();

private:
    std::map<int, int> contextMap_; // context -> topic index
    TopicWordIndex words_;
};

// Limits the reader enforces (a help file is small; anything beyond these is damage).
inline constexpr qint64 kMaxHelpFileBytes = 64 * 1024 * 1024;
inline constexpr int kMaxContentsDepth = 16;
inline constexpr int kMaxContentsNodes = 10000;

// Encodes a validated structure into the file's bytes.
QByteArray EncodeHelpFile(const HelpFileData& data);

// Decodes file bytes.  On failure returns false and leaves a short reason in
// `reason` ("the file is truncated", "not a help file" ...); never reads
// outside `bytes`.
bool DecodeHelpFile(const QByteArray& bytes, HelpFileData& out, QString& reason);

// Reads and decodes a file.  On failure the error is a complete user-facing
// sentence: "Cannot open the help file ORVHELP.HLP: file not found".
bool LoadHelpFile(const QString& path, HelpFileData& out, QString& error);

// CRC-32 (IEEE 802.3, as zip and PNG use it).
std::uint32_t Crc32(const char* data, qsizetype size);

} // namespace orv::help
