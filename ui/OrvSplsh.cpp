/*
 * Builds a frameless, topmost window with the program's picture, name, notice and version on
 * white. The constructor only lays it out; ShowCentred sizes, places and shows it.
 */
#include "OrvSplsh.h"

#include "RskAbout.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace orv::ui {

TfrmOrvSplash::TfrmOrvSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmOrvSplash"));
    // Closing the window deletes it, so it must be created with new, and pointers to it are
    // invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);
    auto* picture = new QLabel(frame);
    picture->setPixmap(ProgramPicture(96));
    auto* name = new QLabel(QStringLiteral("Orvalis"), frame);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(48);
    f.setBold(true);
    name->setFont(f);
    QPalette pal = name->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    name->setPalette(pal);
    auto* notice = new QLabel(MakersNotice(), frame);
    auto* version = new QLabel(QStringLiteral("Version 1.0"), frame);
    QFont vf = version->font();
    vf.setBold(true);
    version->setFont(vf);
    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(notice);
    texts->addSpacing(12);
    texts->addWidget(version);
    auto* inner = new QHBoxLayout(frame);
    inner->setContentsMargins(24, 24, 24, 24);
    inner->setSpacing(24);
    inner->addWidget(picture);
    inner->addLayout(texts);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(frame);
    // Without this the white Window colour set below would not be relied on to fill the
    // background.
    setAutoFillBackground(true);
    QPalette bg = palette();
    bg.setColor(QPalette::Window, Qt::white);
    setPalette(bg);
}

void TfrmOrvSplash::ShowCentred() {
    // The final size must be known before centring: a 400 by 200 window on a free area of 1920 by
    // 1080 at the origin goes to (760, 440).
    adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
    raise();
}

} // namespace orv::ui
