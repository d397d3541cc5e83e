/*
 * Prints through Qt's PDF writer and onto images, to check how many pages a finished document has
 * and whether the ink stays inside the right margin. The page count is taken by searching the
 * file's bytes and again by pdfinfo where that is installed. The image test draws three statistics
 * pages and one cost data page and samples their pixels, and it can leave the pictures in a folder
 * for viewing.
 */
#include "PrintTestSupport.h"

#include "printing/CostDataPrintout.h"
#include "printing/GraphPrintout.h"
#include "printing/StatisticsPrintout.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

namespace orv::test {
namespace {

// Page objects in a PDF written by Qt (its dictionaries are not compressed).
int PdfPageObjects(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns each byte into one character, so binary data in the file cannot upset the
    // decoding. The lookahead in the pattern keeps out /Pages, the nodes of the page tree.
    const QString data = QString::fromLatin1(f.readAll());
    return static_cast<int>(
        data.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

// pdfinfo's page count, or -1 when poppler-utils is missing.
int PdfInfoPages(const QString& path) {
    // The negative results tell the causes apart: -1 for no program, -2 for a failed run or one
    // over 30 seconds, -3 for output without a page count. The caller skips its comparison only on
    // -1; the others fail it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        return -1;
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -2;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromLatin1(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -3;
}

// Costs grow with the item number, with low below likely below high: item 2 has 180, 200 and 300.
Estimate Items(int count) {
    Estimate e;
    for (int i = 1; i <= count; ++i) {
        e.Item(i).Description = "Line " + std::to_string(i);
        e.Item(i).LikelyCost = 100.0 * i;
        e.Item(i).LowCost = 90.0 * i;
        e.Item(i).HighCost = 150.0 * i;
        e.Item(i).ExpectedCost = 113.0 * i;
    }
    e.ItemCount = static_cast<std::int16_t>(count);
    return e;
}

TEST_F(PrintTest, CostDataToPdfHasOnePagePerThirtyOneItems) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 31 items fill one page and the 32nd opens a second. For 100 items three full pages take 93
    // and a fourth holds the last 7.
    for (auto [items, pages] : {std::pair{31, 1}, std::pair{32, 2}, std::pair{100, 4}}) {
        SCOPED_TRACE(items);
        const QString path = dir.filePath(QStringLiteral("costs%1.pdf").arg(items));
        {
            // The writer lives only in this block, so the document is finished and closed before
            // its pages are counted.
            QPdfWriter writer(path);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setResolution(600);
            QPainter painter;
            ASSERT_TRUE(painter.begin(&writer));
            EXPECT_TRUE(PrintCostData(painter, Items(items), TestContext(),
                                      [&] { return writer.newPage(); }));
            painter.end();
        }
        EXPECT_EQ(PdfPageObjects(path), pages);
        const int info = PdfInfoPages(path);
        if (info != -1) {
            EXPECT_EQ(info, pages);
        }
    }
}

TEST_F(PrintTest, PagesRenderedForALook) {
    // Rendered at 120 pixels to the inch; with ORV_PRINT_PNG_DIR set the
    // pictures are kept there.
    const char* dir = std::getenv("ORV_PRINT_PNG_DIR");
    TestRun run(1000, 85000, 131000, 50);
    Estimate e = Items(40);
    // 40 * 2500 = 100,000 puts the sum of the likely costs inside the run's range of 85,000 to
    // 131,000.
    for (int i = 1; i <= 40; ++i)
        e.Item(i).LikelyCost = 2500;
    e.Heading = TestContext().Heading;
    const StatisticsFigures figures = ComputeStatisticsFigures(run.Result, *run.Store, e);
    std::vector<SensitivityLine> lines;
    for (int i = 1; i <= 40; ++i)
        lines.push_back(
            {QStringLiteral("Line %1").arg(i), QStringLiteral("    %1").arg(5000 - 100 * i)});

    for (int page = 0; page < 4; ++page) {
        QImage image = WhitePage(996, 1320);
        QPainter painter(&image);
        if (page < 3)
            DrawStatisticsPage(painter, static_cast<StatisticsPage>(page), run.Result, figures,
                               lines, 40, TestContext());
        else
            DrawCostDataPage(painter, e, 2, TestContext());
        painter.end();
        // Something was drawn between the heading box and the footer, and
        // nothing beyond the page's right margin at 7.8 in (936).
        int ink = 0, beyond = 0;
        // Sampling every second row and column looks at a quarter of the pixels. The rows run from
        // 2.5 in to 10.5 in, and ink counts as beyond only from column 942, a few pixels past the
        // margin.
        for (int y = 300; y < 1260; y += 2)
            for (int x = 0; x < 996; x += 2) {
                const bool dark = IsDark(image.pixel(x, y));
                ink += dark;
                beyond += dark && x > 940;
            }
        EXPECT_GT(ink, 500) << page;
        EXPECT_EQ(beyond, 0) << page;
        if (dir)
            image.save(QStringLiteral("%1/page-%2.png").arg(dir).arg(page));
    }
}

} // namespace
} // namespace orv::test
