/*
 * Checks what the main, graph and statistics windows print, by printing to PDF files in a
 * temporary folder and reading them back. A fake chooser takes the place of the print dialog: it
 * points the printer at the path the test has set, or declines. The tests then look at the page
 * count, the extracted text, the messages shown and the files left on disk. The path has to be set
 * before a print is started, because the chooser reads it when the dialog is asked for. Text
 * checks are skipped where pdftotext is not installed.
 */
#include "UiTestSupport.h"

#include "ui/Printouts.h"

#include "../core/FileTestSupport.h"
#include "ui/ShowGraf.h"
#include "ui/Stats.h"

#include "simulation/Analysis.h"
#include "simulation/Run.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

// The print dialog answered by printing to a PDF file (what "Print to File"
// does), or cancelled.
class PdfChooser : public FakeChooser {
public:
    // Read at each call of Print, so a test can change it between two prints and keep both
    // results.
    QString Path;
    bool Accept = true;
    // Counts how often the dialog was asked for, cancelled ones included, so 0 means that printing
    // was refused before the dialog.
    int Prints = 0;

    bool Print(QWidget*, QPrinter& printer) override {
        ++Prints;
        if (!Accept)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path);
        return true;
    }
};

// A main window whose chooser is a PdfChooser. The form is given ownership; pdf and the inherited
// chooser pointer only refer to it.
struct PrintFixture : MainWindowFixture {
    QTemporaryDir dir;
    PdfChooser* pdf = nullptr;

    PrintFixture() {
        auto c = std::make_unique<PdfChooser>();
        // Both pointers are taken before the move, since c may no longer hold the object
        // afterwards.
        pdf = c.get();
        chooser = c.get();
        form->SetChooser(std::move(c));
        pdf->Path = dir.filePath(QStringLiteral("out.pdf"));
    }
};

// Counts the pages in two ways, by the page objects in the file and by pdfinfo, and returns the
// number only if they agree. Without pdfinfo the object count stands alone. -1 means that the file
// could not be opened, which includes a file never written.
int PdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns each byte into one character, so binary parts of the file cannot upset the
    // search. The lookahead turns away /Pages, the type of a page tree node, which would otherwise
    // be counted as a page.
    const int objects = static_cast<int>(
        QString::fromLatin1(f.readAll())
            .count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        return objects;
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromLatin1(p.readAllStandardOutput()));
    // -2 stands for pdfinfo output with no page count and -3 for two counts that differ. Neither
    // can equal an expected number of pages, so the comparison fails and shows which it was.
    const int info = m.hasMatch() ? m.captured(1).toInt() : -2;
    return info == objects ? info : -3;
}

// The text of a PDF, or a null string when pdftotext is missing.
QString PdfText(const QString& path) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return {};
    QProcess p;
    // The layout option keeps side-by-side texts on one line, which the patterns joining a label
    // to its figure need. The last dash sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Costs grow with the item number: item 2 has a likely cost of 2000 between 1800 and 2400. Two
// items therefore have likely costs of 1000 + 2000 = 3,000 in sum, the figure looked for in the
// histogram printout.
std::vector<CostItem> Items(int n) {
    std::vector<CostItem> items;
    for (int i = 1; i <= n; ++i)
        items.push_back(MakeItem("Work", 1000.0 * i, 900.0 * i, 1200.0 * i,
                                 DistributionType::Triangular, 1033.0 * i));
    return items;
}

// A completed run of 100 totals 1001 .. 1100 over the items loaded.
void FakeRun(TMainForm& form) {
    // Fills in by hand what a run would leave, so that the printed figures are known exactly. The
    // totals go in already in rising order. The items must be loaded beforehand, because the
    // sensitivity is built from the document as it stands here.
    MainState& s = form.State();
    for (int k = 0; k < 100; ++k)
        s.Totals->SetTotal(k, 1001 + k);
    AnalyzeResults(*s.Totals, 100, 10, s.Result);
    s.Result.Sensitivity = BuildSensitivity(s.Document);
    s.HasResult = true;
}

bool Matches(const QString& text, const char* pattern) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

} // namespace

class PrintoutsTest : public QObject {
    Q_OBJECT
private slots:
    void printCostsNeedsAnItem() {
        PrintFixture f;
        QCOMPARE(f.form->Print1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        f.form->Print1->trigger();
        // With no item the dialog is not even asked for; the error box comes in its place.
        QCOMPARE(f.pdf->Prints, 0);
        QCOMPARE(f.responder.Messages.size(), std::size_t{1});
        QCOMPARE(f.responder.Messages[0].Kind, MessageKind::Error);
        QCOMPARE(f.responder.Messages[0].Buttons, MessageButtons::Ok);
        QCOMPARE(f.responder.Messages[0].Text, QStringLiteral("There is nothing to print !!"));
        QVERIFY(!QFile::exists(f.pdf->Path));
    }

    void printCostsPrintsEveryPage_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("pages");
        // 31 items still fit on one page and the 32nd starts a second. At 31 a page three pages
        // hold 93, so 100 items need a fourth.
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("31") << 31 << 1;
        QTest::newRow("32") << 32 << 2;
        QTest::newRow("100") << 100 << 4;
    }
    void printCostsPrintsEveryPage() {
        QFETCH(int, items);
        QFETCH(int, pages);
        PrintFixture f;
        LoadItems(*f.form, Items(items));
        f.form->State().Document.Heading.ProjectName = "Harbour wall";
        f.form->Print1->trigger();
        QCOMPARE(f.pdf->Prints, 1);
        QVERIFY2(f.responder.Messages.empty(), qPrintable(f.texts().join('|')));
        QCOMPARE(PdfPages(f.pdf->Path), pages);
        const QString text = PdfText(f.pdf->Path);
        if (!text.isNull()) {
            QVERIFY(text.contains(QStringLiteral("PROJECT COST DATA")));
            QVERIFY(text.contains(QStringLiteral("Harbour wall")));
            // arg fills both markers with the same number, so this looks for the numbering of the
            // last page, such as "Page 4 of 4".
            QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
            QVERIFY(Matches(text, "Orvalis program"));
        }
        // Printing leaves the estimate alone.
        QVERIFY(!f.form->State().Document.ModifiedFlag);
    }

    void cancelledDialogPrintsNothing() {
        PrintFixture f;
        LoadItems(*f.form, Items(3));
        f.pdf->Accept = false;
        f.form->Print1Click();
        // The dialog was asked for once, and declining it is no error: there is no message and no
        // file.
        QCOMPARE(f.pdf->Prints, 1);
        QVERIFY(f.responder.Messages.empty());
        QVERIFY(!QFile::exists(f.pdf->Path));
    }

    void aPdfFileThatCannotBeWrittenGivesAnErrorAndNoFile() {
        PrintFixture f;
        LoadItems(*f.form, Items(40));
        f.pdf->Path = f.dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
        f.form->Print1Click();
        QCOMPARE(f.responder.Messages.size(), std::size_t{1});
        QCOMPARE(f.responder.Messages[0].Kind, MessageKind::Error);
        QCOMPARE(
            f.responder.Messages[0].Text,
            QStringLiteral("The file %1 could not be written: Path not found.").arg(f.pdf->Path));

        // A printout larger than the file-size limit leaves the file as it was.
        f.pdf->Path = f.dir.filePath(QStringLiteral("kept.pdf"));
        {
            // The block closes this file, so "old" is on disk before a printout is aimed at the
            // same path.
            QFile kept(f.pdf->Path);
            QVERIFY(kept.open(QIODevice::WriteOnly));
            kept.write("old");
        }
        {
            // The limit lasts only for this block, so that the last print below runs without it.
            const orv::test::FileSizeLimit limit(4096);
            f.form->Print1Click();
        }
        QCOMPARE(f.responder.Messages.size(), std::size_t{2});
        QCOMPARE(f.responder.Messages[1].Text,
                 QStringLiteral("The file %1 could not be written: Disk full.").arg(f.pdf->Path));
        QFile kept(f.pdf->Path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
        // kept.pdf is the sole file left, hidden ones included: the failed prints leave no partial
        // or temporary file in the folder.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // Without the limit the same printout is written whole.
        f.form->Print1Click();
        QCOMPARE(f.responder.Messages.size(), std::size_t{2});
        QCOMPARE(PdfPages(f.pdf->Path), 2);
    }

    void graphWindowPrintsTheGraphShown() {
        PrintFixture f;
        LoadItems(*f.form, Items(2));
        FakeRun(*f.form);
        TGraph* graph = f.form->Graph;
        const QString histogramPdf = f.dir.filePath(QStringLiteral("histogram.pdf"));
        const QString curvePdf = f.dir.filePath(QStringLiteral("curve.pdf"));
        // exec does not return before the window is closed, so the second function works while the
        // window is open and has to end it with done.
        WithModal([&] { graph->exec(); },
                  [&](QWidget*) {
                      QApplication::processEvents();
                      f.pdf->Path = histogramPdf;
                      QTest::mouseClick(graph->btnPrint, Qt::LeftButton);
                      // Goes over from the histogram to the curve. The second path keeps the next
                      // printout from replacing the first.
                      graph->btnSwapClick();
                      QApplication::processEvents();
                      f.pdf->Path = curvePdf;
                      QTest::mouseClick(graph->btnPrint, Qt::LeftButton);
                      graph->done(1);
                  });
        QCOMPARE(f.pdf->Prints, 2);
        QVERIFY2(f.responder.Messages.empty(), qPrintable(f.texts().join('|')));
        QCOMPARE(PdfPages(histogramPdf), 1);
        QCOMPARE(PdfPages(curvePdf), 1);
        const QString histogram = PdfText(histogramPdf);
        const QString curve = PdfText(curvePdf);
        if (!histogram.isNull()) {
            QVERIFY(Matches(histogram, "Overall\\s+Cost\\s+Distribution"));
            // The word belongs to the curve, so its absence shows that only the graph in view was
            // printed.
            QVERIFY(!Matches(histogram, "Cumulative"));
            QVERIFY(Matches(histogram, "Sum of Likely Costs :\\s+3,000"));
            QVERIFY(Matches(histogram, "Iterations :\\s+100"));
            QVERIFY(Matches(curve, "Cumulative\\s+Probability"));
            QVERIFY(Matches(curve, "INDICATED"));
        }
    }

    void statisticsWindowPrintsTheSelectedPage() {
        PrintFixture f;
        LoadItems(*f.form, Items(2));
        // Gives the second row a name of its own before FakeRun builds the sensitivity, so that
        // the order of the rows can be told from the text.
        f.form->State().Document.Item(2).Description = "Piling";
        FakeRun(*f.form);
        TStatsForm* stats = f.form->StatsForm;
        const QString paths[3] = {f.dir.filePath(QStringLiteral("main.pdf")),
                                  f.dir.filePath(QStringLiteral("sensitivity.pdf")),
                                  f.dir.filePath(QStringLiteral("cumulative.pdf"))};
        WithModal([&] { stats->exec(); },
                  [&](QWidget*) {
                      for (int tab = 0; tab < 3; ++tab) {
                          stats->TabSet1->setCurrentIndex(tab);
                          f.pdf->Path = paths[tab];
                          QTest::mouseClick(stats->btnPrint, Qt::LeftButton);
                      }
                      stats->done(TStatsForm::kGraphs);
                  });
        QCOMPARE(f.pdf->Prints, 3);
        QVERIFY2(f.responder.Messages.empty(), qPrintable(f.texts().join('|')));
        for (const QString& p : paths)
            QCOMPARE(PdfPages(p), 1);
        const QString main = PdfText(paths[0]);
        // Without pdftotext the page counts above are all that can be checked.
        if (main.isNull())
            return;
        const QString sensitivity = PdfText(paths[1]);
        const QString cumulative = PdfText(paths[2]);
        QVERIFY(Matches(main, "CONTINGENCY\\s+ANALYSIS"));
        QVERIFY(Matches(main, "Iterations Run :\\s+100"));
        QVERIFY(Matches(sensitivity, "SENSITIVITY\\s+ANALYSIS"));
        QVERIFY(!Matches(sensitivity, "CONTINGENCY"));
        // The grid's rows in the grid's order, with its texts.
        QVERIFY(Matches(sensitivity, "1\\s+Work\\s+33\\s+2\\s+Piling\\s+66"));
        QVERIFY(Matches(cumulative, "CUMULATIVE\\s+PROBABILITIES"));
        // The highest total is 1001 + 99 = 1100, and the whole run lies at or below it.
        QVERIFY(Matches(cumulative, "100 %\\s+1,100"));
        QVERIFY(!Matches(cumulative, "CONTINGENCY"));
    }
};

QTEST_MAIN(PrintoutsTest)
#include "PrintoutsTest.moc"
