// Files that reach the main window from outside: the command line, drops, the recent files;
// and the main window at a larger size.
#include "UiTestSupport.h"

#include "ui/CostGrid.h"
#include "ui/LocalFileNames.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace orv::ui;
using namespace orv::ui::test;

namespace {

const QString kSample = QStringLiteral(ORV_SAMPLE_ESTIMATE);

// A copy of the sample in `dir`, so a test may delete it.
QString CopyOfSample(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile::remove(path);
    QFile::copy(kSample, path);
    return path;
}

QString WritePrn(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("two.prn"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Description (35), likely, low, high (15 each), distribution (10).
    f.write("Groundworks                        "
            "         100000          90000         130000Triangular\n"
            "Roof                               "
            "          50000          45000          55000Normal    \n");
    f.close();
    return path;
}

// Delivers a drag of `urls` and, when it is accepted, the drop; true when it was accepted.
bool Drop(TMainForm& form, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = form.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    QApplication::processEvents();
    return drop.isAccepted();
}

} // namespace

class OpenFromOutsideTest : public QObject {
    Q_OBJECT
private slots:
    void openFileOpensEstimatesAndImportsAsciiFiles() {
        MainWindowFixture f;
        QTemporaryDir dir;
        f.form->OpenFile(kSample);
        QCOMPARE(f.form->State().Document.ItemCount, 15);
        QCOMPARE(QString::fromStdString(f.form->State().Document.EstimateFileName), kSample);
        QVERIFY(f.texts().isEmpty());

        // An unchanged estimate is replaced without a question; the .prn is imported.
        f.form->OpenFile(WritePrn(dir));
        QVERIFY2(f.texts().isEmpty(), qPrintable(f.texts().join('|')));
        QCOMPARE(f.form->State().Document.ItemCount, 2);
        QVERIFY(f.form->State().Document.EstimateFileName.empty());
        QVERIFY(f.form->State().Document.ModifiedFlag);
        QCOMPARE(f.form->sgRisk->Cell(1, 1).trimmed(), QStringLiteral("Groundworks"));

        // A file that cannot be read gives Open's message.
        f.responder.Answers = {MessageAnswer::Yes}; // clear the changed estimate
        f.form->OpenFile(dir.filePath(QStringLiteral("missing.rsk")));
        QVERIFY2(f.texts().size() == 2, qPrintable(f.texts().join('|')));
        QCOMPARE(f.responder.Messages.back().Kind, MessageKind::Error);
        QCOMPARE(f.form->State().Document.ItemCount, 0);
    }

    void dropsOpenAfterTheUsualQuestion() {
        MainWindowFixture f;
        QTemporaryDir dir;
        const QString rsk = CopyOfSample(dir, QStringLiteral("Dropped.RSK"));
        // Only local files Orvalis can read are taken, and of those one at a time: two are
        // refused with the command line's reason.
        QVERIFY(!Drop(*f.form, {QUrl::fromLocalFile(dir.filePath(QStringLiteral("notes.txt")))}));
        QVERIFY(!Drop(*f.form, {QUrl(QStringLiteral("https://example.org/a.rsk"))}));
        QVERIFY(f.texts().isEmpty());
        QVERIFY(!Drop(*f.form, {QUrl::fromLocalFile(rsk), QUrl::fromLocalFile(rsk)}));
        QApplication::processEvents();
        QCOMPARE(f.texts(), QStringList{QStringLiteral("Only one file can be opened at a time.")});
        QCOMPARE(f.responder.Messages.back().Kind, MessageKind::Error);
        f.responder.Messages.clear();
        QCOMPARE(f.form->State().Document.ItemCount, 0);

        QVERIFY(Drop(*f.form, {QUrl::fromLocalFile(WritePrn(dir))}));
        QCOMPARE(f.form->State().Document.ItemCount, 2);
        // The imported estimate has changes: Cancel keeps it.
        f.responder.Answers = {MessageAnswer::Cancel};
        QVERIFY(Drop(*f.form, {QUrl::fromLocalFile(rsk)}));
        QCOMPARE(f.responder.Messages.size(), std::size_t(1));
        QCOMPARE(f.responder.Messages[0].Buttons, MessageButtons::YesCancel);
        QCOMPARE(f.form->State().Document.ItemCount, 2);
        // Yes replaces it.
        f.responder.Answers = {MessageAnswer::Yes};
        QVERIFY(Drop(*f.form, {QUrl::fromLocalFile(rsk)}));
        QCOMPARE(f.form->State().Document.ItemCount, 15);
        QCOMPARE(QString::fromStdString(f.form->State().Document.EstimateFileName), rsk);
    }

    void namesThatAreNotUtf8KeepTheirBytes() {
        // "café.rsk" written in Latin-1: not valid UTF-8, so text would turn its é into U+FFFD
        // and name another file.
        QTemporaryDir dir;
        const std::string folder = LocalPathOf(dir.path());
        const std::string latin1 = folder + "/caf\xE9.rsk";
        // QTemporaryDir removes by text names, which miss this one.
        struct RemovedAtEnd {
            std::string Path;
            ~RemovedAtEnd() { std::remove(Path.c_str()); }
        } removed{latin1};
        {
            QFile sample(kSample);
            QVERIFY(sample.open(QIODevice::ReadOnly));
            const QByteArray bytes = sample.readAll();
            std::FILE* out = std::fopen(latin1.c_str(), "wb");
            QVERIFY(out);
            QCOMPARE(std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out),
                     static_cast<std::size_t>(bytes.size()));
            std::fclose(out);
        }
        const QString store = dir.filePath(QStringLiteral("recent-files"));
        const QUrl dropped = QUrl::fromEncoded(EncodedFileUrl(latin1));
        QCOMPARE(dropped.toEncoded().right(11), QByteArray("/caf%E9.rsk"));
        struct Way {
            const char* name;
            std::function<void(MainWindowFixture&)> open;
        };
        const Way ways[] = {
            {"orv FILE", [&](MainWindowFixture& f) { f.form->OpenLocalFile(latin1); }},
            {"a drop", [&](MainWindowFixture& f) { QVERIFY(Drop(*f.form, {dropped})); }},
            {"the recent-files list",
             [&](MainWindowFixture& f) {
                 QVERIFY(!f.form->RecentFileActions().isEmpty());
                 QCOMPARE(f.form->RecentFileActions()[0]->toolTip(), ShownPath(latin1));
                 f.form->RecentFileActions()[0]->trigger();
             }},
        };
        for (const Way& way : ways) {
            MainWindowFixture f;
            f.form->SetRecentFilesStore(store);
            way.open(f);
            QVERIFY2(f.texts().isEmpty(), qPrintable(QString::fromLatin1(way.name) + ": " + f.texts().join('|')));
            QCOMPARE(f.form->State().Document.ItemCount, 15);
            QCOMPARE(f.form->State().Document.EstimateFileName, latin1);
            // Saved back under the same name, not beside it under a mangled one.
            f.form->State().Document.ModifiedFlag = true;
            f.form->Save1Click();
            QVERIFY2(f.texts().isEmpty(), way.name);
            QVERIFY(IsRegularFile(latin1));
            QVERIFY(!IsRegularFile(LocalPathOf(ShownPath(latin1)))); // "caf\uFFFD.rsk"
            QCOMPARE(RecentFiles(store).Files(), std::vector<std::string>{latin1});
        }
    }

    void recentFilesAreNumberedAboveExitAndKeptAcrossSessions() {
        QTemporaryDir dir;
        const QString store = dir.filePath(QStringLiteral("config/recent-files"));
        const QString a = CopyOfSample(dir, QStringLiteral("a.rsk"));
        const QString b = CopyOfSample(dir, QStringLiteral("b & c.rsk"));
        {
            MainWindowFixture f;
            f.form->SetRecentFilesStore(store);
            QVERIFY(f.form->RecentFileActions().isEmpty());
            f.form->OpenFile(a);
            f.chooser->SaveAnswers = {b};
            f.form->SaveAs1Click(); // a saved file is a recent one too
            const QList<QAction*> items = f.form->RecentFileActions();
            QCOMPARE(items.size(), 2);
            QCOMPARE(items[0]->text(), QStringLiteral("&1 ") + QString(b).replace('&', "&&"));
            QCOMPARE(items[1]->text(), QStringLiteral("&2 ") + a);
            // In the File menu, after its last separator and before Exit.
            const QList<QAction*> menu = f.form->menuBar()->actions()[0]->menu()->actions();
            const auto exitAt = menu.indexOf(f.form->Exit1);
            QVERIFY(exitAt >= 3);
            QCOMPARE(menu[exitAt - 1]->isSeparator(), true);
            QCOMPARE(menu[exitAt - 2], items[1]);
            QCOMPARE(menu[exitAt - 3], items[0]);
        }
        MainWindowFixture f;
        f.form->SetRecentFilesStore(store);
        QList<QAction*> items = f.form->RecentFileActions();
        QCOMPARE(items.size(), 2);
        // Chosen, a recent file opens as Open would.
        items[1]->trigger();
        QCOMPARE(QString::fromStdString(f.form->State().Document.EstimateFileName), a);
        QCOMPARE(f.form->RecentFileActions()[0]->toolTip(), a);
        // One that no longer exists is reported and dropped; the estimate stays.
        QFile::remove(b);
        f.form->RecentFileActions()[1]->trigger();
        QCOMPARE(f.responder.Messages.size(), std::size_t(1));
        QVERIFY(f.responder.Messages[0].Text.contains(b));
        QCOMPARE(f.form->RecentFileActions().size(), 1);
        QCOMPARE(f.form->State().Document.ItemCount, 15);
        QCOMPARE(RecentFiles(store).Files(), std::vector<std::string>{a.toStdString()});
    }

    void theGridGrowsWithTheWindowAndTheButtonsStayUnderIt() {
        MainWindowFixture f;
        TMainForm& w = *f.form;
        QWidget* client = w.centralWidget();
        const QRect add = w.btnAdd->geometry();
        const QRect close = w.btnClose->geometry();
        QCOMPARE(client->size(), QSize(640, 442));
        const auto columnWidths = [&w] {
            QList<int> widths;
            for (int c = 0; c < kGridColumns; ++c)
                widths << w.sgRisk->ColumnWidth(c);
            return widths;
        };
        const QList<int> designed{31, 219, 81, 78, 78, 51, 78};
        QCOMPARE(columnWidths(), designed);
        w.resize(w.size() + QSize(1200 - 640, 900 - 442));
        QApplication::processEvents();
        QCOMPARE(client->size(), QSize(1200, 900));
        QCOMPARE(w.sgRisk->geometry(), QRect(0, 0, 1200, 325 + 458));
        // The Description column takes the extra width; the others keep theirs.
        QList<int> wide = designed;
        wide[1] += 1200 - 640;
        QCOMPARE(columnWidths(), wide);
        // A cost that widens its column takes its room from the Description column, so the
        // grid does not start to scroll.
        orv::CostItem item;
        item.Description = "Tunnel";
        item.LikelyCost = 9999999000.0;
        item.LowCost = 4500000000.0;
        item.HighCost = 12000000000.0;
        item.ExpectedCost = 9000000000.0;
        w.ShowItemRow(1, item);
        const int widened = w.sgRisk->ColumnWidth(2) - designed[2];
        QVERIFY(widened > 0);
        QCOMPARE(w.sgRisk->ColumnWidth(1),
                 wide[1] - widened - (w.sgRisk->ColumnWidth(3) - designed[3]) -
                     (w.sgRisk->ColumnWidth(4) - designed[4]) - (w.sgRisk->ColumnWidth(6) - designed[6]));
        w.ShowItemRow(1, orv::CostItem{});
        QCOMPARE(w.btnAdd->geometry(), add.translated(280, 458));
        QCOMPARE(w.btnClose->geometry(), close.translated(280, 458));
        // More rows show: the last visible row lies further down.
        const int rowsShown = w.sgRisk->viewport()->height() / w.sgRisk->RowHeight();
        QVERIFY2(rowsShown >= 40, qPrintable(QString::number(rowsShown)));
        // Back at the designed size, everything is where it was; it never gets smaller.
        w.resize(w.size() - QSize(1200 - 640, 900 - 442));
        QApplication::processEvents();
        QCOMPARE(client->size(), QSize(640, 442));
        QCOMPARE(w.btnAdd->geometry(), add);
        QCOMPARE(w.sgRisk->geometry(), QRect(0, 0, 640, 325));
        QCOMPARE(columnWidths(), designed);
        QVERIFY(w.minimumSizeHint().width() >= 640);
    }
};

QTEST_MAIN(OpenFromOutsideTest)
#include "OpenFromOutsideTest.moc"
