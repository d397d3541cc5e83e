// The build tool that turns help sources into a help file.
#include "help/HelpFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace orv::help;

namespace {

// exitCode is -1 for a process that did not exit normally, so a crash is kept apart from success
// but still counts as nonzero. A test that expects failure therefore has to look at errors too.
struct CompileResult {
    int exitCode = -1;
    QString errors;
};

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failed open ends
// Write, not the test that called it. The file is closed when f goes out of scope, so the compiler
// started next can read the whole text.
void Write(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

// Project and output go as a list of arguments with no shell between, so blanks in a temporary
// path need no quoting. A run has 30 seconds; after that the test is marked as failed, and the
// QProcess destructor kills what is still running.
CompileResult Compile(const QString& project, const QString& output) {
    QProcess p;
    p.start(QStringLiteral(ORV_HELP_COMPILER), {project, output});
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// StopsOnFaultySources makes its faults by replacing exact pieces of this text, so spelling and
// blanks matter. If [6, 7] were written [6,7], the replacement would find nothing and the good
// project would be compiled.
const char* const kGoodProject = R"({
  "title": "Tiny Help", "home": "start",
  "requiredContexts": [5],
  "topics": [
    {"file": "start.html", "title": "Start", "contexts": [5], "keywords": ["begin"]},
    {"file": "more.html", "title": "More", "contexts": [6, 7], "keywords": ["Begin", "more"]}
  ],
  "contents": [ {"topic": "start"}, {"title": "Book", "children": [ {"topic": "more"} ]} ]
})";

} // namespace

TEST(HelpCompiler, BuildsAFileTheReaderAccepts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Write(dir.filePath("project.json"), kGoodProject);
    // The link to more.html#x counts as a link to the topic more, and #top stays within the page,
    // so neither may stop the build.
    Write(dir.filePath("start.html"),
          "<p>See <a href=\"more.html#x\">more</a> or <a href=\"#top\">top</a>.</p>");
    Write(dir.filePath("more.html"), "<p>More text.</p>");
    const QString out = dir.filePath("TINY.HLP");
    const CompileResult r = Compile(dir.filePath("project.json"), out);
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();

    HelpFileData d;
    QString error;
    ASSERT_TRUE(LoadHelpFile(out, d, error)) << error.toStdString();
    EXPECT_EQ(d.title, QStringLiteral("Tiny Help"));
    ASSERT_NE(d.TopicForContext(7), nullptr);
    EXPECT_EQ(d.TopicForContext(7)->id, QStringLiteral("more"));
    // Keywords that differ only in case are one entry naming both topics.
    ASSERT_EQ(d.keywords.size(), 2u);
    EXPECT_EQ(d.keywords[0].topics, (QStringList{QStringLiteral("start"), QStringLiteral("more")}));
    // A contents entry without a title takes its topic's.
    ASSERT_EQ(d.contents.size(), 2u);
    EXPECT_EQ(d.contents[0].title, QStringLiteral("Start"));
}

TEST(HelpCompiler, StopsOnFaultySources) {
    // Each replacement brings in the fault that message names: turning [6, 7] into [5], for
    // example, makes both topics claim context 5.
    const struct {
        const char* what;
        QByteArray project; // empty: the good project
        QByteArray start;   // text of start.html; empty: not written
        const char* message;
    } cases[] = {
        {"missing topic file", {}, {}, "start.html"},
        {"link to no topic", {}, "<a href=\"gone.html\">x</a>", "points to no topic"},
        {"link out of the file",
         {},
         "<a href=\"http://example.com/\">x</a>",
         "only to other topics"},
        {"context twice", QByteArray(kGoodProject).replace("[6, 7]", "[5]"), "<p/>", "context 5"},
        {"required context missing",
         QByteArray(kGoodProject)
             .replace("\"requiredContexts\": [5]", "\"requiredContexts\": [5, 8]"),
         "<p/>", "required context 8"},
        {"topic not in contents",
         QByteArray(kGoodProject).replace("{\"topic\": \"more\"}", "{\"topic\": \"start\"}"),
         "<p/>", "not in the contents"},
        {"topic without keyword", QByteArray(kGoodProject).replace("[\"begin\"]", "[]"), "<p/>",
         "no keyword"},
        {"contents names unknown topic",
         QByteArray(kGoodProject)
             .replace("{\"topic\": \"more\"}", "{\"topic\": \"more\"}, {\"topic\": \"zz\"}"),
         "<p/>", "unknown topic"},
        {"invalid text", {}, "\xff\xfe", "UTF-8"},
        {"not JSON", "{ \"title\": ", "<p/>", "not a valid project"},
    };
    // A new directory for each case keeps the sources and output of an earlier case from deciding
    // a later one.
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        Write(dir.filePath("project.json"),
              c.project.isEmpty() ? QByteArray(kGoodProject) : c.project);
        if (!c.start.isEmpty())
            Write(dir.filePath("start.html"), c.start);
        Write(dir.filePath("more.html"), "<p>More.</p>");
        const QString out = dir.filePath("OUT.HLP");
        const CompileResult r = Compile(dir.filePath("project.json"), out);
        EXPECT_NE(r.exitCode, 0) << c.what;
        EXPECT_TRUE(r.errors.contains(QString::fromLatin1(c.message)))
            << c.what << ": " << r.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out)) << c.what;
    }
}
