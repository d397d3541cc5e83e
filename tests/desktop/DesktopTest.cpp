// The windows on a desktop with a window manager (Xvfb and openbox, started
// by with-window-manager.sh): the titles, frames and positions the window
// manager sees, which the offscreen platform of the other window tests hides.
#include "../ui/UiTestSupport.h"

#include "ui/EditForm.h"
#include "ui/ProgramIcon.h"
#include "ui/RskAbout.h"
#include "ui/Widgets.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtEndian>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

// On the xcb platform Qt talks to D-Bus, which keeps an allocation until
// exit; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1\n";
}

using namespace orv::ui;
using namespace orv::ui::test;

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char* name) {
    xcb_connection_t* c = Connection();
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply)
        atom = reply->atom;
    std::free(reply);
    return atom;
}

// The bytes of a window property (its first `words` 32-bit units), empty when it is not set.
QByteArray Property(xcb_window_t window, const char* name, uint32_t words = 1024) {
    xcb_connection_t* c = Connection();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, words), nullptr);
    QByteArray bytes;
    if (reply)
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

// A property of 32-bit items as its words.
std::vector<uint32_t> Words(const QByteArray& bytes) {
    std::vector<uint32_t> words;
    for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4)
        words.push_back(qFromUnaligned<uint32_t>(bytes.constData() + at));
    return words;
}

QString Title(const QWidget* w) {
    return QString::fromUtf8(Property(static_cast<xcb_window_t>(w->winId()), "_NET_WM_NAME"));
}

// The Motif hints a window asks the window manager for: flags, functions,
// decorations.
std::vector<uint32_t> MotifHints(const QWidget* w) {
    return Words(Property(static_cast<xcb_window_t>(w->winId()), "_MOTIF_WM_HINTS"));
}

constexpr uint32_t kFunctionMinimise = 0x08;
constexpr uint32_t kFunctionMaximise = 0x10;
constexpr uint32_t kDecorationMinimise = 0x20;
constexpr uint32_t kDecorationMaximise = 0x40;

// The rectangle of `w` with the window manager's frame (from the window,
// which follows the frame as it changes).
QRect Frame(const QWidget* w) {
    return w->geometry().marginsAdded(w->windowHandle()->frameMargins());
}

// The window manager has framed `w`: it has a title bar.
bool Framed(const QWidget* w) {
    return w->isVisible() && w->windowHandle() && w->windowHandle()->frameMargins().top() > 0;
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(Connection());
        SetApplicationNames();
        UseBuiltInProgramIcon();
        // openbox has taken the screen
        const auto root = static_cast<xcb_window_t>(
            xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root);
        QTRY_VERIFY_WITH_TIMEOUT(!Property(root, "_NET_SUPPORTING_WM_CHECK").isEmpty(), 10000);
    }

    void titlesFramesAndPlaces() {
        MainWindowFixture f;
        QTRY_VERIFY_WITH_TIMEOUT(Framed(f.form.get()), 5000);
        QCOMPARE(Title(f.form.get()), QStringLiteral("Orvalis"));
        const std::vector<uint32_t> main = MotifHints(f.form.get());
        QCOMPARE(main.size(), std::size_t(5));
        QVERIFY(main[1] & kFunctionMinimise);
        // The main window may be maximised: its grid grows with it.
        QVERIFY(main[1] & kFunctionMaximise);

        const QRect screen = f.form->screen()->availableGeometry();
        struct Opened {
            std::function<void()> trigger;
            QString title;
        };
        const Opened dialogs[] = {
            {[&] { f.form->btnAddClick(); }, QStringLiteral("Add a Record at the End")},
            {[&] { f.form->AboutORV1Click(); }, QStringLiteral("About")},
        };
        for (const Opened& d : dialogs) {
            WithModal(d.trigger, [&](QWidget* w) {
                QTRY_VERIFY_WITH_TIMEOUT(Framed(w), 5000);
                QCOMPARE(Title(w), d.title);
                const std::vector<uint32_t> hints = MotifHints(w);
                QCOMPARE(hints.size(), std::size_t(5));
                QVERIFY(!(hints[1] & (kFunctionMinimise | kFunctionMaximise)));
                QVERIFY(!(hints[2] & (kDecorationMinimise | kDecorationMaximise)));
                // Centred on the main window, title bar and all on screen, once the
                // window manager has placed the frame (later on a loaded machine).
                const auto offset = [&] {
                    return Frame(w).center() - Frame(f.form.get()).center();
                };
                QTRY_VERIFY_WITH_TIMEOUT(
                    screen.contains(Frame(w)) && offset().manhattanLength() <= 2, 5000);
                qobject_cast<QDialog*>(w)->reject();
            });
        }
    }

    // The main window carries the program's icon at every size it has, whether the icon was
    // set before the window was made or, as the program does, once its native window is made.
    void theWindowCarriesTheProgramsIcon() {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.orvalis.Orvalis"));
        const QIcon builtIn = BuiltInProgramIcon();
        QVERIFY(!builtIn.availableSizes().isEmpty());
        for (const bool iconFirst : {true, false}) {
            const char* const order = iconFirst ? "icon first" : "native window first";
            QApplication::setWindowIcon(iconFirst ? builtIn : QIcon());
            TMainForm form;
            if (!iconFirst) {
                form.winId();
                UseBuiltInProgramIcon();
            }
            form.show();
            QTRY_VERIFY_WITH_TIMEOUT(Framed(&form), 5000);
            // _NET_WM_ICON: width, height, then that many ARGB pixels, for each size offered.
            const auto window = static_cast<xcb_window_t>(form.winId());
            QByteArray icon;
            QTRY_VERIFY_WITH_TIMEOUT(
                !(icon = Property(window, "_NET_WM_ICON", 1u << 22)).isEmpty(), 5000);
            const std::vector<uint32_t> words = Words(icon);
            QList<QSize> offered;
            for (std::size_t at = 0; at + 2 <= words.size();) {
                const uint32_t width = words[at], height = words[at + 1];
                QVERIFY2(at + 2 + std::size_t(width) * height <= words.size(), order);
                const QSize size(static_cast<int>(width), static_cast<int>(height));
                offered << size;
                // The pixels are the Orvalis icon's (not Qt's generic glyph), as the display
                // takes them: not premultiplied.
                const QImage wanted =
                    builtIn.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
                QCOMPARE(wanted.size(), size);
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < size.width(); ++x)
                        QVERIFY2(words[at + 2 + std::size_t(y) * width + std::size_t(x)] ==
                                     wanted.pixel(x, y),
                                 qPrintable(QStringLiteral("%1: at %2 pixels, pixel %3,%4")
                                                .arg(QLatin1String(order))
                                                .arg(width)
                                                .arg(x)
                                                .arg(y)));
                at += 2 + std::size_t(width) * height;
            }
            QCOMPARE(offered, builtIn.availableSizes());
        }
        UseBuiltInProgramIcon();
    }

    void theHelpWindowOpensBesideTheMainWindow() {
        MainWindowFixture f;
        QTRY_VERIFY_WITH_TIMEOUT(Framed(f.form.get()), 5000);
        f.form->Help().SetHelpFile(QStringLiteral(ORV_HELP_FILE));
        // Room on the right of a main window at the screen's left edge (asked again until the
        // window manager, busy on a loaded machine, has moved it there).
        const auto movedLeft = [&] {
            if (Frame(f.form.get()).x() > 20)
                f.form->move(0, 0);
            return Frame(f.form.get()).x() <= 20;
        };
        QTRY_VERIFY_WITH_TIMEOUT(movedLeft(), 10000);
        f.form->Contents1Click();
        QWidget* help = f.form->Help().Window();
        QVERIFY(help);
        QTRY_VERIFY_WITH_TIMEOUT(Framed(help), 5000);
        const QRect screen = f.form->screen()->availableGeometry();
        // At its first size it cannot go beside on this screen: it covers less than half
        // (once the window manager, busy on a loaded machine, has put it where it was asked).
        const auto overlap = [&] { return Frame(help).intersected(Frame(f.form.get())); };
        const auto coversLessThanHalf = [&] {
            const QRect both = overlap();
            return both.width() * both.height() * 2 <
                   Frame(f.form.get()).width() * Frame(f.form.get()).height();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            coversLessThanHalf(),
            qPrintable(QStringLiteral("%1x%2").arg(overlap().width()).arg(overlap().height())),
            5000);
        // Narrower than the room on the right, it opens there.
        help->close();
        help->resize(screen.width() - Frame(f.form.get()).width() - 40, 500);
        f.form->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), f.form.get(), 5000);
        f.form->Contents1Click();
        QTRY_VERIFY_WITH_TIMEOUT(Framed(help), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(screen.contains(Frame(help)) &&
                                     !Frame(help).intersects(Frame(f.form.get())),
                                 5000);
        help->close();
    }
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
