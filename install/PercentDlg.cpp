/*
 * Shows progress in a modeless dialog with text lines, a Quit button and two gauges. A text change
 * updates its control and then processes pending events, which keeps the window responsive during
 * a long copy. Gauge changes go to TGauge, which clamps the value, renders a pixmap when it
 * differs from the last drawn one, and leaves paintEvent to copy that pixmap out. Quit reports
 * through onQuit_ and hides the dialog; stopping the work is left to the caller.
 */
#include "PercentDlg.h"

#include "InstallIcon.h"
#include "Installer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace orv::install {

TGauge::TGauge(int number, QWidget* parent) : QWidget(parent), number_(number) {}

void TGauge::SetValue(int value) {
    value_ = std::clamp(value, min_, max_);
    RedrawIfChanged();
}

// lastDrawn_ starts at -1, outside the range, so the first value is drawn even when it is 0.
// Repeating a value costs no redraw.
void TGauge::RedrawIfChanged() {
    if (value_ == lastDrawn_)
        return;
    bitmap_ = Render();
    lastDrawn_ = value_;
    update();
}

QPixmap TGauge::Render() const {
    const QSize size = this->size().isEmpty() ? QSize(1, 1) : this->size();
    QPixmap pm(size);
    pm.fill(QColor(192, 192, 192));
    QPainter p(&pm);
    const QRect outer(0, 0, size.width(), size.height());
    // Frame in the window-frame colour.
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(outer.adjusted(0, 0, -1, -1));
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    // Whole pixels, rounded down: a gauge 202 wide has 200 inside the frame, so a value of 37
    // fills 74. At 100 the block takes the whole width and the rest is skipped.
    const int filled = (value_ - min_) * inner.width() / (max_ - min_);
    const int edge = number_ == 2 ? 3 : 2;
    // The rest: light grey with a sunken one-pixel edge.
    const QRect rest(inner.left() + filled, inner.top(), inner.width() - filled, inner.height());
    if (rest.width() > 0) {
        p.fillRect(rest, QColor(192, 192, 192));
        p.setPen(QColor(127, 127, 127));
        p.drawLine(rest.topLeft(), rest.topRight());
        p.drawLine(rest.topLeft(), rest.bottomLeft());
        p.setPen(Qt::white);
        p.drawLine(rest.bottomLeft(), rest.bottomRight());
        p.drawLine(rest.topRight(), rest.bottomRight());
    }
    // The filled part: a raised grey block.
    if (filled > 0) {
        const QRect block(inner.left(), inner.top(), filled, inner.height());
        p.fillRect(block, QColor(192, 192, 192));
        // Draws nested one-pixel rings and stops before they would cross: a block 3 pixels wide
        // gets two rings, even where edge is 3.
        for (int i = 0; i < edge && i * 2 < std::min(block.width(), block.height()); ++i) {
            const QRect r = block.adjusted(i, i, -i, -i);
            p.setPen(Qt::white);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(QColor(127, 127, 127));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
    }
    if (number_ == 2) {
        p.setPen(QColor(0, 0, 128));
        p.setBackgroundMode(Qt::TransparentMode);
        p.drawText(outer, Qt::AlignCenter, QString::number(value_) + "%");
    }
    return pm;
}

void TGauge::paintEvent(QPaintEvent*) {
    // A resize leaves the value unchanged, so RedrawIfChanged would not act; the size is compared
    // here instead.
    if (bitmap_.size() != size())
        bitmap_ = Render();
    QPainter p(this);
    p.drawPixmap(0, 0, bitmap_);
}

TPercentDialog::TPercentDialog(QWidget* owner, bool plain, std::function<void()> onQuit)
    : QDialog(owner), onQuit_(std::move(onQuit)) {
    setObjectName("Percent_Dialog");
    setModal(false);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    // The template puts Quit at 144, below its height of 127; the dialog is
    // made tall enough to show it.
    setFixedSize(DialogRect(f, 0, 0, 218, 162).size());
    setWindowTitle("Install");
    auto label = [&](int x, int y, int w, int h, Qt::Alignment a, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(DialogRect(f, x, y, w, h));
        l->setAlignment(a | Qt::AlignVCenter);
        return l;
    };
    line1_ = label(13, 7, 186, 12, Qt::AlignHCenter, "");
    line2_ = label(13, 25, 186, 12, Qt::AlignHCenter, "The Installation is still processing");
    line3_ = label(72, 42, 72, 12, Qt::AlignHCenter, "Please wait .....");
    lblPercent_ = label(154, 42, 22, 12, Qt::AlignLeft, "");
    gauge2_ = new TGauge(2, this);
    gauge2_->setGeometry(DialogRect(f, 16, 70, 186, 28));
    gauge1_ = new TGauge(1, this);
    gauge1_->setGeometry(DialogRect(f, 19, 107, 186, 10));
    btnQuit_ = new QPushButton("&Quit", this);
    btnQuit_->setObjectName("btnQuit");
    btnQuit_->setGeometry(DialogRect(f, 86, 144, 50, 14));
    // Keeps Enter from pressing Quit in the middle of a copy.
    btnQuit_->setAutoDefault(false);
    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    icon->setPixmap(InstallIconPixmap());
    icon->setGeometry(QRect(DialogRect(f, 10, 44, 0, 0).topLeft(), icon->pixmap().size()));
    setWindowIcon(InstallIcon());
    connect(btnQuit_, &QPushButton::clicked, this, &TPercentDialog::btnQuitClick);
    // The copy dialog starts blank, while the plain one keeps the waiting texts set above. Clear()
    // writes to the labels and gauges, so it has to come after they are made.
    if (!plain) {
        Clear();
    } else {
        btnQuit_->hide();
        gauge1_->hide();
        gauge2_->hide();
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TPercentDialog::SetItemText(int item, const QString& text) {
    switch (item) {
    case 0:
        setWindowTitle(text);
        break;
    case 1:
        line1_->setText(text);
        break;
    case 2:
        line2_->setText(text);
        break;
    case 3:
        line3_->setText(text);
        break;
    case 4:
        lblPercent_->setText(text);
        break;
    default:
        break;
    }
    // Event handlers, Quit among them, can run inside this call, so a caller must expect changed
    // state on return, such as a raised abort flag.
    ProcessMessages();
}

void TPercentDialog::Clear() {
    for (int i = 0; i <= 4; ++i)
        SetItemText(i, QString());
    percent_ = 0;
    gauge2_->SetValue(0);
    gauge1_->SetValue(0);
}

QString TPercentDialog::ItemText(int item) const {
    switch (item) {
    case 0:
        return windowTitle();
    case 1:
        return line1_->text();
    case 2:
        return line2_->text();
    case 3:
        return line3_->text();
    case 4:
        return lblPercent_->text();
    default:
        return {};
    }
}

// An empty text leaves the old line standing; Clear() can still empty it because it calls
// SetItemText directly.
void TPercentDialog::SetLine2(const QString& text) {
    if (!text.isEmpty())
        SetItemText(2, text);
}

void TPercentDialog::SetPercent(int percent) {
    percent_ = percent;
    SetItemText(4, QString::number(percent) + "%");
    // Only the gauge clamps to 0..100; percent_ and the label take the number as given.
    gauge2_->SetValue(percent);
}

void TPercentDialog::SetGauge1(int value) {
    gauge1_->SetValue(value);
}

void TPercentDialog::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TPercentDialog::CloseDialog() {
    // hide() alone sets no result, so it is set by hand.
    setResult(QDialog::Rejected);
    hide();
}

void TPercentDialog::btnQuitClick() {
    // The handler may be empty, as it is for the waiting dialog.
    if (onQuit_)
        onQuit_();
    CloseDialog();
}

void TPercentDialog::keyPressEvent(QKeyEvent* event) {
    // Escape stops here; other keys keep their QDialog handling.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orv::install
