#include "UiTestSupport.h"

#include "ui/Stats.h"

#include "ui/OrvDialog.h"
#include "ui/Widgets.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScreen>

#include "ui/ButtonPictures.h"
#include "ui/Correlations.h"
#include "ui/EditForm.h"
#include "ui/Heading.h"
#include "ui/HelpContext.h"
#include "ui/LocalFileNames.h"
#include "ui/OrvSplsh.h"
#include "ui/ProgramIcon.h"
#include "ui/RecentFiles.h"
#include "ui/RiskEvents.h"
#include "ui/RskAbout.h"
#include "ui/SettingDialog.h"
#include "ui/ShowGraf.h"
#include "ui/Simulate.h"
#include "ui/SystemSeparators.h"

#include "../printing/RecordingDevice.h"

#include "core/EstimateFile.h"
#include "core/Real6.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QToolButton>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {
// Costs wider than the grid's default columns: billions, a twelve-digit cost,
// the largest magnitude a stored real holds, negative costs (an estimate
// file may hold them), and a description of 30 wide letters.
std::vector<CostItem> LargeCostItems() {
    // The tooltip and drawing tests address these items by grid row, starting at 1: Tunnel is row
    // 1 and Reserve row 4. Reordering or inserting an item shifts the cells those tests expect.
    return {MakeItem("Tunnel", 4500000000.0, 4000000000.0, 5000000000.0,
                     DistributionType::Triangular, 4500000000.0),
            MakeItem("Dam", 123456789012.0, 100000000000.0, 150000000000.0,
                     DistributionType::Normal, 123456789012.0),
            MakeItem("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 9999999999.0, -999999999.0, kReal6Max,
                     DistributionType::Triangular, 9999999999.0),
            MakeItem("Reserve", -kReal6Max, -kReal6Max, kReal6Max, DistributionType::LogNormal,
                     -9999999999.0)};
}

// Reads back what the grid draws in the cost cells of rows 1..rows and
// checks that each cell's text lies inside its cell; only leading blanks may
// fall outside.
void CheckCostsDrawnWhole(CostGrid& grid, int rows, const QByteArray& trace) {
    // Every cell in view at the layout's widths for the drawing, then the grid as it was.
    struct SizeKept {
        CostGrid& Grid;
        QSize Was;
        int DesignedWas;
        ~SizeKept() {
            Grid.resize(Was);
            Grid.SetDesignedWidth(DesignedWas);
        }
    } kept{grid, grid.size(), grid.DesignedWidth()};
    grid.SetDesignedWidth(0);
    grid.resize(1600, 20 * (rows + 2));
    QApplication::processEvents();
    orv::test::RecordingDevice drawn(grid.viewport()->width(), grid.viewport()->height(), 96);
    grid.viewport()->render(&drawn);
    for (int row = 1; row <= rows; ++row)
        for (int col : {2, 3, 4, 6}) {
            const QString text = grid.Cell(col, row);
            const QRect cell = grid.visualRect(grid.model()->index(row - 1, col - 1));
            const orv::test::RecordedText* found = nullptr;
            for (const auto& t : drawn.Records().Texts)
                if (t.Text.trimmed() == text.trimmed() && cell.top() <= t.Baseline.y() &&
                    t.Baseline.y() <= cell.bottom() && drawn.Left(t) < cell.right() &&
                    drawn.Right(t) > cell.left())
                    found = &t;
            const QByteArray where = trace + ", cell " + QByteArray::number(col) + "," +
                                     QByteArray::number(row) + ": " + text.toUtf8();
            QVERIFY2(found, where);
            const QString& t = found->Text;
            const QString blanks = t.left(t.size() - QStringView(t).trimmed().size());
            const int shownLeft =
                drawn.Left(*found) + QFontMetrics(found->Font, &drawn).horizontalAdvance(blanks);
            QVERIFY2(shownLeft >= cell.left(), where);
            QVERIFY2(drawn.Right(*found) <= cell.left() + cell.width(), where);
        }
}
} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The program's start: the main window is shown first; the splash and the other windows
    // follow once its first picture is on the screen, each window made once.
    void theSplashAndTheOtherWindowsFollowTheFirstPicture() {
        TMainForm form;
        RecordingResponder responder;
        form.Messages().SetResponder(responder.Responder());
        QPointer<TfrmOrvSplash> splash = new TfrmOrvSplash;
        int completed = 0;
        bool splashUpFirst = false; // the splash had its picture before the other windows
        form.CompleteStartOnceShown([&] {
            ++completed;
            splashUpFirst =
                form.editLine && splash->windowHandle() && splash->windowHandle()->isExposed();
        });
        form.SetSplash(splash);
        form.show();
        QVERIFY(!form.editLine);
        QVERIFY(!splash->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(completed, 1);
        QVERIFY(splashUpFirst);
        const QWidget* const made[] = {
            form.editLine,  form.RiskAboutBox,     form.SetIterations, form.SimulForm,
            form.frmHead,   form.SetClasses,       form.SeedForm,      form.Graph,
            form.StatsForm, form.CorrelationsForm, form.RiskEventsForm};
        for (const QWidget* w : made) {
            QVERIFY(w);
            QVERIFY(!w->isVisible());
        }
        QVERIFY(splash->isVisible());
        // The splash is centred on the screen.
        const QPoint centre = splash->screen()->availableGeometry().center();
        QVERIFY((splash->geometry().center() - centre).manhattanLength() <= 2);
        // Later exposures make nothing again.
        form.hide();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
        QCOMPARE(completed, 1);
        QCOMPARE(form.findChildren<TeditLine*>().size(), 1);
        QVERIFY(responder.Messages.empty());
        splash->close();
        QTRY_VERIFY(!splash);
    }

    // A key that reaches the program before the main window's first picture (a user quicker
    // than the display) finds every window made.
    void inputBeforeTheFirstPictureFindsTheWindowsMade() {
        for (const bool withSplash : {false, true}) {
            TMainForm form;
            QPointer<TfrmOrvSplash> splash = withSplash ? new TfrmOrvSplash : nullptr;
            int completed = 0;
            form.CompleteStartOnceShown([&] { ++completed; });
            form.SetSplash(splash);
            QVERIFY(!form.editLine);
            // What the key finds when it arrives.
            struct Arrival : QObject {
                TMainForm& Form;
                bool FoundMade = false;
                explicit Arrival(TMainForm& f) : Form(f) {}
                bool eventFilter(QObject*, QEvent* e) override {
                    if (e->type() == QEvent::KeyPress)
                        FoundMade = Form.editLine && Form.StatsForm && Form.Graph && Form.SimulForm;
                    return false;
                }
            } arrival(form);
            form.installEventFilter(&arrival);
            QTest::keyClick(&form, Qt::Key_Down);
            QVERIFY2(arrival.FoundMade, withSplash ? "with a splash" : "without a splash");
            QCOMPARE(completed, 1);
            QCOMPARE(!splash || splash->isVisible(), true);
            if (splash)
                splash->close();
        }
    }

    // The file the start opens goes on the recent files (the File menu and the store) with
    // the other windows: once the main window has its first picture, at the first input if
    // that comes sooner, and as the window goes if neither came. Later files go on at once.
    void theStartsFileGoesOnTheRecentFilesWithTheOtherWindows() {
        enum class Until { FirstPicture, Input, WindowGone };
        for (const Until until : {Until::FirstPicture, Until::Input, Until::WindowGone}) {
            const char* const how = until == Until::FirstPicture ? "first picture"
                                    : until == Until::Input      ? "input"
                                                                 : "window gone";
            QTemporaryDir dir;
            const QString store = dir.filePath(QStringLiteral("recent-files"));
            const QString sample = dir.filePath(QStringLiteral("start.rsk"));
            const QString later = dir.filePath(QStringLiteral("later.rsk"));
            QVERIFY(QFile::copy(QStringLiteral(ORV_SAMPLE_ESTIMATE), sample));
            QVERIFY(QFile::copy(QStringLiteral(ORV_SAMPLE_ESTIMATE), later));
            {
                TMainForm form;
                RecordingResponder responder;
                form.Messages().SetResponder(responder.Responder());
                form.SetRecentFilesStore(store);
                int completed = 0;
                form.CompleteStartOnceShown([&] { ++completed; });
                if (until == Until::FirstPicture)
                    form.show();
                form.OpenFile(sample);
                QCOMPARE(form.State().Document.ItemCount, 15);
                QVERIFY2(form.RecentFileActions().isEmpty(), how);
                QVERIFY2(RecentFiles(store).Files().empty(), how);
                if (until == Until::WindowGone)
                    continue;
                if (until == Until::FirstPicture)
                    QTRY_COMPARE(completed, 1);
                else
                    QTest::keyClick(&form, Qt::Key_Down);
                QCOMPARE(completed, 1);
                QCOMPARE(form.RecentFileActions().size(), 1);
                QCOMPARE(form.RecentFileActions()[0]->toolTip(), sample);
                QCOMPARE(RecentFiles(store).Files(), std::vector<std::string>{LocalPathOf(sample)});
                bool confirmed = false;
                form.ClearEstimate(confirmed);
                form.OpenFile(later);
                QCOMPARE(form.RecentFileActions().size(), 2);
                QCOMPARE(form.RecentFileActions()[0]->toolTip(), later);
                QVERIFY2(responder.Messages.empty(), how);
            }
            if (until == Until::WindowGone)
                QCOMPARE(RecentFiles(store).Files(), std::vector<std::string>{LocalPathOf(sample)});
        }
    }

    // The program makes the splash while the desktop maps the main window: given after show(),
    // it is shown once the main window has its first picture and closes 5 seconds after the
    // main window was first shown, as one given before.
    void aSplashGivenAfterTheShowIsShownAndClosedInTime() {
        TMainForm form;
        RecordingResponder responder;
        form.Messages().SetResponder(responder.Responder());
        int completed = 0;
        form.CompleteStartOnceShown([&] { ++completed; });
        QElapsedTimer sinceShow;
        sinceShow.start();
        form.show();
        QPointer<TfrmOrvSplash> splash = new TfrmOrvSplash;
        form.SetSplash(splash);
        QVERIFY(!splash->isVisible());
        QTRY_COMPARE(completed, 1);
        QVERIFY(splash->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!splash, 8000);
        // A coarse timer, as Qt's for 5 seconds, may end up to 5 % early.
        QVERIFY2(sinceShow.elapsed() >= 4750, qPrintable(QString::number(sinceShow.elapsed())));
        QVERIFY(responder.Messages.empty());
    }

    // The Help button's picture is drawn once the window has gone to the desktop; the button's
    // first picture has it, whether the window is exposed after the picture is drawn or before.
    void theHelpButtonHasItsPictureWhenFirstPainted() {
        const QImage wanted = HelpPicture().pixmap(24).toImage();
        for (const bool exposedFirst : {false, true}) {
            TMainForm form;
            struct FirstPaint : QObject {
                QPushButton* Button;
                bool Painted = false;
                QImage Shown;
                explicit FirstPaint(QPushButton* b) : Button(b) {}
                bool eventFilter(QObject*, QEvent* e) override {
                    if (e->type() == QEvent::Paint && !Painted) {
                        Painted = true;
                        Shown = Button->icon().pixmap(24).toImage();
                    }
                    return false;
                }
            } first(form.btnHelp);
            form.btnHelp->installEventFilter(&first);
            form.show();
            // As from a desktop quicker than the program: the exposure handled before what the
            // window left for the event loop.
            if (exposedFirst)
                QCoreApplication::removePostedEvents(&form, QEvent::MetaCall);
            QTRY_VERIFY(first.Painted);
            QVERIFY2(!first.Shown.isNull(), exposedFirst ? "exposed first" : "drawn first");
            QCOMPARE(first.Shown, wanted);
            QCOMPARE(form.btnHelp->iconSize(), QSize(24, 24));
        }
    }

    // The program names its help file at the start without reading it; help opens from it
    // when first asked for.
    void helpNamedAtTheStartOpensWhenFirstAsked() {
        MainWindowFixture f;
        f.form->Help().UseHelpFile(help::HelpFilePath(QStringLiteral("ORVHELP.HLP")));
        QVERIFY(!f.form->Help().HasContext(10)); // not read yet
        f.form->btnHelpClick();
        QVERIFY(f.responder.Messages.empty());
        QVERIFY(f.form->Help().Window());
        QVERIFY(f.form->Help().Window()->isVisible());
        QVERIFY(f.form->Help().HasContext(10));
        f.form->Help().Window()->close();
    }

    // The built-in icon is the scalable icon as drawn, antialiased, at each size a title bar
    // or a task bar asks for: the pictures the build rendered are those of the SVG.
    void theBuiltInIconIsTheScalableIconAtEachSize() {
        QSvgRenderer svg(QStringLiteral(ORV_PROGRAM_ICON_SVG));
        QVERIFY(svg.isValid());
        const QIcon icon = BuiltInProgramIcon();
        const QList<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
        QList<QSize> wanted;
        for (const int size : sizes)
            wanted << QSize(size, size);
        QCOMPARE(icon.availableSizes(), wanted);
        for (const int size : sizes) {
            QImage drawn(size, size, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter);
            painter.end();
            const QImage built = icon.pixmap(size).toImage().convertToFormat(
                QImage::Format_ARGB32_Premultiplied);
            QVERIFY2(built == drawn, qPrintable(QStringLiteral("at %1 pixels").arg(size)));
        }
    }

    // The windows start with the built-in icon; an icon theme that has the program's icon
    // gives its own once the main window is up, and one without leaves the built-in icon.
    void theIconThemesIconReplacesTheBuiltInOne() {
        SetApplicationNames();
        UseBuiltInProgramIcon();
        const QImage builtIn = BuiltInProgramIcon().pixmap(32).toImage();
        QCOMPARE(QApplication::windowIcon().pixmap(32).toImage(), builtIn);
        const QStringList searchPaths = QIcon::themeSearchPaths();
        const QString themeName = QIcon::themeName();
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("plain/32x32/apps")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("own/32x32/apps")));
        for (const char* theme : {"plain", "own"}) {
            QFile index(dir.filePath(QString::fromLatin1(theme) + QStringLiteral("/index.theme")));
            QVERIFY(index.open(QIODevice::WriteOnly));
            index.write("[Icon Theme]\nName=" + QByteArray(theme) +
                        "\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
        }
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(dir.filePath(QStringLiteral("own/32x32/apps/org.orvalis.Orvalis.png"))));
        QIcon::setThemeSearchPaths({dir.path()});

        QIcon::setThemeName(QStringLiteral("plain"));
        UseThemeProgramIcon();
        QCOMPARE(QApplication::windowIcon().pixmap(32).toImage(), builtIn);

        QIcon::setThemeName(QStringLiteral("own"));
        UseThemeProgramIcon();
        QCOMPARE(QApplication::windowIcon().pixmap(32).toImage().pixel(16, 16),
                 QColor(Qt::red).rgb());

        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(themeName);
        UseBuiltInProgramIcon();
    }

    // The menu bar's extension button, for a bar too narrow for its menus, has the style's
    // own picture, read when it is first drawn.
    void theMenuBarsExtensionButtonHasTheStylesPicture() {
        SetHintDelay(100);
        MainWindowFixture f;
        auto* extension =
            f.form->menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(extension);
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        const QIcon wanted = fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        QVERIFY(!wanted.isNull());
        QVERIFY(!extension->icon().isNull());
        QCOMPARE(extension->icon().pixmap(16).toImage(), wanted.pixmap(16).toImage());
        QCOMPARE(extension->icon().availableSizes(), wanted.availableSizes());
    }

    // Alt+Z, the Analyze button's key, starts the run at once: the run is over when the key
    // has been handled, with no animated click of the button before it.
    void altZStartsTheRunAtOnce() {
        MainWindowFixture f;
        LoadItems(*f.form,
                  {MakeItem("Site works", 1000, 800, 1500, DistributionType::Triangular, 1100)});
        f.form->State().Settings.Iterations = 100;
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QVERIFY(f.form->btnAnalyze->isVisible());
        QSignalSpy clicked(f.form->btnAnalyze, &QPushButton::clicked);
        QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::AltModifier);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(f.form->State().HasResult);
        QVERIFY(!f.form->btnAnalyze->isDown());
    }

    // The bitmap faces only where logical and device pixels are one; a
    // scaled screen gets a scalable face under the same names.
    void screenFacesAreScalableWhereTheScreenScales() {
        const char* const faces[] = {"System", "MS Sans Serif"};
        for (const double ratio : {1.5, 1.875, 2.0}) {
            LoadScreenFonts(ratio);
            for (const char* face : faces) {
                QFont font(QString::fromLatin1(face));
                // A pixel size keeps the request independent of the screen's resolution, unlike a
                // point size.
                font.setPixelSize(13);
                // QFontInfo describes the font that was really matched, whereas QFont would merely
                // repeat the requested name. A missing face therefore shows up here as its
                // substitute.
                const QFontInfo shown(font);
                QVERIFY2(QFontDatabase::isSmoothlyScalable(shown.family(), shown.styleName()),
                         qPrintable(QStringLiteral("%1 at %2: %3")
                                        .arg(QString::fromLatin1(face))
                                        .arg(ratio)
                                        .arg(shown.family())));
            }
        }
        // Fonts belong to the whole application, so the unscaled set is loaded again for the tests
        // that follow.
        LoadScreenFonts(1.0);
        // The name is compared only where this font file is installed; elsewhere the test ends
        // without that check.
        if (QFile::exists(QStringLiteral("/usr/share/wine/fonts/system.ttf")))
            QCOMPARE(QFontInfo(QFont(QStringLiteral("System"))).family(), QStringLiteral("System"));
    }

    void dialogsHaveFixedFramesAndOpenOnTheirOpener() {
        MainWindowFixture f;
        const QList<OrvDialog*> dialogs = f.form->findChildren<OrvDialog*>();
        QVERIFY(!dialogs.isEmpty());
        for (OrvDialog* d : dialogs) {
            const Qt::WindowFlags flags = d->windowFlags();
            QVERIFY2(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowCloseButtonHint),
                     qPrintable(d->windowTitle()));
            // The graph and statistics windows alone may be maximised: their
            // plot and tables grow with them.
            const bool grows = d == static_cast<OrvDialog*>(f.form->Graph) ||
                               d == static_cast<OrvDialog*>(f.form->StatsForm);
            const Qt::WindowFlags none =
                grows ? Qt::WindowFlags(Qt::WindowMinimizeButtonHint)
                      : Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
            QVERIFY2(!(flags & none), qPrintable(d->windowTitle()));
        }
        const Qt::WindowFlags main = f.form->windowFlags();
        QVERIFY(main.testFlags(Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint));
        // The main window may be maximised; it grows its grid.
        QVERIFY(main.testFlag(Qt::WindowMaximizeButtonHint));

        // The editor opens centred on the main window, and wholly on screen
        // when the main window lies near the screen's corner.
        const QRect screen = f.form->screen()->availableGeometry();
        const QPoint places[] = {QPoint(screen.x() + 60, screen.y() + 50),
                                 QPoint(screen.right() - 200, screen.bottom() - 100)};
        for (const QPoint at : places) {
            f.form->move(at);
            QApplication::processEvents();
            WithModal([&] { f.form->btnAddClick(); },
                      [&](QWidget* w) {
                          QVERIFY(screen.contains(w->frameGeometry()));
                          if (f.form->frameGeometry().intersected(screen) ==
                              f.form->frameGeometry()) {
                              const QPoint offset =
                                  w->frameGeometry().center() - f.form->frameGeometry().center();
                              QVERIFY(offset.manhattanLength() <= 1);
                          }
                          qobject_cast<QDialog*>(w)->reject();
                      });
        }
    }

    void startsAsSpecified() {
        MainWindowFixture f;
        TMainForm& w = *f.form;
        QCOMPARE(w.windowTitle(), QStringLiteral("Orvalis"));
        QCOMPARE(w.centralWidget()->size(), QSize(640, 442));
        QCOMPARE(w.sgRisk->size(), QSize(640, 325));
        QVERIFY(!w.btnAnalyze->isVisible());
        const QStringList headers = {"Item",       "  Description", "Likely Cost", "  Low Cost",
                                     " High Cost", " Dist",         "  Exp Cost"};
        for (int c = 0; c < 7; ++c)
            QCOMPARE(w.sgRisk->Cell(c, 0), headers[c]);
        QCOMPARE(w.sgRisk->Cell(0, 1), QStringLiteral("1"));
        QCOMPARE(w.sgRisk->Cell(0, 100), QStringLiteral("100"));
        QCOMPARE(w.sgRisk->rowCount() + 1, 101);
        for (QPushButton* b : {w.btnAdd, w.btnInsert, w.btnEdit, w.btnDelete})
            QCOMPARE(b->size(), QSize(89, 25));
        for (QPushButton* b : {w.btnAnalyze, w.btnHelp, w.btnClose})
            QCOMPARE(b->size(), QSize(121, 33));
        QCOMPARE(w.btnAdd->toolTip(), QStringLiteral("Add an item at the end"));
        QCOMPARE(w.btnAnalyze->toolTip(), QStringLiteral("Calculate Overall Cost Distribution"));
        QCOMPARE(w.btnClose->toolTip(), QStringLiteral("Exit from this Program"));
        QCOMPARE(w.State().Settings.Iterations, 1000);
        QCOMPARE(w.State().Settings.Classes, 50);
        QCOMPARE(w.State().Settings.SeedValue, 1000);
        QCOMPARE(w.Open1->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(w.Save1->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(w.Exit1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
        QCOMPARE(w.Print1->text(), QStringLiteral("&Print Costs"));
        QCOMPARE(HelpContextOf(w.Open1), 400);
        QCOMPARE(HelpContextOf(w.btnDelete), 380);
        QCOMPARE(HelpContextOf(w.btnAnalyze), 470);
        QCOMPARE(HelpContextOf(w.NoIterations1), 320);
        // The Edit menu (Undo, Redo) stands between File and Options.
        const QStringList menus = {"&File", "Edi&t", "&Options", "&Help"};
        const auto actions = w.menuBar()->actions();
        QCOMPARE(actions.size(), menus.size());
        for (int i = 0; i < menus.size(); ++i)
            QCOMPARE(actions[i]->text(), menus[i]);
    }

    void columnWidthsFollowTheResolution() {
        MainWindowFixture f;
        struct Case {
            int dpi;
            QList<int> widths;
            int rowHeight;
        };
        // The widths are two fixed sets and not a scale factor: 31 becomes 40 at 120 dpi, where a
        // factor of 1.25 would give about 39, and 144 dpi uses the same set as 120.
        const Case cases[] = {{96, {31, 219, 81, 78, 78, 51, 78}, 18},
                              {120, {40, 275, 101, 98, 98, 64, 98}, 22},
                              {144, {40, 275, 101, 98, 98, 64, 98}, 22}};
        for (const Case& c : cases) {
            // One form goes through the three resolutions in turn, so each call has to lay out an
            // existing grid anew.
            f.form->SetLogicalDpi(c.dpi);
            int sum = 0;
            for (int col = 0; col < 7; ++col) {
                QCOMPARE(f.form->sgRisk->ColumnWidth(col), c.widths[col]);
                sum += f.form->sgRisk->ColumnWidth(col);
            }
            // The sums guard the table itself: 31 + 219 + 81 + 78 + 78 + 51 + 78 = 616, and the
            // larger set adds up to 774.
            QCOMPARE(sum, c.dpi == 96 ? 616 : 774);
            QCOMPARE(f.form->sgRisk->RowHeight(), c.rowHeight);
        }
    }

    void gridCellsShowGroupedWholeNumbers() {
        MainWindowFixture f;
        // The costs are likely, low and high, with the expected cost last, and they land in
        // columns 2, 3, 4 and 6.
        f.form->ShowItemRow(
            1, MakeItem("Steel", 1234567, -250, 12345.67, DistributionType::LogNormal, 1234567.5));
        QCOMPARE(f.form->sgRisk->Cell(1, 1), QStringLiteral("Steel"));
        QCOMPARE(f.form->sgRisk->Cell(2, 1), QStringLiteral(" 1,234,567"));
        // Numbers are padded on the left to ten characters: "-250" gets six blanks, "12,346" four,
        // and "-1,234,567" fills the field without any.
        QCOMPARE(f.form->sgRisk->Cell(3, 1), QStringLiteral("      -250"));
        QCOMPARE(f.form->sgRisk->Cell(4, 1), QStringLiteral("    12,346"));
        QCOMPARE(f.form->sgRisk->Cell(5, 1), QStringLiteral("  Log"));
        // 1234567.5 becomes 1,234,568 both when halves go up and when they go to the even number,
        // so this value does not tell the two rules apart.
        QCOMPARE(f.form->sgRisk->Cell(6, 1), QStringLiteral(" 1,234,568"));
        f.form->ShowItemRow(2, MakeItem("x", -1234567, 0, 0, DistributionType::Normal));
        QCOMPARE(f.form->sgRisk->Cell(2, 2), QStringLiteral("-1,234,567"));
        QCOMPARE(f.form->sgRisk->Cell(5, 2), QStringLiteral("  Nor"));
    }

    // Every cost is drawn whole inside its cell, read back from what the
    // grid paints.  Cost columns widen for texts wider than the layout's
    // widths, keep those widths where every text fits, and narrow again once
    // the wide texts are gone.
    void cellsShowTheirWholeText() {
        const EstimateReadResult sample = ReadEstimateFile(ORV_SAMPLE_ESTIMATE);
        QVERIFY(sample.Ok());
        // Four rows, as many as LargeCostItems has, so loading them replaces each of the wide
        // rows.
        const std::vector<CostItem> small(4, MakeItem("Fence", 1250, 1000, 1800));
        // The widest grid text, 13 characters, fits the larger layout's
        // Likely Cost column.
        const struct {
            const char* Name;
            std::vector<CostItem> Items;
            int Dpi;
            QList<int> WidenedColumns;
        } cases[] = {{"sample", sample.Content.Items, 96, {}},
                     {"sample", sample.Content.Items, 120, {}},
                     {"large", LargeCostItems(), 96, {2, 3, 4, 6}},
                     {"large", LargeCostItems(), 120, {3, 4, 6}}};
        for (const auto& c : cases) {
            const int dpi = c.Dpi;
            const QByteArray trace = QByteArray(c.Name) + " at " + QByteArray::number(dpi);
            // A new window for each case keeps columns widened by one case from affecting the
            // next.
            MainWindowFixture f;
            f.form->SetLogicalDpi(dpi);
            CostGrid& grid = *f.form->sgRisk;
            LoadItems(*f.form, c.Items);
            const GridLayout layout = GridLayoutFor(dpi);
            // Starting at 1 takes in the description column, which must keep its layout width even
            // for the 30 wide letters; only cost columns widen.
            for (int col = 1; col < kGridColumns; ++col) {
                const int width = layout.ColumnWidths[static_cast<std::size_t>(col)];
                if (c.WidenedColumns.contains(col))
                    QVERIFY2(grid.ColumnWidth(col) > width, trace);
                else
                    QVERIFY2(grid.ColumnWidth(col) == width, trace);
            }
            CheckCostsDrawnWhole(grid, static_cast<int>(c.Items.size()), trace);
            // The grid is still 1600 pixels wide from the drawing check, so the widths compared
            // below must follow from the texts and not from the room available.
            LoadItems(*f.form, small);
            for (int col = 1; col < kGridColumns; ++col)
                QCOMPARE(grid.ColumnWidth(col), layout.ColumnWidths[static_cast<std::size_t>(col)]);
        }
    }

    // A cost of eleven digits or more is shown in scientific notation; the
    // cell's tooltip gives the whole number, and a cell that shows its
    // number whole has none.
    void scientificCellsGiveTheWholeNumberInTheirTooltip() {
        MainWindowFixture f;
        LoadItems(*f.form, LargeCostItems());
        const CostGrid& grid = *f.form->sgRisk;
        // The shown text includes its padding: " 1.2E+0011" has a blank where "-1.7E+0038" has the
        // minus sign, ten characters in both. The tooltip is unpadded. 4,500,000,000 has ten
        // digits and is still shown whole, while 123,456,789,012 has twelve and is not.
        const struct {
            int Column, Row;
            const char* Shown;
            const char* Tip;
        } cells[] = {
            {2, 1, "4,500,000,000", ""},
            {2, 2, " 1.2E+0011", "123,456,789,012"},
            {3, 2, " 1.0E+0011", "100,000,000,000"},
            {4, 2, " 1.5E+0011", "150,000,000,000"},
            {6, 2, " 1.2E+0011", "123,456,789,012"},
            {3, 3, "-999,999,999", ""},
            {2, 4, "-1.7E+0038", "-170,141,183,460,314,489,000,000,000,000,000,000,000"},
        };
        for (const auto& c : cells) {
            QCOMPARE(grid.Cell(c.Column, c.Row), QString::fromLatin1(c.Shown));
            QCOMPARE(grid.CellToolTip(c.Column, c.Row), QString::fromLatin1(c.Tip));
        }
        // A row shown again with a cost that fits loses its tooltip.
        LoadItems(*f.form, std::vector<CostItem>(2, MakeItem("Fence", 1250, 1000, 1800)));
        // Row 2 held the Dam item, whose likely cost had a tooltip a moment ago.
        QCOMPARE(grid.CellToolTip(2, 2), QString());
    }

    // The widest costs the line-item editor takes in its 9-character
    // fields: thirteen characters in the grid once grouped, and 170141e33,
    // the largest such entry within a stored real's range (about 1.7014118e38).
    void widestCostsFromTheEditorShowWhole() {
        MainWindowFixture f;
        WithModal([&] { f.form->btnAddClick(); },
                  [&](QWidget* w) {
                      auto* e = qobject_cast<TeditLine*>(w);
                      QVERIFY(e);
                      // Each cost entry is 9 characters long: 9999999e3 is 9,999,999,000, which
                      // takes 13 characters with its commas. The three also keep low <= likely <=
                      // high.
                      const std::pair<QLineEdit*, const char*> entries[] = {
                          {e->editDescription, "Reserve"},
                          {e->editLikelyCost, "9999999e3"},
                          {e->editLowCost, "4500000e3"},
                          {e->editHighCost, "170141e33"}};
                      for (const auto& [field, text] : entries) {
                          // Focus is moved as the Tab key would do it, and the events are
                          // processed so that the focus handling of the field left and the field
                          // entered has run. Selecting the content makes the typed text replace
                          // it.
                          field->setFocus(Qt::TabFocusReason);
                          QApplication::processEvents();
                          field->selectAll();
                          QTest::keyClicks(field, QString::fromLatin1(text));
                      }
                      // click() does not move the focus by itself, so it is moved first; the high
                      // cost field is then left as it would be by a user.
                      e->btnOK->setFocus(Qt::TabFocusReason);
                      QApplication::processEvents();
                      e->btnOK->click();
                      // An entry that OK refuses leaves the editor open. Closing it here lets
                      // btnAddClick return, and the check below then prints the messages that were
                      // given.
                      if (e->isVisible())
                          e->reject();
                  });
        QVERIFY2(f.responder.Messages.empty(), qPrintable(f.texts().join(QStringLiteral(" | "))));
        QCOMPARE(f.form->State().Document.ItemCount, 1);
        CostGrid& grid = *f.form->sgRisk;
        QCOMPARE(grid.Cell(2, 1), QStringLiteral("9,999,999,000"));
        QCOMPARE(grid.Cell(3, 1), QStringLiteral("4,500,000,000"));
        QCOMPARE(grid.Cell(4, 1), QStringLiteral(" 1.7E+0038"));
        QVERIFY(grid.ColumnWidth(2) > GridLayoutFor(96).ColumnWidths[2]);
        CheckCostsDrawnWhole(grid, 1, "from the editor");
    }

    // Pictures of the grid for a look by eye: ORV_SCREENS=dir.  The sample
    // estimate at both resolutions, and an estimate of very large costs.
    void gridPictures() {
        const QString dir = qEnvironmentVariable("ORV_SCREENS");
        if (dir.isEmpty())
            QSKIP("set ORV_SCREENS to a directory to write the pictures");
        QDir().mkpath(dir);
        const EstimateReadResult sample = ReadEstimateFile(ORV_SAMPLE_ESTIMATE);
        QVERIFY(sample.Ok());
        for (int dpi : {96, 120}) {
            MainWindowFixture f;
            f.form->SetLogicalDpi(dpi);
            LoadItems(*f.form, sample.Content.Items);
            // Pending layout work is finished before the picture is taken.
            QApplication::processEvents();
            f.form->sgRisk->grab().save(QStringLiteral("%1/grid-sample-%2.png").arg(dir).arg(dpi));
        }
        MainWindowFixture f;
        // This picture takes in the whole window, where the ones above show the grid alone.
        LoadItems(*f.form, LargeCostItems());
        QApplication::processEvents();
        f.form->grab().save(dir + QStringLiteral("/grid-large-96.png"));
    }

    void separatorsComeFromTheLocale() {
        const Separators de = SeparatorsOf(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(de.Thousands, '.');
        QCOMPARE(de.Decimal, ',');
        const Separators us = SeparatorsOf(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(us.Thousands, ',');
        QCOMPARE(us.Decimal, '.');
        // A separator the code page cannot hold (French uses a narrow
        // no-break space) falls back, and two equal ones are never used.
        const Separators fr = SeparatorsOf(QLocale(QLocale::French, QLocale::France));
        QVERIFY(fr.Thousands != fr.Decimal);
        // The field keeps its ten characters: the two added points take the place of two of the
        // three leading blanks.
        QCOMPARE(QString::fromStdString(GroupThousands("   1234567", de)),
                 QStringLiteral(" 1.234.567"));
    }

    void exitAsksOnlyWithChanges() {
        {
            MainWindowFixture f;
            f.form->Exit1Click();
            QVERIFY(f.responder.Messages.empty());
            QVERIFY(!f.form->isVisible());
        }
        MainWindowFixture f;
        LoadItems(*f.form, {MakeItem("a", 10, 5, 20)});
        // LoadItems leaves the estimate unchanged, so the flag is set by hand to make Exit ask.
        f.form->State().Document.ModifiedFlag = true;
        f.responder.Answers = {MessageAnswer::Cancel};
        f.form->Exit1Click();
        // QCOMPARE wants the same type on both sides, hence the std::size_t.
        QCOMPARE(f.responder.Messages.size(), std::size_t(1));
        QCOMPARE(f.responder.Messages[0].Kind, MessageKind::Warning);
        QCOMPARE(f.responder.Messages[0].Buttons, MessageButtons::YesCancel);
        QCOMPARE(f.responder.Messages[0].Text,
                 QStringLiteral("The current spreadsheet has not been saved !\n      Do you really "
                                "want to quit?"));
        QVERIFY(f.form->isVisible());
        QVERIFY(f.form->State().Document.ModifiedFlag);
        QCOMPARE(f.form->State().Document.ItemCount, 1);
        // Close does the same and asks again; Yes ends the program.
        f.responder.Answers = {MessageAnswer::Yes};
        // The button itself is clicked, so its connection to the handler is tested too.
        f.form->btnClose->click();
        QCOMPARE(f.responder.Messages.size(), std::size_t(2));
        QVERIFY(!f.form->isVisible());
    }

    void commandsOnRowsBelowTheLastItem() {
        MainWindowFixture f;
        // The argument order is column, then row. The estimate is empty, so row 1 already lies
        // below the last item.
        f.form->sgRisk->SetCurrentCell(1, 1);
        f.form->btnEditClick();
        f.form->btnInsertClick();
        f.form->btnDeleteClick();
        QCOMPARE(f.texts(), QStringList({"You cannot edit an empty line !!",
                                         "You cannot insert below the last line !!",
                                         "There is nothing in this line to delete !!"}));
        for (const auto& m : f.responder.Messages)
            QCOMPARE(m.Kind, MessageKind::Error);
        // A refused command must not mark the estimate as changed.
        QVERIFY(!f.form->State().Document.ModifiedFlag);
        // With two items, row 3 is still below the last one.
        LoadItems(*f.form, {MakeItem("a", 10, 5, 20), MakeItem("b", 10, 5, 20)});
        f.form->sgRisk->SetCurrentCell(1, 3);
        f.form->btnEditClick();
        QCOMPARE(f.texts().last(), QStringLiteral("You cannot edit an empty line !!"));
    }

    void deleteTheLastOfThreeRows() {
        MainWindowFixture f;
        LoadItems(*f.form,
                  {MakeItem("a", 10, 5, 20), MakeItem("b", 11, 5, 20), MakeItem("c", 12, 5, 20)});
        f.form->sgRisk->SetCurrentCell(1, 3);
        f.responder.Answers = {MessageAnswer::Yes};
        f.form->btnDeleteClick();
        QCOMPARE(f.texts(), QStringList({"Do you really want to delete\nc ?"}));
        const Estimate& doc = f.form->State().Document;
        QCOMPARE(doc.ItemCount, 2);
        // Row 3 no longer holds an item, so the current line moves back to the new last one.
        QCOMPARE(doc.CurrentLine, 2);
        QVERIFY(doc.ModifiedFlag);
        // The emptied row loses its texts, but its line number in column 0 stays, as checked
        // below.
        QCOMPARE(f.form->sgRisk->Cell(1, 3), QString());
        QCOMPARE(f.form->sgRisk->Cell(6, 3), QString());
        QCOMPARE(f.form->sgRisk->Cell(1, 2), QStringLiteral("b"));
        QCOMPARE(f.form->sgRisk->Cell(0, 3), QStringLiteral("3"));
    }

    void deleteInTheMiddleMovesTheRowsUp() {
        MainWindowFixture f;
        LoadItems(*f.form,
                  {MakeItem("a", 10, 5, 20), MakeItem("b", 11, 5, 20), MakeItem("c", 12, 5, 20)});
        f.form->sgRisk->SetCurrentCell(1, 1);
        // A cancelled question changes nothing, not even the flag.
        f.responder.Answers = {MessageAnswer::Cancel};
        // This question uses up the one scripted answer; the second one below finds none left and
        // gets Yes.
        f.form->btnDeleteClick();
        QCOMPARE(f.form->State().Document.ItemCount, 3);
        QVERIFY(!f.form->State().Document.ModifiedFlag);
        f.form->btnDeleteClick(); // answered Yes
        QCOMPARE(f.form->sgRisk->Cell(1, 1), QStringLiteral("b"));
        QCOMPARE(f.form->sgRisk->Cell(1, 2), QStringLiteral("c"));
        QCOMPARE(f.form->sgRisk->Cell(1, 3), QString());
        // The current line stays at 1, which is now the item that moved up.
        QCOMPARE(f.form->State().Document.CurrentLine, 1);
    }

    void deleteTheOnlyItem() {
        MainWindowFixture f;
        LoadItems(*f.form, {MakeItem("only", 10, 5, 20)});
        // The name is set so that the check for an empty one below has something to prove.
        f.form->State().Document.EstimateFileName = "/tmp/some.rsk";
        QVERIFY(f.form->btnAnalyze->isVisible());
        f.form->btnDeleteClick();
        const Estimate& doc = f.form->State().Document;
        QCOMPARE(doc.ItemCount, 0);
        // Removing the last remaining item starts a new estimate: name and flag are cleared,
        // whereas a deletion that leaves items behind sets the flag.
        QVERIFY(!doc.ModifiedFlag);
        QVERIFY(doc.EstimateFileName.empty());
        QVERIFY(!f.form->btnAnalyze->isVisible());
        QCOMPARE(f.form->sgRisk->Cell(1, 1), QString());
        // An unchanged, nameless, empty estimate: Exit asks nothing, Save refuses.
        f.form->Save1Click();
        QCOMPARE(f.texts().last(), QStringLiteral("There is nothing to save !!"));
        // Counted after Save's message, so the comparison below covers Exit alone.
        const std::size_t before = f.responder.Messages.size();
        f.form->Exit1Click();
        QCOMPARE(f.responder.Messages.size(), before);
    }

    void fullEstimateRefusesAddAndInsertBeforeTheEditor() {
        MainWindowFixture f;
        std::vector<CostItem> items(100, MakeItem("x", 10, 5, 20));
        LoadItems(*f.form, items);
        // Row 5 holds an item, so Insert is refused because the estimate is full and not because
        // of the row.
        f.form->sgRisk->SetCurrentCell(1, 5);
        // These calls go without WithModal because the refusal has to come before the editor
        // opens; an open editor would hold up the test here.
        f.form->btnAddClick();
        f.form->btnInsertClick();
        QCOMPARE(f.responder.Messages.size(), std::size_t(2));
        QVERIFY(f.texts()[0].contains(QStringLiteral("100 items")));
        QCOMPARE(f.form->State().Document.ItemCount, 100);
        QVERIFY(!f.form->editLine->isVisible());
    }

    void aboutBoxShowsTheVersion() {
        MainWindowFixture f;
        WithModal([&] { f.form->AboutORV1Click(); },
                  [&](QWidget* w) {
                      auto* box = qobject_cast<TRiskAboutBox*>(w);
                      QVERIFY(box);
                      QCOMPARE(box->windowTitle(), QStringLiteral("About"));
                      QCOMPARE(box->Version->text(), QStringLiteral("Version 1.0"));
                      // OK closes the box, which lets the modal call return.
                      box->OKButton->click();
                  });
    }

    void printerSetupUsesTheChooser() {
        MainWindowFixture f;
        f.form->PrinterSetup1Click();
        // The fixture's chooser counts the requests instead of showing a printer dialog.
        QCOMPARE(f.chooser->PrinterSetups, 1);
    }

    void helpWithoutAHelpFileGivesAMessage() {
        MainWindowFixture f;
        f.form->Help().SetHelpFile(QStringLiteral("/nonexistent/ORVHELP.HLP"));
        f.form->btnHelpClick();
        QCOMPARE(f.responder.Messages.size(), std::size_t(1));
        QCOMPARE(f.responder.Messages[0].Kind, MessageKind::Error);
        // The message has to name the file that was looked for.
        QVERIFY(f.responder.Messages[0].Text.contains(QStringLiteral("ORVHELP.HLP")));
    }

    void helpOpensAtTheContext() {
        MainWindowFixture f;
        // SetHelpFile reports whether the file can be used, so a missing help file fails here and
        // not in the checks that follow.
        QVERIFY(f.form->Help().SetHelpFile(help::HelpFilePath(QStringLiteral("ORVHELP.HLP"))));
        f.form->btnHelpClick();
        QVERIFY(f.responder.Messages.empty());
        QVERIFY(f.form->Help().Window());
        QVERIFY(f.form->Help().Window()->isVisible());
        // Search and Contents are called while the help window is already open, and neither may
        // give a message.
        f.form->Search1Click();
        f.form->Contents1Click();
        QVERIFY(f.responder.Messages.empty());
    }
};

// QTEST_MAIN creates the QApplication that widgets need and runs the slots. The .moc file is
// included after it because the Q_OBJECT class is defined in a .cpp file, where its generated code
// needs the full class definition.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
