/*
 * Paints the program's picture, words the notice and assembles both into a small modal-style box.
 * The two free functions depend on no dialog, so other windows can call them too. The constructor
 * builds the whole layout but leaves the version label empty; FormActivate fills it from the
 * shared state, which the box only reads.
 */
#include "RskAbout.h"

#include "HelpContext.h"
#include "MainState.h"
#include "Widgets.h"

#include "core/Numbers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv::ui {

QString MakersNotice() {
    return QStringLiteral("Cost risk analysis by Monte Carlo simulation\n"
                          "Copyright \u00A9 The Orvalis developers");
}

// Everything scales from size, in pixels. At 48 a bar is 44 / 7, about 6.3 wide, and the tallest
// is 12 * 42 / 13, about 38.8 high, so it stays inside the frame.
QPixmap ProgramPicture(int size) {
    // A small S curve over histogram bars.
    QPixmap pm(size, size);
    // A new QPixmap has undefined contents, so it is filled before anything is drawn.
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(0, 0, size - 1, size - 1);
    const int bars[] = {2, 5, 9, 12, 9, 5, 2};
    const double w = (size - 4) / 7.0;
    p.setBrush(QColor(0, 0, 128));
    for (int i = 0; i < 7; ++i) {
        const double h = bars[i] * (size - 6) / 13.0;
        p.drawRect(QRectF(2 + i * w, size - 2 - h, w, h));
    }
    // Integer division gives a 3 pixel line at size 48 and 0 below 16, which max raises to 1.
    p.setPen(QPen(Qt::red, std::max(1, size / 16)));
    QPainterPath curve;
    curve.moveTo(2, size - 3);
    curve.cubicTo(size * 0.55, size - 3, size * 0.45, 3, size - 3, 3);
    // The bars' brush is still set; left on, it would fill the area the open curve encloses.
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    return pm;
}

TRiskAboutBox::TRiskAboutBox(const MainState& state, QWidget* parent)
    : OrvDialog(parent), state_(state) {
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(kFixedDialogFrame);
    SetHelpContext(this, HelpContexts::AboutBox);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* icon = new QLabel(panel);
    icon->setPixmap(ProgramPicture(48));
    ProductName = new QLabel(QStringLiteral("Orvalis"), panel);
    StyleLabel(ProductName, QColor(0, 0, 128), true);
    QFont big = ProductName->font();
    big.setPointSize(big.pointSize() + 6);
    ProductName->setFont(big);
    Version = new QLabel(panel);
    Copyright = new QLabel(MakersNotice(), panel);
    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductName);
    texts->addWidget(Version);
    texts->addWidget(Copyright);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(icon, 0, Qt::AlignTop);
    panelLayout->addLayout(texts);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    SetHelpContext(OKButton, HelpContexts::AboutOk);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* root = new QVBoxLayout(this);
    root->addWidget(panel);
    root->addWidget(OKButton, 0, Qt::AlignHCenter);
    // The layout dictates the size, so the box refits itself when the version text arrives later.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TRiskAboutBox::FormActivate() {
    Version->setText(QStringLiteral("Version ") +
                     QString::fromStdString(FormatNumber(state_.ProgramVersion, 5, 1, 1, true)));
    OKButton->setFocus();
}

} // namespace orv::ui
