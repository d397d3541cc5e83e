// orv-cli print, run as a separate process.
#include "core/EstimateFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Status stays -1 when the program did not start, ran out of time or crashed, so such a run cannot
// pass for one of the exit codes 0 and 1 that the tests expect.
struct CliResult {
    int Status = -1;
    QString Out;
    QString Err;
};

CliResult RunCli(const QStringList& args) {
    QProcess p;
    // ORV_CLI_PATH must be defined by the build as a string literal, since QStringLiteral takes
    // nothing else.
    p.start(QStringLiteral(ORV_CLI_PATH), args);
    CliResult r;
    // The wait also fails when the program could not be started; both output texts are then left
    // empty.
    if (!p.waitForFinished(60000))
        return r;
    // After a crash the exit code has no meaning, so it is read only when the exit was normal.
    r.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = QString::fromUtf8(p.readAllStandardOutput());
    r.Err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Returns -1 when the file cannot be opened, which matches no expected page count. The pattern
// passes over /Pages, so only single pages are counted.
int PdfPageObjects(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<int>(
        QString::fromLatin1(f.readAll())
            .count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

// The file name depends on the item count alone, so a second call with the same count in one
// folder replaces the first file. A failed write is reported with EXPECT because ASSERT returns
// without a value and cannot be used in a function that has a result.
std::string WriteEstimate(const QTemporaryDir& dir, int items) {
    orv::EstimateFileContent content;
    content.Heading.ProjectName = "Test";
    for (int i = 1; i <= items; ++i) {
        orv::CostItem item;
        item.Description = "Item";
        item.LikelyCost = 100;
        item.LowCost = 90;
        item.HighCost = 120;
        item.ExpectedCost = 103.3125;
        content.Items.push_back(item);
    }
    std::string path = dir.filePath(QStringLiteral("e%1.rsk").arg(items)).toStdString();
    EXPECT_EQ(orv::WriteEstimateFile(path, content), orv::FileError::None);
    return path;
}

TEST(PrintCommandTest, CostDataToPdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The counts lie around the limit of 31 items to a page: 32 items need two pages, and 100 need
    // four because three hold only 93.
    for (auto [items, pages] : {std::pair{1, 1}, std::pair{32, 2}, std::pair{100, 4}}) {
        SCOPED_TRACE(items);
        const QString out = dir.filePath(QStringLiteral("out%1.pdf").arg(items));
        const CliResult r =
            RunCli({"print", QString::fromStdString(WriteEstimate(dir, items)), "--costs", out});
        EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
        EXPECT_EQ(PdfPageObjects(out), pages);
        EXPECT_TRUE(r.Out.contains(QStringLiteral("%1 page(s)").arg(pages))) << r.Out.toStdString();
    }
    const CliResult sample = RunCli(
        {"print", QStringLiteral(ORV_SAMPLE_ESTIMATE), "--costs", dir.filePath("sample.pdf")});
    EXPECT_EQ(sample.Status, 0) << sample.Err.toStdString();
    EXPECT_EQ(PdfPageObjects(dir.filePath("sample.pdf")), 1);
}

TEST(PrintCommandTest, FailuresAreReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An estimate with no items can still be written to a file; printing it has to end in an error
    // and leave no PDF behind.
    const CliResult empty = RunCli({"print", QString::fromStdString(WriteEstimate(dir, 0)),
                                    "--costs", dir.filePath("empty.pdf")});
    EXPECT_EQ(empty.Status, 1);
    EXPECT_TRUE(empty.Err.contains("There is nothing to print !!"));
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.pdf")));

    // The parent folders do not exist, so the output file cannot be created there.
    const QString unwritable = dir.filePath("no/such/folder/out.pdf");
    const CliResult bad =
        RunCli({"print", QString::fromStdString(WriteEstimate(dir, 2)), "--costs", unwritable});
    EXPECT_EQ(bad.Status, 1);
    EXPECT_TRUE(bad.Err.contains("Path not found")) << bad.Err.toStdString();

    const CliResult missing =
        RunCli({"print", dir.filePath("missing.rsk"), "--costs", dir.filePath("m.pdf")});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("m.pdf")));

    // With --costs left out, the check asks only for a nonzero status, not for 1 in particular.
    const CliResult noOutput = RunCli({"print", QString::fromStdString(WriteEstimate(dir, 2))});
    EXPECT_NE(noOutput.Status, 0);
}

} // namespace
