// The windows on a desktop with a window manager (Xvfb and openbox, started
// by with-window-manager.sh): the titles, frames and positions the window
// manager sees, which the offscreen platform of the other window tests hides.
#include "../ui/UiTestSupport.h"

#include "ui/EditForm.h"
#include "ui/RskAbout.h"
#include "ui/Widgets.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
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

// The bytes of a window property, empty when it is not set.
QByteArray Property(xcb_window_t window, const char* name) {
    xcb_connection_t* c = Connection();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    QByteArray bytes;
    if (reply)
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

QString Title(const QWidget* w) {
    return QString::fromUtf8(Property(static_cast<xcb_window_t>(w->winId()), "_NET_WM_NAME"));
}

// The Motif hints a window asks the window manager for: flags, functions,
// decorations.
std::vector<uint32_t> MotifHints(const QWidget* w) {
    const QByteArray bytes = Property(static_cast<xcb_window_t>(w->winId()), "_MOTIF_WM_HINTS");
    std::vector<uint32_t> words(static_cast<std::size_t>(bytes.size()) / 4);
    std::memcpy(words.data(), bytes.constData(), words.size() * 4);
    return words;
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
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
