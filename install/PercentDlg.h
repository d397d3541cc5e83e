// The percent dialog "PERCENT" that shows the progress of the copy, and its
// two gauges.
#pragma once

#include <QDialog>
#include <QPixmap>

#include <functional>

class QLabel;
class QPushButton;

namespace orv::install {

// A gauge: minimum 0, maximum 100, a value and the value last drawn.  It is
// drawn into an off-screen bitmap and copied to the dialog.
class TGauge : public QWidget {
    Q_OBJECT
public:
    TGauge(int number, QWidget* parent);

    int Value() const { return value_; }
    int LastDrawn() const { return lastDrawn_; }
    void SetValue(int value); // clamped
    void AddValue(int delta) { SetValue(value_ + delta); }
    void SubtractValue(int delta) { SetValue(value_ - delta); }
    // Redraws when the value differs from the last drawn one.
    void RedrawIfChanged();
    // The picture of the gauge at its value.
    QPixmap Render() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int number_;
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    int lastDrawn_ = -1;
    QPixmap bitmap_;
};

class TPercentDialog : public QDialog {
    Q_OBJECT
public:
    // `plain`: the second dialog shown while preliminary commands run, with
    // the template's texts and no copy display.
    TPercentDialog(QWidget* owner, bool plain, std::function<void()> onQuit = {});

    // Item 0 is the caption, item n the control 100 + n; every change lets
    // pending events through.
    void SetItemText(int item, const QString& text);
    // As when the dialog is set up: caption, lines and percent empty, the
    // gauges at their minimum.
    void Clear();
    void SetCaption(const QString& text) { SetItemText(0, text); }
    void SetLine1(const QString& text) { SetItemText(1, text); }
    void SetLine2(const QString& text); // ignored when empty
    void SetLine3(const QString& text) { SetItemText(3, text); }
    void SetPercent(int percent);
    void SetGauge1(int value);
    void ProcessMessages();

    QString ItemText(int item) const;
    int Percent() const { return percent_; }
    TGauge* Gauge(int number) const { return number == 1 ? gauge1_ : gauge2_; }
    QPushButton* QuitButton() const { return btnQuit_; }

    void btnQuitClick();
    // Closes the dialog (Escape and the window's close box do not).  It is
    // hidden, not closed, so that its native window stays for the next
    // time it is shown.
    void CloseDialog();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override {} // Escape does not close it

private:
    QLabel* line1_;
    QLabel* line2_;
    QLabel* line3_;
    QLabel* lblPercent_;
    TGauge* gauge1_;
    TGauge* gauge2_;
    QPushButton* btnQuit_;
    std::function<void()> onQuit_;
    int percent_ = 0;
};

} // namespace orv::install
