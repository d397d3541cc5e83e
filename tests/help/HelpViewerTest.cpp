// The help window on the offscreen platform, with the help files the build made.
#include "help/HelpViewer.h"
#include "help/HelpFile.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

using orv::help::HelpViewer;

namespace {

// Drives HelpViewer through its public calls and through simulated mouse and key events on the
// widgets of its window, which are looked up by object name. Each test that needs a viewer makes
// its own, so no history or error text passes from one to the next. The topic tests load a built
// help file, call a Show method or click, and compare the title of the shown document with the
// expected topic. Others cover failed loads, the window's place and modality, and the search for a
// help file beside the program or in the share folder.
QString BinFile(const char* name) {
    return QDir(QStringLiteral(ORV_HELP_DIR)).filePath(QString::fromLatin1(name));
}

// Gives null while the window has not been created, and also when no descendant has both this name
// and this type. The names are therefore part of what the window must keep stable.
template <typename T> T* Child(const HelpViewer& v, const char* name) {
    if (!v.Window())
        return nullptr;
    return v.Window()->findChild<T*>(QString::fromLatin1(name));
}

// An empty string stands for no window, no browser or a document without a title, so a comparison
// fails cleanly instead of following a null pointer.
QString ShownTitle(const HelpViewer& v) {
    auto* b = Child<QTextBrowser>(v, "topicBrowser");
    return b ? b->documentTitle() : QString();
}

} // namespace

// Qt Test runs each private slot as one test, in the order of declaration. Q_OBJECT in a .cpp file
// needs the moc output included at the end of that file.
class HelpViewerTest : public QObject {
    Q_OBJECT

private slots:
    void missingFileFailsWithAClearMessage() {
        QTemporaryDir dir;
        HelpViewer v;
        const QString path = dir.filePath(QStringLiteral("ORVHELP.HLP"));
        QVERIFY(!v.SetHelpFile(path));
        // The path is kept although loading failed.
        QCOMPARE(v.HelpFile(), path);
        QCOMPARE(v.ErrorText(),
                 QStringLiteral("Cannot open the help file ORVHELP.HLP: file not found"));
        // Each way of asking for help must fail without a usable file, and none may replace the
        // message with a vaguer one or create a window.
        QVERIFY(!v.ShowContext(10));
        QVERIFY(!v.ShowContents());
        QVERIFY(!v.ShowIndex());
        QVERIFY(!v.ShowSearch(QStringLiteral("x")));
        QCOMPARE(v.ErrorText(),
                 QStringLiteral("Cannot open the help file ORVHELP.HLP: file not found"));
        QCOMPARE(v.Window(), nullptr);
    }

    // The program names its help file at start-up and reads it only when help is first
    // asked for: a file put in place after the naming is the one shown.
    void aFileChosenForLaterIsReadWhenHelpIsAsked() {
        QTemporaryDir dir;
        HelpViewer v;
        const QString path = dir.filePath(QStringLiteral("ORVHELP.HLP"));
        v.UseHelpFile(path);
        QCOMPARE(v.HelpFile(), path);
        // The file does not exist yet, so an empty error text shows that naming it does not check
        // for it.
        QVERIFY(v.ErrorText().isEmpty());
        QVERIFY(!v.HasContext(10)); // nothing read yet
        // Copying only now proves the late reading: a viewer that had looked at the file in
        // UseHelpFile would have found nothing.
        QVERIFY(QFile::copy(BinFile("ORVHELP.HLP"), path));
        QVERIFY2(v.ShowContext(10), qPrintable(v.ErrorText()));
        QVERIFY(v.HasContext(10));
        QVERIFY(v.Window() != nullptr);
        v.Window()->close();
    }

    void noFileChosenFails() {
        HelpViewer v;
        QVERIFY(!v.ShowContents());
        // Even with no file named, the failure has to come with a message to show the user.
        QVERIFY(!v.ErrorText().isEmpty());
        QCOMPARE(v.Window(), nullptr);
    }

    void showContextShowsItsTopic() {
        HelpViewer v;
        QVERIFY2(v.SetHelpFile(BinFile("ORVHELP.HLP")), qPrintable(v.ErrorText()));
        QVERIFY(v.ErrorText().isEmpty());
        QCOMPARE(v.Window(), nullptr); // created on first use
        // The last two numbers belong to no topic: ShowContext still succeeds and falls back to
        // the contents page. HasContext is the call that tells a known number from an unknown one.
        const struct {
            int context;
            const char* title;
        } cases[] = {{480, "The Graph Window"},       {10, "The Main Window"},
                     {340, "The About Box"},          {410, "Importing an ASCII File"},
                     {9999, "Orvalis Help Contents"}, {-5, "Orvalis Help Contents"}};
        for (const auto& c : cases) {
            QVERIFY(v.ShowContext(c.context));
            QCOMPARE(ShownTitle(v), QString::fromLatin1(c.title));
        }
        QVERIFY(v.HasContext(480));
        QVERIFY(!v.HasContext(9999));
        QVERIFY(v.Window()->isVisible());
        // A window of its own that is not modal lets the user go on working in the program while
        // reading.
        QVERIFY(v.Window()->isWindow());
        QCOMPARE(v.Window()->windowTitle(), QStringLiteral("Orvalis Help"));
        QCOMPARE(v.Window()->windowModality(), Qt::NonModal);
    }

    // The window opens over the window the user works in, wholly on screen,
    // even where it is larger than the screen (800 wide offscreen).
    void windowOpensOnTheActiveWindowAndOnScreen() {
        HelpViewer v;
        QVERIFY(v.SetHelpFile(BinFile("ORVHELP.HLP")));
        QWidget opener;
        opener.resize(300, 200);
        const QRect screen = opener.screen()->availableGeometry();
        // One place is near the bottom right corner, the other near the top left. On a screen 800
        // wide starting at x = 0, right() is 799 and the first x is 799 - 310 = 489, so the 300
        // wide opener ends just inside the edge.
        for (const QPoint at : {QPoint(screen.right() - 310, screen.bottom() - 210),
                                QPoint(screen.x() + 50, screen.y() + 40)}) {
            opener.move(at);
            opener.show();
            // The viewer places its window by the active one, so the opener has to be active
            // before help is asked for.
            QApplication::setActiveWindow(&opener);
            QVERIFY(v.ShowContext(10));
            // This pointer is used again after close(), so closing must hide the window and not
            // delete it.
            QWidget* w = v.Window();
            QVERIFY(screen.contains(w->frameGeometry()));
            // Small enough to go beside the opener, it leaves the opener in sight.
            w->close();
            // With an opener frame 300 wide on a screen 800 wide this gives 800 - 300 - 20 = 480,
            // which fits in the 489 to the left of the first place. The checks below prescribe no
            // side, only that the frames do not overlap and the help stays on screen.
            w->resize(screen.width() - opener.frameGeometry().width() - 20, 300);
            QVERIFY(v.ShowContext(10));
            QVERIFY(screen.contains(w->frameGeometry()));
            QVERIFY(!w->frameGeometry().intersects(opener.frameGeometry()));
            w->close();
        }
    }

    void backAndForwardFollowTheHistory() {
        HelpViewer v;
        QVERIFY(v.SetHelpFile(BinFile("ORVHELP.HLP")));
        QVERIFY(v.ShowContext(10));
        QVERIFY(v.ShowContext(490));
        auto* back = Child<QPushButton>(v, "btnBack");
        auto* forward = Child<QPushButton>(v, "btnForward");
        QVERIFY(back && forward);
        // Two topics have been shown, so there is one step back and none forward; going back must
        // then enable the forward button.
        QVERIFY(back->isEnabled());
        QVERIFY(!forward->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(ShownTitle(v), QStringLiteral("The Main Window"));
        QVERIFY(forward->isEnabled());
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(ShownTitle(v), QStringLiteral("The Statistics Window"));
    }

    void linksBetweenTopicsResolve() {
        HelpViewer v;
        QVERIFY(v.SetHelpFile(BinFile("ORVHELP.HLP")));
        QVERIFY(v.ShowContext(10));
        auto* browser = Child<QTextBrowser>(v, "topicBrowser");
        // A relative link as a topic writes it, resolved against the topic shown.
        browser->setSource(browser->source().resolved(QUrl(QStringLiteral("distributions.html"))));
        QCOMPARE(ShownTitle(v), QStringLiteral("The Three Distributions Explained"));
        // Nothing outside the help file is loaded.
        browser->setSource(browser->source().resolved(QUrl(QStringLiteral("nosuch.html"))));
        // The page shown for an unknown topic has no title, so only its text tells the user what
        // happened.
        QCOMPARE(ShownTitle(v), QString());
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Topic not found")));
    }

    void contentsTreeOpensTopics() {
        HelpViewer v;
        QVERIFY(v.SetHelpFile(BinFile("ORVHELP.HLP")));
        QVERIFY(v.ShowContents());
        QCOMPARE(ShownTitle(v), QStringLiteral("Orvalis Help Contents"));
        auto* tabs = Child<QTabWidget>(v, "tabs");
        auto* tree = Child<QTreeWidget>(v, "contentsTree");
        QVERIFY(tabs && tree);
        QCOMPARE(tabs->currentIndex(), 0);
        // The topic may sit below a heading in the tree, hence the recursive match. Exactly one
        // hit makes found[0] unambiguous.
        const QList<QTreeWidgetItem*> found = tree->findItems(
            QStringLiteral("Reading the Results"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        // The click below needs the item in view. Item rectangles are in viewport coordinates, so
        // the click goes to the viewport and not to the tree itself.
        tree->scrollToItem(found[0]);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(found[0]).center());
        QCOMPARE(ShownTitle(v), QStringLiteral("Reading the Results"));
        // The tree follows the topic shown.
        QVERIFY(v.ShowContext(470));
        // ShowContext did not go through the tree, so the selection has to be moved by the viewer.
        QVERIFY(tree->currentItem());
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Running the Simulation"));
    }

    void searchFiltersTheKeywordList() {
        HelpViewer v;
        QVERIFY(v.SetHelpFile(BinFile("ORVHELP.HLP")));
        QVERIFY(v.ShowSearch(QStringLiteral("kurt")));
        auto* tabs = Child<QTabWidget>(v, "tabs");
        auto* filter = Child<QLineEdit>(v, "keywordFilter");
        auto* keywords = Child<QListWidget>(v, "keywordList");
        auto* topics = Child<QListWidget>(v, "topicList");
        QVERIFY(tabs && filter && keywords && topics);
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(filter->text(), QStringLiteral("kurt"));
        // The part of a word is enough: "kurt" leaves "kurtosis" alone in the list, already
        // selected, so its topics are listed without a click.
        QCOMPARE(keywords->count(), 1);
        QVERIFY(keywords->currentItem());
        QCOMPARE(keywords->currentItem()->text(), QStringLiteral("kurtosis"));
        // The keyword's one topic first, then the other topics whose text holds the word.
        QVERIFY(topics->count() >= 1);
        QCOMPARE(topics->item(0)->text(), QStringLiteral("Reading the Results"));
        // Enter in the field opens the one topic of the chosen keyword.
        QTest::keyClick(filter, Qt::Key_Return);
        QCOMPARE(ShownTitle(v), QStringLiteral("Reading the Results"));

        // Typing refilters; a keyword of several topics lists them all.
        filter->setText(QStringLiteral("ASCII files"));
        QVERIFY(keywords->currentItem());
        QCOMPARE(keywords->currentItem()->text(), QStringLiteral("ASCII files"));
        QVERIFY(topics->count() >= 2);
        // Clicking the second row shows that the clicked topic opens, not simply the first one.
        QTest::mouseClick(topics->viewport(), Qt::LeftButton, {},
                          topics->visualItemRect(topics->item(1)).center());
        QCOMPARE(ShownTitle(v), topics->item(1)->text());

        // An empty search lists every keyword and selects none.
        QVERIFY(v.ShowSearch());
        QVERIFY(keywords->count() > 100);
        // Row -1 means that no keyword is current.
        QCOMPARE(keywords->currentRow(), -1);
        // A search without a match still succeeds and opens the window; it just leaves both lists
        // empty.
        QVERIFY(v.ShowSearch(QStringLiteral("no such word at all")));
        QCOMPARE(keywords->count(), 0);
        QCOMPARE(topics->count(), 0);
    }

    void searchFindsTopicsByAnyWordOfTheirText() {
        HelpViewer v;
        QVERIFY(v.SetHelpFile(BinFile("ORVHELP.HLP")));
        // "average" is no keyword, but two topics use the word.
        QVERIFY(v.ShowSearch(QStringLiteral("average")));
        auto* keywords = Child<QListWidget>(v, "keywordList");
        auto* topics = Child<QListWidget>(v, "topicList");
        auto* filter = Child<QLineEdit>(v, "keywordFilter");
        QVERIFY(keywords && topics && filter);
        // The topics come from the text search alone here, so an empty keyword list must not empty
        // the topic list.
        QCOMPARE(keywords->count(), 0);
        QStringList titles;
        for (int i = 0; i < topics->count(); ++i)
            titles << topics->item(i)->text();
        QVERIFY2(titles.contains(QStringLiteral("Reading the Results")),
                 qPrintable(titles.join('|')));
        QVERIFY2(titles.contains(QStringLiteral("The Three Distributions Explained")),
                 qPrintable(titles.join('|')));
        // A title longer than the list is wide is elided, whole in its tooltip.
        topics->resize(120, topics->height());
        // Lets pending layout work finish, so that the rectangles below are measured at the new
        // width of 120.
        QApplication::processEvents();
        for (int i = 0; i < topics->count(); ++i) {
            QCOMPARE(topics->item(i)->toolTip(), topics->item(i)->text());
            QVERIFY(topics->visualItemRect(topics->item(i)).width() <= topics->viewport()->width());
        }
        // Elided titles have to fit the viewport, so the list has no reason to scroll sideways.
        QVERIFY(!topics->horizontalScrollBar()->isVisible());
        // Several words: only topics holding all of them; a word start finds whole words.
        filter->setText(QStringLiteral("percentile symmetry"));
        // Each word alone may occur in more topics; the count of 1 holds only if both are
        // required.
        QCOMPARE(topics->count(), 1);
        QCOMPARE(topics->item(0)->text(), QStringLiteral("The Three Distributions Explained"));
        // Enter with one topic found opens it.
        QTest::keyClick(filter, Qt::Key_Return);
        QCOMPARE(ShownTitle(v), QStringLiteral("The Three Distributions Explained"));
    }

    void indexOpensTheInstallerIndexTopic() {
        HelpViewer v;
        // A second help file shows that the window title and the index topic come from the file
        // and are not fixed in the viewer.
        QVERIFY2(v.SetHelpFile(BinFile("QUILLSET.HLP")), qPrintable(v.ErrorText()));
        QVERIFY(v.ShowIndex());
        QCOMPARE(Child<QTabWidget>(v, "tabs")->currentIndex(), 1);
        QCOMPARE(ShownTitle(v), QStringLiteral("Installation Help Index"));
        QCOMPARE(v.Window()->windowTitle(), QStringLiteral("Installation Program Help"));
        // ShowIndex opens the same tab as a search but must leave the filter empty.
        QCOMPARE(Child<QLineEdit>(v, "keywordFilter")->text(), QString());
    }

    void damagedReloadDropsTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ORVHELP.HLP"));
        // The test damages this file, so it works on a copy and leaves the built one alone.
        QVERIFY(QFile::copy(BinFile("ORVHELP.HLP"), path));
        HelpViewer v;
        QVERIFY(v.SetHelpFile(path));
        QVERIFY(v.ShowContext(390));
        QCOMPARE(ShownTitle(v), QStringLiteral("The Project Heading"));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray all = f.readAll();
        // Half the size keeps the start of the file but cuts off the rest. The file is closed
        // before the viewer reads it again, so the cut is on disk by then.
        QVERIFY(f.resize(all.size() / 2));
        f.close();
        // Naming the same path again must read the file anew; keeping the topics loaded earlier
        // would hide the damage.
        QVERIFY(!v.SetHelpFile(path));
        QCOMPARE(v.ErrorText(),
                 QStringLiteral("Cannot open the help file ORVHELP.HLP: the file is truncated"));
        QVERIFY(!v.ShowContext(390));
        // The topic shown before must be gone too, not left standing from the dropped file.
        QCOMPARE(ShownTitle(v), QString());

        // Once a sound file is back, the next Show* loads it.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(BinFile("ORVHELP.HLP"), path));
        // No second SetHelpFile is needed: the viewer kept the path and tries it again, and
        // success clears the old error.
        QVERIFY(v.ShowContext(390));
        QCOMPARE(ShownTitle(v), QStringLiteral("The Project Heading"));
        QVERIFY(v.ErrorText().isEmpty());
    }

    void helpFromAModalDialogIsUsable() {
        HelpViewer v;
        QVERIFY(v.SetHelpFile(BinFile("ORVHELP.HLP")));
        QDialog dialog;
        bool shown = false;
        Qt::WindowModality modality = Qt::NonModal;
        QWidget* topModal = nullptr;
        // The timer fires inside the event loop of exec(), when the dialog is already modal.
        // Results are stored and checked after exec(), because a failing QVERIFY in the lambda
        // would return from the lambda only and leave the dialog open.
        QTimer::singleShot(0, &dialog, [&] {
            shown = v.ShowContext(250);
            if (v.Window()) {
                modality = v.Window()->windowModality();
                topModal = QApplication::activeModalWidget();
                // The help window is closed before the dialog, so no modal window is left behind
                // when exec() returns.
                v.Window()->close();
            }
            // Without this exec() would not return and the test would hang.
            dialog.reject();
        });
        dialog.exec();
        QVERIFY(shown);
        // A non-modal window opened during a modal dialog would get no input, so the viewer has to
        // raise its own modality.
        QCOMPARE(modality, Qt::ApplicationModal);
        // The help window is on top of the modal stack, so it takes input.
        QCOMPARE(topModal, v.Window());
        // Opened again without a modal dialog, it is an ordinary window.
        QVERIFY(v.ShowContext(10));
        // The modality is chosen anew at each opening; one kept from the dialog would block the
        // main window.
        QCOMPARE(v.Window()->windowModality(), Qt::NonModal);
    }

    void helpFilePathLooksBesideTheProgram() {
        const QString dir = QCoreApplication::applicationDirPath();
        QCOMPARE(orv::help::HelpFilePath(QStringLiteral("ORVHELP.HLP")),
                 QDir(dir).filePath(QStringLiteral("ORVHELP.HLP")));
        // The file on disk has a lower-case name and is asked for in upper case, as can happen on
        // file systems that tell the two apart.
        const QString lower = QDir(dir).filePath(QStringLiteral("casetest.hlp"));
        QFile f(lower);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(orv::help::HelpFilePath(QStringLiteral("CASETEST.HLP")), lower);
        QFile::remove(lower);
        // With no file found, the answer is still a path beside the program under the name asked
        // for, which an error message can then show.
        QCOMPARE(orv::help::HelpFilePath(QStringLiteral("CASETEST.HLP")),
                 QDir(dir).filePath(QStringLiteral("CASETEST.HLP")));
    }

    void helpFilePathFallsBackToTheInstalledShareFolder() {
        // An installed tree: PREFIX/bin/orv and PREFIX/share/orvalis/ORVHELP.HLP.
        const QDir bin(QCoreApplication::applicationDirPath());
        // cleanPath resolves the "..", so for a program in /x/bin this is /x/share/orvalis and can
        // be compared as a string with the path returned.
        const QString share = QDir::cleanPath(bin.filePath(QStringLiteral("../share/orvalis")));
        QVERIFY(QDir().mkpath(share));
        const QString inShare = QDir(share).filePath(QStringLiteral("sharetest.hlp"));
        QFile f(inShare);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The fallback folder is searched without regard to case as well: the upper-case name
        // finds the lower-case file.
        QCOMPARE(orv::help::HelpFilePath(QStringLiteral("SHARETEST.HLP")), inShare);
        // One beside the program wins.
        const QString beside = bin.filePath(QStringLiteral("SHARETEST.HLP"));
        // Both files exist from here on, so the next answer shows the order of the search and not
        // just what is available.
        QFile g(beside);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.close();
        QCOMPARE(orv::help::HelpFilePath(QStringLiteral("SHARETEST.HLP")), beside);
        // Both files are removed, so that a later run does not find them.
        QFile::remove(beside);
        QFile::remove(inShare);
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(HelpViewerTest)
#include "HelpViewerTest.moc"
