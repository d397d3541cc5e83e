/*
 * Checks the word search over help topics from the bottom up: html becomes plain text, text
 * becomes case-folded words, and an index of topics answers queries with positions in the list it
 * was built from.
 */
#include "help/HelpSearch.h"
#include "help/HelpFile.h"

#include <gtest/gtest.h>

namespace orv::help {
namespace {

TEST(HelpSearch, VisibleTextDropsTagsAndDecodesReferences) {
    struct Case {
        const char* html;
        const char* text;
    };
    // A tag reads as one blank, so the words on both sides of it stay apart: a, bold and c do not
    // run together as aboldc.
    const Case cases[] = {
        {"<p>Costs &amp; risks</p>", " Costs & risks "},
        {"a<b>bold</b>c", "a bold c"},
        {"&lt;tag&gt; &quot;q&quot; &apos;", "<tag> \"q\" '"},
        {"caf&#233; &#xE9;t&#xe9;", "caf\xC3\xA9 \xC3\xA9t\xC3\xA9"},
        {"x&nbsp;y &mdash; z", "x y   z"},
        {"AT&T & co", "AT&T & co"},             // not a reference: kept
        {"&#0; &#xD800; &#99999999;", "     "}, // impossible characters read as blanks
        {"open <a href=\"x", "open "},          // an unterminated tag ends the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(VisibleText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text));
    }
}

TEST(HelpSearch, WordsAreLetterAndDigitRunsCaseFolded) {
    EXPECT_EQ(SearchWords(QStringLiteral("The S-curve, 80% CONFIDENCE")),
              (QStringList{"the", "s", "curve", "80", "confidence"}));
    // Folding keeps the sharp s as one letter and does not spell it as ss.
    EXPECT_EQ(SearchWords(QString::fromUtf8("GRÖßE")), QStringList{QString::fromUtf8("größe")});
    EXPECT_TRUE(SearchWords(QStringLiteral(" ,.;- ")).isEmpty());
}

// Search does not use context numbers, so the list stays empty.
HelpTopic Topic(const char* id, const char* title, const char* html) {
    return HelpTopic{QString::fromUtf8(id), QString::fromUtf8(title), QString::fromUtf8(html), {}};
}

TEST(HelpSearch, FindsTopicsHoldingEveryWordBestFirst) {
    TopicWordIndex index;
    index.Build({
        Topic("a", "Budgets", "<p>Set a budget with a contingency.</p>"),
        Topic("b", "Graphs", "<p>The S curve shows the budget, budget and budget.</p>"),
        Topic("c", "Files", "<p>Open and save <b>estimates</b>.</p>"),
    });
    // Title words weigh more than words in the text: "Budgets" (title) before three mentions.
    EXPECT_EQ(index.Search(QStringLiteral("budget")), (std::vector<int>{0, 1}));
    // Every query word must begin some word of the topic: "estim" finds estimates, but "budget
    // estimates" finds nothing, because no single topic holds both.
    EXPECT_EQ(index.Search(QStringLiteral("BUDGET contingency")), (std::vector<int>{0}));
    EXPECT_EQ(index.Search(QStringLiteral("estim")), (std::vector<int>{2}));
    EXPECT_TRUE(index.Search(QStringLiteral("budget estimates")).empty());
    EXPECT_TRUE(index.Search(QStringLiteral("href")).empty()); // markup is not text
    EXPECT_TRUE(index.Search(QStringLiteral("  ")).empty());
}

} // namespace
} // namespace orv::help
