#include "Widgets.h"

#include <QLabel>
#include <QLineEdit>

namespace orv::ui {

QValidator::State MaxLengthValidator::validate(QString& input, int&) const {
    return input.size() <= max_ ? Acceptable : Invalid;
}

void SetMaxTypedLength(QLineEdit* edit, int maxLength) {
    edit->setValidator(new MaxLengthValidator(maxLength, edit));
}

void StyleLabel(QLabel* label, const QColor& colour, bool bold) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
}

} // namespace orv::ui

#include <QApplication>
#include <QProxyStyle>

namespace orv::ui {
namespace {
class HintDelayStyle : public QProxyStyle {
public:
    explicit HintDelayStyle(int delay) : delay_(delay) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return delay_;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    int delay_;
};
} // namespace

void SetHintDelay(int milliseconds) {
    if (auto* current = dynamic_cast<HintDelayStyle*>(QApplication::style());
        current && current->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, nullptr, nullptr) ==
                       milliseconds)
        return;
    QApplication::setStyle(new HintDelayStyle(milliseconds));
}
} // namespace orv::ui
