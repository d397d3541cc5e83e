// The file commands over a document, its history, the messages and the
// dialogs alone, with no main window: what they need comes through their seams.
#include "UiTestSupport.h"

#include "ui/EstimateHistory.h"
#include "ui/FileCommands.h"
#include "ui/MainState.h"

#include "core/EstimateFile.h"

#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {

struct Commands {
    QWidget window;
    MainState state;
    EstimateHistory history{state.Doc};
    MessageService messages;
    RecordingResponder responder;
    FakeChooser chooser;
    int firstRowShown = 0;
    FileCommands files{&window, state, history, messages, chooser, [this] { ++firstRowShown; }};
    QMenu menu;
    QAction* separator = menu.addSeparator();

    Commands() {
        messages.SetResponder(responder.Responder());
        files.ShowRecentFilesIn(&menu, separator);
    }
    QStringList texts() const {
        QStringList t;
        for (const auto& m : responder.Messages)
            t << m.Text;
        return t;
    }
};

// An estimate file of two items whose classes lie outside a run's range.
QString outOfRangeFile(const QTemporaryDir& dir) {
    EstimateFileContent c;
    c.Iterations = 1000;
    c.Classes = 5;
    c.Items = {MakeItem("a", 10, 5, 20, DistributionType::Triangular, 10),
               MakeItem("b", 30, 20, 40, DistributionType::Triangular, 30)};
    std::vector<std::uint8_t> bytes;
    EncodeEstimate(c, bytes);
    const QString path = dir.filePath(QStringLiteral("classes.rsk"));
    WriteWholeFile(path.toStdString(), bytes);
    return path;
}

} // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Open, Save As, New and a recent file in turn, each step's effect on the
    // document, the history, the messages, the grid's first row and the list.
    void commandsWorkOverTheirSeams() {
        QTemporaryDir dir;
        const QString opened = outOfRangeFile(dir);
        const QString saved = dir.filePath(QStringLiteral("copy.rsk"));
        Commands c;

        c.chooser.OpenAnswers = {opened};
        c.files.Open();
        QCOMPARE(c.state.Doc.ItemCount(), 2);
        QCOMPARE(c.state.Doc.Settings().Classes, 10);
        QCOMPARE(c.texts().size(), 1);
        QVERIFY(c.texts()[0].startsWith(
            QStringLiteral("The file holds settings outside the accepted ranges")));
        QCOMPARE(c.firstRowShown, 1);
        QCOMPARE(c.files.RecentFileActions().size(), 1);
        QVERIFY(c.separator->isVisible());
        QVERIFY(!c.history.Stack().canUndo());

        QVERIFY(c.history.RemoveItem(1));
        QVERIFY(c.state.Doc.Modified());
        c.chooser.SaveAnswers = {saved};
        c.files.SaveAs();
        QCOMPARE(QString::fromStdString(c.state.Doc.FileName()), saved);
        QVERIFY(!c.state.Doc.Modified());
        QVERIFY(c.history.Stack().isClean());
        QCOMPARE(ReadEstimateFile(saved.toStdString()).Content.Items.size(), std::size_t(1));
        QCOMPARE(c.files.RecentFileActions().size(), 2);
        QCOMPARE(c.files.RecentFileActions()[0]->toolTip(), saved);

        c.files.New();
        QVERIFY(c.state.Doc.Empty());
        QVERIFY(c.state.Doc.FileName().empty());
        QCOMPARE(c.firstRowShown, 2);

        // The older recent file opens again as it was.
        c.files.RecentFileActions()[1]->trigger();
        QCOMPARE(c.state.Doc.ItemCount(), 2);
        QCOMPARE(QString::fromStdString(c.state.Doc.FileName()), opened);
        QCOMPARE(c.firstRowShown, 3);
        QCOMPARE(c.files.RecentFileActions()[0]->toolTip(), opened);
    }

    // A chooser set later takes over from the first one.
    void aChooserSetLaterIsTheOneAsked() {
        QTemporaryDir dir;
        Commands c;
        FakeChooser later;
        later.OpenAnswers = {outOfRangeFile(dir)};
        c.files.SetChooser(later);
        c.files.Open();
        QCOMPARE(later.Requests.size(), std::size_t(1));
        QVERIFY(c.chooser.Requests.empty());
        QCOMPARE(c.state.Doc.ItemCount(), 2);
    }

    // Two files dropped at once are refused with a message, after the drop.
    void twoDroppedFilesAreRefused() {
        QTemporaryDir dir;
        const QString a = outOfRangeFile(dir);
        Commands c;
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(a)});
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        c.files.Drop(&drop);
        QVERIFY(c.texts().isEmpty());
        QTRY_COMPARE(c.texts(), QStringList{QStringLiteral("Only one file can be opened at a time.")});
        QVERIFY(c.state.Doc.Empty());
    }
};

QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
