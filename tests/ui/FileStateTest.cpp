// The main window's state around its files: the current row after a new
// estimate, a save over a file that could not be opened, drops, and the
// recent files that are no longer files.
#include "UiTestSupport.h"

#include "core/Real6.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QScrollBar>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <fstream>
#include <sys/stat.h>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

// ORV_SAMPLE_ESTIMATE must expand to a string literal, since QStringLiteral takes nothing else.
// The tests only read or copy this file. They rely on its 15 items and on its being longer than
// 400 bytes.
const QString kSample = QStringLiteral(ORV_SAMPLE_ESTIMATE);

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The QFile closes when it goes out of scope, so the bytes are on disk before the caller gets the
// path. WriteOnly truncates, so a second call with the same name replaces the file.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

// Each slot builds its own window and temporary folder, so the slots share no state but the
// sample's path and can run alone or in another order.
class FileStateTest : public QObject {
    Q_OBJECT
private slots:
    void theCurrentRowIsTheFirstAfterOpenImportAndNew() {
        QTemporaryDir dir;
        // The fields are told apart by position, not by separators: the literals join with nothing
        // between them, so 130000 runs straight into Triangular.
        const QString prn = writeFile(
            dir, QStringLiteral("two.prn"),
            "Groundworks                                 100000          90000         130000"
            "Triangular\r\n"
            "Roof                                         50000          45000          55000"
            "Normal    \r\n");
        const struct {
            const char* name;
            std::function<void(MainWindowFixture&)> command;
        } cases[] = {
            {"Open", [](MainWindowFixture& f) {
                 f.chooser->OpenAnswers = {kSample};
                 f.form->Open1Click();
             }},
            {"Import", [&](MainWindowFixture& f) {
                 f.chooser->OpenAnswers = {prn};
                 f.form->ImportASCII1Click();
             }},
            {"New", [](MainWindowFixture& f) { f.form->New1Click(); }},
            {"a failed Open", [&](MainWindowFixture& f) {
                 f.chooser->OpenAnswers = {dir.filePath(QStringLiteral("missing.rsk"))};
                 f.form->Open1Click();
             }},
        };
        for (const auto& c : cases) {
            MainWindowFixture f;
            f.form->OpenFile(kSample);
            f.form->sgRisk->SetCurrentCell(3, 12);
            // SetCurrentCell takes the column first and counts from 1. The check proves the cursor
            // really left row 1, without which the test below would pass for nothing.
            QCOMPARE(f.form->sgRisk->CurrentGridRow(), 12);
            f.responder.Answers = {MessageAnswer::Yes};
            c.command(f);
            QVERIFY2(f.form->sgRisk->CurrentGridRow() == 1, c.name);
            // Only the row goes back to the first; the column stays where it was. Qt counts
            // columns from 0, hence the added 1.
            QCOMPARE(f.form->sgRisk->currentColumn() + 1, 3);
        }
    }

    void theFirstSaveAfterAFailedOpenAsksBeforeReplacingTheFile() {
        QTemporaryDir dir;
        QByteArray damaged = bytesOf(kSample);
        // Records are 74 bytes long, so 400 bytes are five whole records and 30 bytes of the
        // sixth: the heading reads well and the file ends inside an item.
        damaged.truncate(400);
        const QString path = writeFile(dir, QStringLiteral("damaged.rsk"), damaged);
        MainWindowFixture f;
        f.chooser->OpenAnswers = {path};
        f.form->Open1Click();
        QCOMPARE(f.responder.Messages.size(), std::size_t(1));
        QVERIFY(f.texts()[0].contains(QStringLiteral("incomplete")));
        // The failed open leaves no items, and an estimate without items cannot be saved, so one
        // is put in first. The divisor 3.0L keeps the mean at 103.33...; an integer division would
        // cut it to 103.
        LoadItems(*f.form, {MakeItem("Typed again", 100, 90, 120, DistributionType::Triangular,
                                     RoundReal6((90 + 100 + 120) / 3.0L))});
        // Cancel: the damaged file stays as it is.
        f.responder.Messages.clear();
        f.responder.Answers = {MessageAnswer::Cancel};
        f.form->Save1Click();
        QCOMPARE(f.responder.Messages.size(), std::size_t(1));
        QCOMPARE(f.responder.Messages[0].Buttons, MessageButtons::YesCancel);
        QVERIFY(f.texts()[0].contains(QStringLiteral("could not be opened")));
        QCOMPARE(bytesOf(path), damaged);
        // Yes replaces it; the next Save asks no more.
        f.responder.Messages.clear();
        f.responder.Answers = {MessageAnswer::Yes};
        f.form->Save1Click();
        // Two heading records and one item make 3 * 74 = 222 bytes, so the short file was replaced
        // and not added to.
        QCOMPARE(bytesOf(path).size(), 3 * 74);
        f.responder.Messages.clear();
        f.form->Save1Click();
        QVERIFY(f.responder.Messages.empty());
    }

    void aDropIsAlwaysACopy() {
        QTemporaryDir dir;
        const QString rsk = dir.filePath(QStringLiteral("dropped.rsk"));
        QFile::copy(kSample, rsk);
        MainWindowFixture f;
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(rsk)});
        const QPoint at = f.form->rect().center();
        // A source offering a move too, the user holding Shift (which asks for a move).
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::ShiftModifier);
        QApplication::sendEvent(f.form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::ShiftModifier);
        QApplication::sendEvent(f.form.get(), &drop);
        // Lets anything the drop has posted to the event loop run before the item count is read.
        QApplication::processEvents();
        QVERIFY(drop.isAccepted());
        // A target that reports a move tells the source it may delete its original, so the answer
        // must be a copy even when Shift asks for a move.
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QCOMPARE(f.form->State().Document.ItemCount, 15);
        // A source that can only move is refused.
        QDragEnterEvent moveOnly(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.form.get(), &moveOnly);
        QVERIFY(!moveOnly.isAccepted());
    }

    void aColumnThatShrinksBackLeavesNoColumnCut() {
        MainWindowFixture f;
        CostGrid& grid = *f.form->sgRisk;
        const CostItem small = MakeItem("Small item", 100, 90, 120);
        LoadItems(*f.form, {small});
        QApplication::processEvents();
        // The starting point: all is in view, so a scroll position above 0 later can only come
        // from the widened column.
        QCOMPARE(grid.horizontalScrollBar()->value(), 0);
        // A cost so large that its column widens past the grid, and the view
        // follows the current cell to the right ...
        const CostItem huge = MakeItem("Small item", 999999998, 999999997, 999999999,
                                       DistributionType::Triangular, 999999998);
        f.form->ShowItemRow(1, huge);
        // Column 6 of row 1 is the same cell as index(0, 5) below, where the model counts from 0.
        grid.SetCurrentCell(6, 1);
        QApplication::processEvents();
        grid.scrollTo(grid.model()->index(0, 5));
        QVERIFY(grid.horizontalScrollBar()->value() > 0);
        // ... and back: the grid scrolls back where every column fits.
        f.form->ShowItemRow(1, small);
        QApplication::processEvents();
        int columns = 0;
        for (int c = 0; c < grid.columnCount(); ++c)
            columns += grid.columnWidth(c);
        // Shows that the columns do fit again; only then is a scroll position of 0 the right one
        // to expect.
        QVERIFY(columns <= grid.viewport()->width());
        QCOMPARE(grid.horizontalScrollBar()->value(), 0);
        QCOMPARE(grid.columnViewportPosition(0), 0);
    }

    void recentFilesThatAreNoLongerFilesSaySo() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.rsk"));
        // Opening a pipe to read waits for a writer, and here none ever comes. The command has to
        // look at the kind of file before opening it, or the test would hang.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString folder = dir.filePath(QStringLiteral("folder.rsk"));
        QVERIFY(QDir().mkdir(folder));
        const struct {
            QString path;
            QString says;
        } cases[] = {
            {fifo, QStringLiteral("is now a device, pipe or socket, not an estimate file.")},
            {folder, QStringLiteral("is now a folder, not an estimate file.")},
            {dir.filePath(QStringLiteral("gone.rsk")), QStringLiteral("no longer exists.")},
        };
        for (const auto& c : cases) {
            const QString store = dir.filePath(QStringLiteral("recent"));
            // The store holds one encoded path to a line. Each round overwrites it, so the new
            // window starts with a list of exactly one entry.
            writeFile(dir, QStringLiteral("recent"), QFile::encodeName(c.path) + '\n');
            MainWindowFixture f;
            f.form->SetRecentFilesStore(store);
            QCOMPARE(f.form->RecentFileActions().size(), 1);
            f.form->RecentFileActions()[0]->trigger();
            QCOMPARE(f.responder.Messages.size(), std::size_t(1));
            QVERIFY2(f.texts()[0].contains(c.says), qPrintable(f.texts()[0]));
            // The entry that could not be opened is dropped from the list once its message has
            // been shown.
            QVERIFY(f.form->RecentFileActions().isEmpty());
        }
    }
};

// The class is defined in a .cpp file, so the moc output must be included after it for its slots
// to be found and linked.
QTEST_MAIN(FileStateTest)
#include "FileStateTest.moc"
